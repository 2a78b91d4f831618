// The DES family: one caller-owned context that encrypts in four modes, keyed
// from key texts.
//
//   mode 0  DES     8-byte units, one key
//   mode 1  DDES    8-byte units, each block through schedules 1, 2 and 3
//   mode 2  D2DES   16-byte units, two keys
//   mode 3  D3DES   24-byte units, three keys (any mode above 3 acts as 3)
//
// A key text gives its DES keys by a fixed derivation (see des.cpp), so the
// same text gives the same keys for every party and every stored file. DES
// blocks are standard: the first byte is the most significant byte of the
// left half.
//
// A context is not shared between threads: even decryption writes to it
// (the direction of its schedules). Nothing here allocates.
#pragma once

#include <cstdint>

struct DESContext {
    std::uint32_t mode;
    std::uint16_t direction;  // of the current schedules: 0 encryption, 1 decryption
    std::uint8_t key1[8];
    std::uint8_t key2[8];         // modes 2 and 3
    std::uint8_t key3[8];         // mode 3
    std::uint32_t schedule1[32];  // 16 rounds of two words, as DESCryptBlock takes them
    std::uint32_t schedule2[32];
    std::uint32_t schedule3[32];
};

// The three fixed keys of the key-text derivation, the same for every party.
extern const std::uint8_t DESDerivationKey1[8];
extern const std::uint8_t DESDerivationKey2[8];
extern const std::uint8_t DESDerivationKey3[8];

// Initial value of the placeholder key text that DESSetKey takes for a null
// key pointer.
inline constexpr char DES_PLACEHOLDER_KEY_TEXT[] = "nil-pad-dvq";
// Longest key text that counts; characters after it are ignored.
inline constexpr int DES_MAX_KEY_TEXT = 259;

// The default key text of DESInitDefault, a process-wide setting (initially
// "7*3-4=17.2kqmnw"). Set it at start-up, before any context uses it; a null
// text restores the initial value and texts are cut to DES_MAX_KEY_TEXT.
void DESSetDefaultKeyText(const char* keyText);
const char* DESGetDefaultKeyText();
// The placeholder key text, a process-wide setting (initially
// DES_PLACEHOLDER_KEY_TEXT) on the same terms.
void DESSetPlaceholderKeyText(const char* keyText);
const char* DESGetPlaceholderKeyText();

// Initialisers: each clears the whole context first, then DESSetKey.
void DESInitDefault(DESContext* ctx, std::uint32_t mode);
void DESInit(DESContext* ctx, const char* keyText, std::uint32_t mode);
// The first min(length, 259) bytes (none for length <= 0) read as a key text,
// so the key ends at the first zero byte.
void DESInitWithKeyBuffer(DESContext* ctx, const void* key, int length, std::uint32_t mode);
// Stores the mode, derives the keys from the key text (the placeholder text
// for null) and builds the encryption schedules. Schedules 2 and 3 are left
// as they are in modes 0 and 1.
void DESSetKey(DESContext* ctx, const char* keyText, std::uint32_t mode);

// Unit size of the context's mode: 8, 8, 16, 24, and 24 above mode 3.
std::uint32_t DESGetBlockSize(const DESContext* ctx);

// Transforms the buffer in place unit by unit (direction 0 encrypts, 1
// decrypts). False, with the data untouched, when length is not a multiple
// of the unit size; true for length 0.
bool DESCryptBuffer(DESContext* ctx, int direction, void* buffer, std::uint32_t length);
bool DESEncryptBuffer(DESContext* ctx, void* buffer, std::uint32_t length);
bool DESDecryptBuffer(DESContext* ctx, void* buffer, std::uint32_t length);

// Encrypts the text with its terminator, zero-padded to (n div u + 1) x u
// bytes P (u the unit size), and writes 2P upper-case hex digits and a NUL.
// False, leaving an empty text when out is usable, for a null text or an
// output capacity below 2P + 1.
bool DESEncryptToHex(const char* text, char* out, int outCapacity, DESContext* ctx);
// Decodes the hex digits (either case), decrypts them and copies the text up
// to the first zero byte. False, leaving an empty text when out is usable,
// when the hex length is not a multiple of 2u or the text is not shorter than
// outCapacity. With a null out or outCapacity <= 0 nothing is copied and the
// result is true.
bool DESDecryptFromHex(const char* hex, char* out, int outCapacity, DESContext* ctx);
// One-shot forms on a temporary context keyed with DESSetKey.
bool DESEncryptTextWithKey(const char* text, char* out, int outCapacity, const char* keyText,
                           std::uint32_t mode);
bool DESDecryptTextWithKey(const char* hex, char* out, int outCapacity, const char* keyText,
                           std::uint32_t mode);

// Building blocks.

// Round keys of one DES key (parity bits ignored) for direction 0
// (encryption) or 1 (decryption, the rounds reversed).
void DESKeySchedule(const std::uint8_t key[8], int direction, std::uint32_t schedule[32]);
// DES of one block held as its left and right halves.
void DESCryptBlock(std::uint32_t block[2], const std::uint32_t schedule[32]);
// The D2DES and D3DES unit transforms through the context's schedules.
void DESCryptUnit16(const DESContext* ctx, std::uint8_t unit[16]);
void DESCryptUnit24(const DESContext* ctx, std::uint8_t unit[24]);
// Key-text derivation of 8, 16 or 24 key bytes into out. The context's
// schedules serve as work space and are restored afterwards.
void DESKeyScheduleSingle(DESContext* ctx, const char* keyText, std::uint8_t out[8]);
void DESKeySchedule2(DESContext* ctx, const char* keyText, std::uint8_t out[16]);
void DESKeySchedule3(DESContext* ctx, const char* keyText, std::uint8_t out[24]);

// Keys the context as D2DES (mode 2) or D3DES (mode 3) straight from 16 or 24
// raw key bytes, with encryption schedules.
void DESKeyFromRaw2(DESContext* ctx, const std::uint8_t raw[16]);
void DESKeyFromRaw3(DESContext* ctx, const std::uint8_t raw[24]);
// One DES block through schedule 1, or through schedules 1, 2 and 3 in turn.
void DESCryptBlockSingle(const DESContext* ctx, const std::uint8_t in[8], std::uint8_t out[8]);
void DESCryptBlockTriple(const DESContext* ctx, const std::uint8_t in[8], std::uint8_t out[8]);
// Copies of the schedules: all three (96 words) or schedule 1 (32 words).
void DESSaveSchedules(const DESContext* ctx, std::uint32_t out[96]);
void DESLoadSchedules(DESContext* ctx, const std::uint32_t in[96]);
void DESSaveSchedule(const DESContext* ctx, std::uint32_t out[32]);
void DESLoadSchedule(DESContext* ctx, const std::uint32_t in[32]);
// Round keys given as 16 rounds of eight 6-bit values (S-box 1 first, each in
// the low bits of its byte) into the schedule form of DESCryptBlock.
void DESCookKey(const std::uint8_t raw[16][8], std::uint32_t schedule[32]);
// A block's two halves to and from its 8 bytes (big-endian).
void DESPackBlock(const std::uint32_t block[2], std::uint8_t out[8]);
void DESUnpackBlock(const std::uint8_t in[8], std::uint32_t block[2]);
