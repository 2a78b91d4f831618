// Throughput of the block ciphers and digests against OpenSSL's in the same
// run, on 1 KiB and 64 KiB buffers: the ratio of the two rates is what to
// watch. OpenSSL picks processor extensions (SHA instructions, AVX) where it
// finds them; to compare with its plain code paths, run with them masked,
// e.g. OPENSSL_ia32cap="~0x1000020000000000:~0x20000028".
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <vector>

#include "security/blowfish.h"
#include "security/des.h"
#include "security/md5.h"
#include "security/smx/sm3.h"
#include "security/tsha1.h"
#include "security/tsha2.h"
#include "security/tsm4.h"

namespace {

// One key serves both sides of a pair: the Blowfish and SM4 runs take the first 16 bytes, triple
// DES takes all 24.
const unsigned char kKey[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};

// The benchmark's size rounded up to whole units of the cipher (D3DES
// works on 24-byte units: 1,032 and 65,544 bytes).
std::vector<unsigned char> Buffer(const benchmark::State& state, std::size_t unit = 8) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // Adding unit - 1 before the division rounds up: 1024 with a unit of 24 gives 1047 / 24 = 43
    // units, so 1032 bytes. With a unit of 8 or 16 both benchmark sizes stay as they are.
    std::vector<unsigned char> data((n + unit - 1) / unit * unit);
    // 131 is odd, so the low byte runs through all 256 values before the pattern repeats. Both
    // sides of a pair start from the same data.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 131);
    return data;
}

// Callers pass the size of the buffer they really processed, not the benchmark's argument, so a
// triple DES run is credited with 1032 bytes an iteration rather than 1024. Call it after the
// loop, when the iteration count is final.
void Count(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void LoadProviders() {
    // The static's initializer runs once, at the first call; later calls cost only a check.
    // Blowfish lives in OpenSSL 3's legacy provider, and loading a provider explicitly turns off
    // the automatic loading of the default one, so both are named.
    static const bool loaded = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
        return true;
    }();
    (void)loaded;
}

