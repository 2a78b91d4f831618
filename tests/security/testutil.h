// Helpers of the cryptography tests: hex texts, seeded random bytes, and
// OpenSSL as the reference implementation (with its legacy provider loaded
// for Blowfish and RC2).
#pragma once

#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/provider.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace sectest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes FromHex(const std::string& hex) {
    Bytes out;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int high = -1;
    for (char c : hex) {
        const int v = value(c);
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

inline std::string ToHex(const std::uint8_t* data, std::size_t n) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += kDigits[data[i] >> 4];
        s += kDigits[data[i] & 15];
    }
    return s;
}

inline std::string ToHex(const Bytes& b) { return ToHex(b.data(), b.size()); }

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

// Reverses the bytes of every 4-byte group (big-endian words to
// little-endian ones and back).
inline Bytes SwapWords(Bytes b) {
    for (std::size_t i = 0; i + 4 <= b.size(); i += 4) {
        std::swap(b[i], b[i + 3]);
        std::swap(b[i + 1], b[i + 2]);
    }
    return b;
}

// OpenSSL with the default and legacy providers loaded once; both are
// unloaded and OpenSSL cleaned up at exit, before the leak check runs.
inline void LoadProviders() {
    static OSSL_PROVIDER* providers[2] = {};
    static bool loaded = [] {
        providers[0] = OSSL_PROVIDER_load(nullptr, "default");
        providers[1] = OSSL_PROVIDER_load(nullptr, "legacy");
        std::atexit([] {
            for (OSSL_PROVIDER* p : providers) {
                if (p) OSSL_PROVIDER_unload(p);
            }
            OPENSSL_cleanup();
        });
        return true;
    }();
    (void)loaded;
}

// ECB encryption or decryption of whole blocks with an OpenSSL cipher, no
// padding. Returns an empty vector when OpenSSL refuses.
inline Bytes OpenSslEcb(const char* cipher, const Bytes& key, const Bytes& data, bool encrypt,
                        int rc2Bits = 0) {
    LoadProviders();
    EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, cipher, nullptr);
    if (!c) return {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(data.size() + 64);
    int n1 = 0, n2 = 0;
    bool ok = EVP_CipherInit_ex2(ctx, c, nullptr, nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())) == 1;
    if (ok && rc2Bits) {
        OSSL_PARAM params[2] = {OSSL_PARAM_construct_int("keybits", &rc2Bits), OSSL_PARAM_END};
        ok = EVP_CIPHER_CTX_set_params(ctx, params) == 1;
    }
    ok = ok && EVP_CipherInit_ex2(ctx, nullptr, key.data(), nullptr, -1, nullptr) == 1 &&
         EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
         EVP_CipherUpdate(ctx, out.data(), &n1, data.data(), static_cast<int>(data.size())) == 1 &&
         EVP_CipherFinal_ex(ctx, out.data() + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(c);
    if (!ok) return {};
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

// Digest of data with an OpenSSL digest by name.
inline Bytes OpenSslDigest(const char* name, const Bytes& data) {
    LoadProviders();
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (!md) return {};
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int n = 0;
    const bool ok = EVP_Digest(data.data(), data.size(), out.data(), &n, md, nullptr) == 1;
    EVP_MD_free(md);
    if (!ok) return {};
    out.resize(n);
    return out;
}

}  // namespace sectest
