// The formula engine's Blowfish: enciphers the text area of the user
// formula file, the password field of formula records and the texts of
// protected formulas.
//
// Two kinds of state are used. The unkeyed state (the published initial
// subkeys and S-boxes, no key schedule) enciphers the text area and keeps
// the password bytes of a record enciphered while it is in memory. Keyed
// states run the key schedule over the key prefix, a setting, followed by a
// record's password for its protected text, or over the prefix alone for
// the password field as the file stores it. Blocks are two little-endian
// 32-bit words, left half first, each 8-byte block on its own (ECB).
//
// Thread-safety: the prefix setting is engine-wide state of the main
// thread; the cipher functions keep no state of their own.
#pragma once

#include <cstddef>
#include <string>

struct tag_INDEXINFO;

// The key prefix of protected texts and stored passwords. Files are only
// readable by an engine with the same prefix.
inline constexpr const char kDefaultFormulaKeyPrefix[] = "KIVGS@2k#";
void SetFormulaKeyPrefix(const char* prefix);
const std::string& FormulaKeyPrefix();

// Whole 8-byte blocks in place under the unkeyed state. A length that is
// not a multiple of 8 is not processed (false).
bool EncipherUnkeyed(void* data, size_t length);
bool DecipherUnkeyed(void* data, size_t length);

// The password of a record: its first 16 password bytes deciphered (empty
// when they are all zero); and the reverse, which keeps an empty password
// as zeros.
std::string GetFormulaPassword(const tag_INDEXINFO& record);
void SetFormulaPassword(tag_INDEXINFO& record, const std::string& password);

// The text of a protected record under the key prefix + password, every
// byte: whole blocks one by one, and a last partial block mixed with the
// encipherment of the block before it (or of a zero block for texts
// shorter than 8 bytes). The length does not change.
void EncipherProtectedText(char* text, size_t length, const std::string& password);
void DecipherProtectedText(char* text, size_t length, const std::string& password);

// The 16 password bytes as the user formula file keeps them (under the
// prefix alone) and back to the form held in memory.
void PasswordToFile(const tag_INDEXINFO& record, unsigned char* field16);
void PasswordFromFile(const unsigned char* field16, tag_INDEXINFO& record);
