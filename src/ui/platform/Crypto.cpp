/*
 * Wraps OpenSSL's EVP calls so that callers pass QByteArrays and get an empty optional or an empty
 * array on failure. The block ciphers share one path, run, which checks lengths, picks the
 * provider context, fetches the algorithm and does the work in either direction. Fetched
 * algorithms and the legacy context are function-level statics, made once under the language's or
 * call_once's locking and never freed. The sealing pair stands apart on AES-256-GCM, and open
 * relies on the exact layout that seal writes.
 */
#include "ui/platform/Crypto.h"

#include <array>
#include <memory>
#include <mutex>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

namespace kiv::platform::crypto {
namespace {

// Twelve bytes is GCM's default nonce length in OpenSSL, so neither seal nor open sets one. Sealed
// data carries no sizes of its own, so changing either constant makes data sealed earlier
// unreadable.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

struct CipherInfo {
    const char* name;
    int keySize;
    int ivSize;
    bool legacy;
};

// The sizes here are what run compares the caller's key and vector with; ivSize 0 means that a
// vector must not be given.
CipherInfo infoOf(Cipher cipher) {
    switch (cipher) {
        case Cipher::Aes128Ecb: return {"AES-128-ECB", 16, 0, false};
        case Cipher::Aes128Cbc: return {"AES-128-CBC", 16, 16, false};
        case Cipher::Aes256Ecb: return {"AES-256-ECB", 32, 0, false};
        case Cipher::Aes256Cbc: return {"AES-256-CBC", 32, 16, false};
        case Cipher::DesEcb: return {"DES-ECB", 8, 0, true};
        case Cipher::DesCbc: return {"DES-CBC", 8, 8, true};
        case Cipher::TripleDesEcb: return {"DES-EDE3-ECB", 24, 0, false};
        case Cipher::TripleDesCbc: return {"DES-EDE3-CBC", 24, 8, false};
    }
    return {"", 0, 0, false};
}

// Single DES lives in the legacy provider; it is loaded into a context of
// its own so the rest of the process keeps OpenSSL's defaults. Made once,
// kept for the process.
OSSL_LIB_CTX* legacyContext() {
    // The outcome is kept, failure included: when a provider cannot be loaded, single DES answers
    // nothing until the process ends.
    static OSSL_LIB_CTX* context = [] {
        OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
        // Loading any provider explicitly turns off the automatic loading of the default one in
        // that context, so it is named as well.
        if (ctx && (!OSSL_PROVIDER_load(ctx, "legacy") || !OSSL_PROVIDER_load(ctx, "default"))) {
            OSSL_LIB_CTX_free(ctx);
            ctx = nullptr;
        }
        return ctx;
    }();
    return context;
}

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Counts the enumerators through the last one, so a cipher added after TripleDesCbc must take its
// place here, or its slot falls outside the tables.
constexpr std::size_t kCipherCount = static_cast<std::size_t>(Cipher::TripleDesCbc) + 1;

// Fetching an algorithm from its provider costs more than enciphering a
// short record: each is fetched at its first use and kept for the process
// (a fetched algorithm is immutable and may serve every thread).
const EVP_CIPHER* fetchedCipher(Cipher cipher, const CipherInfo& info, OSSL_LIB_CTX* context) {
    static std::array<std::once_flag, kCipherCount> fetched;
    static std::array<EVP_CIPHER*, kCipherCount> algorithms{};
    const auto slot = static_cast<std::size_t>(cipher);
    if (slot >= kCipherCount) return nullptr;
    // A fetch that fails is not tried again: the slot stays null and run answers nullopt for that
    // cipher from then on.
    std::call_once(fetched[slot], [&] { algorithms[slot] = EVP_CIPHER_fetch(context, info.name, nullptr); });
    return algorithms[slot];
}

const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }
unsigned char* bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }

std::optional<QByteArray> run(Cipher cipher, const QByteArray& key, const QByteArray& iv, const QByteArray& data,
                              Padding padding, bool encrypting) {
    const CipherInfo info = infoOf(cipher);
    // OpenSSL gets bare pointers and reads as many bytes as the cipher needs, so a short key or
    // vector has to be stopped here.
    if (key.size() != info.keySize || iv.size() != info.ivSize) return std::nullopt;
    OSSL_LIB_CTX* context = info.legacy ? legacyContext() : nullptr;
    if (info.legacy && !context) return std::nullopt;
    const EVP_CIPHER* algorithm = fetchedCipher(cipher, info, context);
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    if (!algorithm || !ctx) return std::nullopt;
    if (!EVP_CipherInit_ex2(ctx.get(), algorithm, bytes(key), iv.isEmpty() ? nullptr : bytes(iv), encrypting ? 1 : 0,
                            nullptr)) {
        return std::nullopt;
    }
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs7 ? 1 : 0);
    // One block more than the input leaves room for padding: 16 bytes under AES with Pkcs7 become
    // 32, while 5 bytes become 16 of the 21 reserved.
    QByteArray out(data.size() + EVP_CIPHER_CTX_get_block_size(ctx.get()), '\0');
    int written = 0;
    int last = 0;
    // Final writes behind what Update produced. It is also the step that fails on bad padding, or
    // on data that is not whole blocks when padding is off.
    if (!EVP_CipherUpdate(ctx.get(), bytes(out), &written, bytes(data), static_cast<int>(data.size())) ||
        !EVP_CipherFinal_ex(ctx.get(), bytes(out) + written, &last)) {
        // On decryption the buffer may already hold plain text from Update.
        wipe(out);
        return std::nullopt;
    }
    out.truncate(written + last);
    return out;
}