// ECB encryption in place with an OpenSSL cipher, the context keyed once.
void OpenSslCipher(benchmark::State& state, const char* name, int keyLength, std::size_t unit) {
    LoadProviders();
    std::vector<unsigned char> data = Buffer(state, unit);
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Cipher first, key later: the key length has to be set on the context before the key is
    // scheduled, which matters for Blowfish with its variable length. The second init passes a
    // null cipher to keep this one.
    EVP_CipherInit_ex2(ctx, cipher, nullptr, nullptr, 1, nullptr);
    EVP_CIPHER_CTX_set_key_length(ctx, keyLength);
    EVP_CipherInit_ex2(ctx, nullptr, kKey, nullptr, 1, nullptr);
    // The buffer is a whole number of blocks, so without padding each update writes out everything
    // it reads and no final call is needed.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    for (auto _ : state) {
        // Input and output are the same pointer, so an iteration encrypts the result of the one
        // before it.
        EVP_CipherUpdate(ctx, data.data(), &n, data.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    Count(state, data.size());
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
}

void OpenSslDigest(benchmark::State& state, const char* name) {
    LoadProviders();
    const std::vector<unsigned char> data = Buffer(state);
    // Fetched once ahead of the loop, so the lookup by name is not part of the time measured.
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    for (auto _ : state) {
        // Final ends a digest, so the context is started again each time; an iteration is one
        // complete hash, setup and finish included.
        EVP_DigestInit_ex2(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, digest, &n);
        benchmark::DoNotOptimize(digest);
    }
    Count(state, data.size());
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
}

void BM_Blowfish_Ours(benchmark::State& state) {
    std::vector<unsigned char> data = Buffer(state);
    BlowfishContext ctx;
    // The key schedule is built before the loop, matching the OpenSSL side, so only encryption is
    // timed.
    BlowfishInit(&ctx, kKey, 16);
    for (auto _ : state) {
        BlowfishEncryptBuffer(&ctx, data.data(), static_cast<std::uint32_t>(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    Count(state, data.size());
}

void BM_Blowfish_OpenSsl(benchmark::State& state) { OpenSslCipher(state, "BF-ECB", 16, 8); }

void BM_TripleDes_Ours(benchmark::State& state) {
    std::vector<unsigned char> data = Buffer(state, 24);
    DESContext ctx{};
    DESKeyFromRaw3(&ctx, kKey);
    for (auto _ : state) {
        DESEncryptBuffer(&ctx, data.data(), static_cast<std::uint32_t>(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    Count(state, data.size());
}

// OpenSSL would accept multiples of 8 bytes; the unit of 24 gives it the same 1032 and 65544 bytes
// as BM_TripleDes_Ours.
void BM_TripleDes_OpenSsl(benchmark::State& state) { OpenSslCipher(state, "DES-EDE3-ECB", 24, 24); }

void BM_SM4_Ours(benchmark::State& state) {
    std::vector<unsigned char> data = Buffer(state, 16);
    // The output is expected to be four bytes longer than the input, 1028 for 1024. The loop
    // checks the returned length against this whole size, so any other result is reported as an
    // error.
    std::vector<unsigned char> out(data.size() + 4);
    TSM4 cipher(kKey, 16);
    for (auto _ : state) {
        const int n = cipher.EncryptBuffer(data.data(), static_cast<std::uint32_t>(data.size()),
                                           out.data(), static_cast<std::uint32_t>(out.size()));
        if (n != static_cast<int>(out.size())) state.SkipWithError("cipher buffer refused");
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts the input bytes, without the four extra bytes of output, to stay comparable
    // with OpenSSL's.
    Count(state, data.size());
}

void BM_SM4_OpenSsl(benchmark::State& state) { OpenSslCipher(state, "SM4-ECB", 16, 16); }

void BM_MD5_Ours(benchmark::State& state) {
    const std::vector<unsigned char> data = Buffer(state);
    std::uint8_t digest[16];
    for (auto _ : state) {
        // A new context for each iteration puts the initialization inside the time, as in
        // OpenSslDigest.
        MD5Context ctx;
        MD5Init(&ctx);
        MD5Update(&ctx, data.data(), static_cast<std::uint32_t>(data.size()));
        MD5Final(digest, &ctx);
        benchmark::DoNotOptimize(digest);
    }
    Count(state, data.size());
}

void BM_MD5_OpenSsl(benchmark::State& state) { OpenSslDigest(state, "MD5"); }

// A digest of the hash front end over the whole buffer, as its callers take
// one: Update with the data, then Final.
void OursDigest(benchmark::State& state, THashModule& sha) {
    const std::vector<unsigned char> data = Buffer(state);
    // Room for the longest digest passed through here and more: SHA-1 writes 20 bytes, SHA-256
    // writes 32.
    unsigned char digest[64];
    for (auto _ : state) {
        // The same object serves every iteration with no reset in between, so this loop depends on
        // Final leaving it ready for a new message.
        sha.Update(data.data(), static_cast<std::uint32_t>(data.size()));
        sha.Final(digest);
        benchmark::DoNotOptimize(digest);
    }
    Count(state, data.size());
}

void BM_SHA256_Ours(benchmark::State& state) {
    TSHA2 sha(false);
    OursDigest(state, sha);
}

void BM_SHA256_OpenSsl(benchmark::State& state) { OpenSslDigest(state, "SHA256"); }

void BM_SHA1_Ours(benchmark::State& state) {
    TSHA1 sha;
    OursDigest(state, sha);
}

void BM_SHA1_OpenSsl(benchmark::State& state) { OpenSslDigest(state, "SHA1"); }

// Uses the context functions directly instead of OursDigest, so each iteration has to call SM3Init
// itself.
void BM_SM3_Ours(benchmark::State& state) {
    const std::vector<unsigned char> data = Buffer(state);
    std::uint8_t digest[32];
    for (auto _ : state) {
        SM3Context ctx;
        SM3Init(&ctx);
        SM3Update(&ctx, data.data(), static_cast<std::uint32_t>(data.size()));
        SM3FinalBytes(&ctx, digest);
        benchmark::DoNotOptimize(digest);
    }
    Count(state, data.size());
}

void BM_SM3_OpenSsl(benchmark::State& state) { OpenSslDigest(state, "SM3"); }

}  // namespace

// The argument reaches Buffer as state.range(0). Give both halves of a pair the same sizes, or
// their ratio means nothing.
BENCHMARK(BM_Blowfish_Ours)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Blowfish_OpenSsl)->Arg(1024)->Arg(65536);
BENCHMARK(BM_TripleDes_Ours)->Arg(1024)->Arg(65536);
BENCHMARK(BM_TripleDes_OpenSsl)->Arg(1024)->Arg(65536);
BENCHMARK(BM_SM4_Ours)->Arg(1024)->Arg(65536);
BENCHMARK(BM_SM4_OpenSsl)->Arg(1024)->Arg(65536);
BENCHMARK(BM_MD5_Ours)->Arg(1024)->Arg(65536);
BENCHMARK(BM_MD5_OpenSsl)->Arg(1024)->Arg(65536);
BENCHMARK(BM_SHA256_Ours)->Arg(1024)->Arg(65536);
BENCHMARK(BM_SHA256_OpenSsl)->Arg(1024)->Arg(65536);
BENCHMARK(BM_SHA1_Ours)->Arg(1024)->Arg(65536);
BENCHMARK(BM_SHA1_OpenSsl)->Arg(1024)->Arg(65536);
BENCHMARK(BM_SM3_Ours)->Arg(1024)->Arg(65536);
BENCHMARK(BM_SM3_OpenSsl)->Arg(1024)->Arg(65536);
