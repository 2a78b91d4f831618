#include "formula/formula_cipher.h"

#include "formula/indexinfo.h"
#include "security/blowfish.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kPasswordBytes = 16;
constexpr size_t kMaxKeyText = 63;

std::string& Prefix() {
    static std::string* prefix = new std::string(kDefaultFormulaKeyPrefix);
    return *prefix;
}

const BlowfishContext& Unkeyed() {
    static const BlowfishContext* context = [] {
        auto* c = new BlowfishContext;
        BlowfishReset(c);
        return c;
    }();
    return *context;
}

uint32_t Load(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void Store(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void Block(const BlowfishContext& ctx, unsigned char* block, bool encipher) {
    uint32_t left = Load(block);
    uint32_t right = Load(block + 4);
    if (encipher) BlowfishEncryptBlock(&ctx, &left, &right);
    else BlowfishDecryptBlock(&ctx, &left, &right);
    Store(block, left);
    Store(block + 4, right);
}

bool Blocks(const BlowfishContext& ctx, void* data, size_t length, bool encipher) {
    if (length % 8 != 0 || (length && !data)) return false;
    auto* bytes = static_cast<unsigned char*>(data);
    for (size_t at = 0; at < length; at += 8) Block(ctx, bytes + at, encipher);
    return true;
}

// A keyed state over prefix + suffix, cut to 63 bytes.
void Keyed(BlowfishContext* ctx, const std::string& suffix) {
    std::string key = Prefix() + suffix;
    if (key.size() > kMaxKeyText) key.resize(kMaxKeyText);
    BlowfishInit(ctx, key.data(), static_cast<int>(key.size()));
}

bool AllZero(const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i]) return false;
    }
    return true;
}

// Text ciphering with a keyed state; the last partial block is mixed with
// the encipherment of the (enciphered) block before it, or of a zero block.
void ProtectedText(char* text, size_t length, const std::string& password, bool encipher) {
    BlowfishContext ctx;
    Keyed(&ctx, password);
    auto* bytes = reinterpret_cast<unsigned char*>(text);
    const size_t whole = length / 8 * 8;
    const size_t tail = length - whole;
    auto mixTail = [&]() {
        if (!tail) return;
        unsigned char stream[8] = {};
        if (whole) std::memcpy(stream, bytes + whole - 8, 8);
        Block(ctx, stream, true);
        for (size_t i = 0; i < tail; ++i) bytes[whole + i] ^= stream[i];
    };
    if (encipher) {
        Blocks(ctx, bytes, whole, true);
        mixTail();
    } else {
        mixTail();
        Blocks(ctx, bytes, whole, false);
    }
    std::memset(&ctx, 0, sizeof ctx);
}

}  // namespace

void SetFormulaKeyPrefix(const char* prefix) { Prefix() = prefix ? prefix : ""; }

const std::string& FormulaKeyPrefix() { return Prefix(); }

bool EncipherUnkeyed(void* data, size_t length) { return Blocks(Unkeyed(), data, length, true); }

bool DecipherUnkeyed(void* data, size_t length) { return Blocks(Unkeyed(), data, length, false); }

std::string GetFormulaPassword(const tag_INDEXINFO& record) {
    unsigned char bytes[kPasswordBytes];
    std::memcpy(bytes, record.lpszPassword, kPasswordBytes);
    if (AllZero(bytes, kPasswordBytes)) return std::string();
    DecipherUnkeyed(bytes, kPasswordBytes);
    std::string password(reinterpret_cast<const char*>(bytes),
                         strnlen(reinterpret_cast<const char*>(bytes), kPasswordBytes));
    std::memset(bytes, 0, sizeof bytes);
    return password;
}

void SetFormulaPassword(tag_INDEXINFO& record, const std::string& password) {
    unsigned char bytes[kPasswordBytes] = {};
    std::memcpy(bytes, password.data(), password.size() < kPasswordBytes ? password.size() : kPasswordBytes);
    if (bytes[0]) EncipherUnkeyed(bytes, kPasswordBytes);
    std::memcpy(record.lpszPassword, bytes, kPasswordBytes);
}

void EncipherProtectedText(char* text, size_t length, const std::string& password) {
    ProtectedText(text, length, password, true);
}

void DecipherProtectedText(char* text, size_t length, const std::string& password) {
    ProtectedText(text, length, password, false);
}

void PasswordToFile(const tag_INDEXINFO& record, unsigned char* field16) {
    const std::string password = GetFormulaPassword(record);
    std::memset(field16, 0, kPasswordBytes);
    if (password.empty()) return;
    std::memcpy(field16, password.data(), password.size());
    BlowfishContext ctx;
    Keyed(&ctx, std::string());
    Blocks(ctx, field16, kPasswordBytes, true);
    std::memset(&ctx, 0, sizeof ctx);
}

void PasswordFromFile(const unsigned char* field16, tag_INDEXINFO& record) {
    unsigned char bytes[kPasswordBytes];
    std::memcpy(bytes, field16, kPasswordBytes);
    if (!AllZero(bytes, kPasswordBytes)) {
        BlowfishContext ctx;
        Keyed(&ctx, std::string());
        Blocks(ctx, bytes, kPasswordBytes, false);
        std::memset(&ctx, 0, sizeof ctx);
    }
    const std::string password(reinterpret_cast<const char*>(bytes),
                               strnlen(reinterpret_cast<const char*>(bytes), kPasswordBytes));
    SetFormulaPassword(record, password);
    std::memset(bytes, 0, sizeof bytes);
}