const char* digestNameOf(Digest kind) {
    switch (kind) {
        case Digest::Md5: return "MD5";
        case Digest::Sha1: return "SHA1";
        case Digest::Sha256: return "SHA256";
        case Digest::Sha512: return "SHA512";
    }
    return nullptr;
}

constexpr std::size_t kDigestCount = static_cast<std::size_t>(Digest::Sha512) + 1;

// The digest fetched from the default provider at its first use and kept,
// as the ciphers are.
const EVP_MD* digestOf(Digest kind) {
    static std::array<std::once_flag, kDigestCount> fetched;
    static std::array<EVP_MD*, kDigestCount> digests{};
    const auto slot = static_cast<std::size_t>(kind);
    const char* name = digestNameOf(kind);
    if (slot >= kDigestCount || !name) return nullptr;
    std::call_once(fetched[slot], [&] { digests[slot] = EVP_MD_fetch(nullptr, name, nullptr); });
    return digests[slot];
}

}  // namespace

std::optional<QByteArray> encrypt(Cipher cipher, const QByteArray& key, const QByteArray& iv, const QByteArray& data,
                                  Padding padding) {
    return run(cipher, key, iv, data, padding, true);
}

std::optional<QByteArray> decrypt(Cipher cipher, const QByteArray& key, const QByteArray& iv, const QByteArray& data,
                                  Padding padding) {
    return run(cipher, key, iv, data, padding, false);
}

// The buffer has room for the largest digest and is cut to the real size, 32 bytes for Sha256. An
// empty answer can only mean failure, because no digest is empty.
QByteArray digest(Digest kind, const QByteArray& data) {
    QByteArray out(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (!EVP_Digest(data.constData(), static_cast<size_t>(data.size()), bytes(out), &size, digestOf(kind), nullptr))
        return {};
    out.truncate(size);
    return out;
}

QByteArray hmac(Digest kind, const QByteArray& key, const QByteArray& data) {
    QByteArray out(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (!HMAC(digestOf(kind), key.constData(), static_cast<int>(key.size()), bytes(data),
              static_cast<size_t>(data.size()), bytes(out), &size)) {
        return {};
    }
    out.truncate(size);
    return out;
}

QByteArray randomBytes(int count) {
    QByteArray out(count, '\0');
    // A count of zero or less gives an empty array without asking the generator.
    if (count > 0 && RAND_bytes(bytes(out), count) != 1) return {};
    return out;
}

std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& plain, const QByteArray& associated) {
    if (key.size() != 32) return std::nullopt;
    QByteArray nonce = randomBytes(kNonceSize);
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    if (nonce.isEmpty() || !ctx) return std::nullopt;
    // Five plain bytes give 12 + 5 + 16 = 33: the nonce is in place already, and the zeros behind
    // it are overwritten by cipher text and tag.
    QByteArray out = nonce + QByteArray(plain.size() + kTagSize, '\0');
    unsigned char* body = bytes(out) + kNonceSize;
    int written = 0;
    int last = 0;
    // The Update with a null output feeds the associated data and must come before the plain text;
    // the count it leaves in written is replaced by the next Update. The tag exists only after
    // Final.
    if (!EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) ||
        !EVP_EncryptUpdate(ctx.get(), nullptr, &written, bytes(associated), static_cast<int>(associated.size())) ||
        !EVP_EncryptUpdate(ctx.get(), body, &written, bytes(plain), static_cast<int>(plain.size())) ||
        !EVP_EncryptFinal_ex(ctx.get(), body + written, &last) ||
        !EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, body + written + last)) {
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> open(const QByteArray& key, const QByteArray& sealed, const QByteArray& associated) {
    // The shortest valid input is 28 bytes, the sealed form of an empty text; the test also keeps
    // bodySize from going negative.
    if (key.size() != 32 || sealed.size() < kNonceSize + kTagSize) return std::nullopt;
    const int bodySize = static_cast<int>(sealed.size()) - kNonceSize - kTagSize;
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    QByteArray tag = sealed.right(kTagSize);
    QByteArray plain(bodySize, '\0');
    int written = 0;
    int last = 0;
    // The nonce is read from the start of sealed. The expected tag has to be set before Final,
    // which compares it and so decides whether the plain text may be handed out.
    bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(sealed)) &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &written, bytes(associated), static_cast<int>(associated.size())) &&
              EVP_DecryptUpdate(ctx.get(), bytes(plain), &written, bytes(sealed) + kNonceSize, bodySize) &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes(tag)) &&
              EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + written, &last) > 0;
    if (!ok) {
        // The text was deciphered before its tag was checked, so it is erased, not returned.
        wipe(plain);
        return std::nullopt;
    }
    return plain;
}

void wipe(QByteArray& data) {
    if (data.isEmpty()) return;
    // Gives data a buffer of its own, so the overwriting does not reach other arrays that shared
    // the bytes; those keep their contents.
    data.detach();
    // Unlike a plain memset before a release, this call is not dropped by the optimiser.
    OPENSSL_cleanse(data.data(), static_cast<size_t>(data.size()));
    data.clear();
}

}  // namespace kiv::platform::crypto
