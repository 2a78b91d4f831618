// The public-key front end: size tables, key generation, envelopes and
// digest signatures over the five key types.
#include "security/tpki.h"

#include "security/consttime.h"
#include "security/hashrender.h"
#include "security/pkiblob.h"
#include "security/pkiecc.h"
#include "security/smallrsa.h"
#include "security/smx/kiv_sm2.h"
#include "security/wipe.h"
#include "vezeveza/check.h"
#include "vezeveza/encoding.h"
#include "vezeveza/memory.h"
#include "vezeveza/textedit.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int kType0Sizes[5] = {128, 256, 512, 768, 1024};
constexpr int kType0Default = 512;
constexpr int kSm2Labels[5] = {192, 193, 256, 256, 257};
constexpr int kListLengths[4] = {7, 5, 5, 5};  // types 1 to 4
constexpr int kDefaults[4] = {1024, 224, 256, 224};
constexpr int kSmallRsaPublicSize = 260;
constexpr int kSmallRsaPrivateSize = 708;
constexpr int kCheckLength = 128;
constexpr int kCheckBuffer = 1024;

int SizeType(int type) { return type >= 1 && type <= 4 ? type : 0; }

const int* ListOf(int type) {
    switch (SizeType(type)) {
        case 1: return PKI_RSA2_SIZES;
        case 2:
        case 4: return PKI_ECC_SIZES;
        case 3: return kSm2Labels;
        default: return kType0Sizes;
    }
}

int LengthOf(int type) {
    const int t = SizeType(type);
    return t == 0 ? 5 : kListLengths[t - 1];
}

int DefaultOf(int type) {
    const int t = SizeType(type);
    return t == 0 ? kType0Default : kDefaults[t - 1];
}

// A heap buffer released (and wiped) on every path; failures to get one
// are reported with the given text.
class Buffer {
public:
    Buffer(int size, const char* what)
        : size_(size), data_(static_cast<unsigned char*>(clibMalloc(static_cast<size_t>(size)))) {
        if (!data_) {
            clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, what);
        } else {
            std::memset(data_, 0, static_cast<size_t>(size));
        }
    }
    ~Buffer() {
        if (data_) {
            security::Wipe(data_, static_cast<size_t>(size_));
            clibFreeDbg(data_, CLIB_SOURCE_NAME, __LINE__);
        }
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    unsigned char* data() { return data_; }

private:
    int size_;
    unsigned char* data_;
};

// The modulus bytes of a type-0 record; 0 for a record no key can have.
int SmallRsaBlockBytes(const unsigned char* key) {
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = bits << 8 | key[i];
    return bits >= 1 && bits <= 1024 ? static_cast<int>((bits + 7) / 8) : 0;
}

// The type-0 envelope: raw blocks of the modulus size and a little-endian
// length trailer.
int SmallRsaWrite(unsigned char* buffer, int len, int capacity, const unsigned char* key,
                  bool isPrivate) {
    const int c = SmallRsaBlockBytes(key);
    if (len <= 0 || c == 0) return -1;
    const int blocks = (len + c - 1) / c;
    const int total = blocks * c + 4;
    if (capacity < total) return -1;
    SmallRsaPublicKey pub;
    auto priv = std::make_unique<SmallRsaPrivateKey>();
    std::memcpy(&pub, key, sizeof(pub));
    if (isPrivate) std::memcpy(priv.get(), key, sizeof(*priv));
    Buffer work(total, "OutBuffer!=NULL");
    if (!work.data()) return -1;
    // The last block is completed with zeros.
    std::memcpy(work.data(), buffer, static_cast<size_t>(len));
    for (int i = 0; i < blocks; ++i) {
        unsigned char block[128];
        unsigned int length = 0;
        std::memcpy(block, work.data() + i * c, static_cast<size_t>(c));
        const int r = isPrivate
                          ? SmallRsaPrivateBlock(work.data() + i * c, &length, block, c, priv.get())
                          : SmallRsaPublicBlock(work.data() + i * c, &length, block, c, &pub);
        if (r != SMALLRSA_OK || length != static_cast<unsigned>(c)) {
            security::Wipe(priv.get(), sizeof(*priv));
            return -1;
        }
    }
    security::Wipe(priv.get(), sizeof(*priv));
    for (int i = 0; i < 4; ++i)
        work.data()[blocks * c + i] = static_cast<unsigned char>(len >> (8 * i));
    std::memcpy(buffer, work.data(), static_cast<size_t>(total));
    return total;
}

int SmallRsaRead(unsigned char* buffer, int len, int capacity, const unsigned char* key,
                 bool isPrivate) {
    const int c = SmallRsaBlockBytes(key);
    if (c == 0 || len < 4 || (len - 4) % c != 0) return -1;
    int32_t plain = 0;
    for (int i = 3; i >= 0; --i)
        plain = static_cast<int32_t>(static_cast<uint32_t>(plain) << 8 | buffer[len - 4 + i]);
    if (plain < 0 || len != (int64_t{plain} + c - 1) / c * c + 4 || capacity < plain) return -1;
    if (plain == 0) return 0;
    SmallRsaPublicKey pub;
    auto priv = std::make_unique<SmallRsaPrivateKey>();
    std::memcpy(&pub, key, sizeof(pub));
    if (isPrivate) std::memcpy(priv.get(), key, sizeof(*priv));
    const int blocks = (len - 4) / c;
    Buffer work(blocks * c, "OutBuffer!=NULL");
    bool ok = work.data() != nullptr;
    for (int i = 0; ok && i < blocks; ++i) {
        unsigned int length = 0;
        const int r =
            isPrivate
                ? SmallRsaPrivateBlock(work.data() + i * c, &length, buffer + i * c, c, priv.get())
                : SmallRsaPublicBlock(work.data() + i * c, &length, buffer + i * c, c, &pub);
        ok = r == SMALLRSA_OK && length == static_cast<unsigned>(c);
    }
    security::Wipe(priv.get(), sizeof(*priv));
    if (!ok) return -1;
    std::memcpy(buffer, work.data(), static_cast<size_t>(plain));
    return plain;
}

using BlobOp = int (*)(unsigned char*, int*, const unsigned char*, int, const unsigned char*);

enum Direction { kPublicEncrypt, kPrivateDecrypt, kPrivateEncrypt, kPublicDecrypt };

BlobOp OperationOf(int type, Direction direction) {
    static const BlobOp kOps[4][4] = {
        {PkiRsa2PublicEncrypt, PkiRsa2PrivateDecrypt, PkiRsa2PrivateEncrypt, PkiRsa2PublicDecrypt},
        {PkiEccEncrypt, PkiEccDecrypt, PkiEccSignEnvelope, PkiEccVerifyEnvelope},
        {Sm2EncryptWithBlob, Sm2DecryptWithBlob, Sm2SignEnvelope, Sm2OpenEnvelope},
        {PkiEccEncrypt, PkiEccDecrypt, PkiEccSignEnvelope, PkiEccVerifyEnvelope}};
    return kOps[type - 1][direction];
}

int Envelope(int type, unsigned char* buffer, int len, int capacity, const unsigned char* key,
             Direction direction) {
    if (len <= 0 || type < 0 || type > 4 || !key || !buffer) return -1;
    if (type == 0) {
        const bool isPrivate = direction == kPrivateDecrypt || direction == kPrivateEncrypt;
        return direction == kPublicEncrypt || direction == kPrivateEncrypt
                   ? SmallRsaWrite(buffer, len, capacity, key, isPrivate)
                   : SmallRsaRead(buffer, len, capacity, key, isPrivate);
    }
    int size = TPKI::GetCipherSize(type, key, len);
    if (size <= 0) return -1;
    // A write needs room for the whole envelope. A read gives back at most
    // its input, while the size rule of a curve key describes the envelope
    // the key writes (far longer than what it reads back): the buffer only
    // has to hold the result.
    const bool reads = direction == kPrivateDecrypt || direction == kPublicDecrypt;
    if (!reads && capacity < size) return -1;
    if (reads && size < len) size = len;
    Buffer work(size, type == 3 ? "OutBuffer != NULL" : "OutBuffer!=NULL");
    if (!work.data()) return -1;
    int length = size;
    if (OperationOf(type, direction)(work.data(), &length, buffer, len, key) != 0) return -1;
    if (length > capacity) return -1;
    std::memcpy(buffer, work.data(), static_cast<size_t>(length));
    return length;
}

// The signed text of a digest signature, in its own heap buffer.
struct SignedText {
    std::unique_ptr<Buffer> buffer;
    const unsigned char* text = nullptr;
    int length = 0;
    bool ok = false;
};

SignedText MakeSignedText(const unsigned char* data, int len, int hashType, bool hex) {
    SignedText t;
    if (len < 0 || (len > 0 && !data)) return t;
    if (hashType != -1) {
        THashRender render;
        unsigned char digest[64];
        if (!render.SetHashType(hashType) || !render.Update(data, static_cast<uint32_t>(len)) ||
            !render.Final(digest)) {
            return t;
        }
        const int n = static_cast<int>(render.DigestSize());
        t.buffer = std::make_unique<Buffer>(2 * n + 1, "lpSwapData!=NULL");
        if (!t.buffer->data()) return t;
        clibBinToHex(digest, n, reinterpret_cast<char*>(t.buffer->data()), 2 * n + 1);
        t.text = t.buffer->data();
        t.length = 2 * n;
    } else if (hex && len > 0) {
        t.buffer = std::make_unique<Buffer>(2 * len + 1, "lpSwapData!=NULL");
        if (!t.buffer->data()) return t;
        clibBinToHex(data, len, reinterpret_cast<char*>(t.buffer->data()), 2 * len + 1);
        t.text = t.buffer->data();
        t.length = 2 * len;
    } else {
        t.text = data;
        t.length = len;
    }
    t.ok = true;
    return t;
}

int SignWith(const unsigned char* data, int len, unsigned char* out, int capacity, int type,
             const unsigned char* key, int hashType, bool hex, Direction direction,
             const char* keyCheck) {
    if (!key) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, keyCheck);
        return 0;
    }
    SignedText t = MakeSignedText(data, len, hashType, hex);
    if (!t.ok || !out || capacity == 0) return 0;
    const int size = TPKI::GetCipherSize(type, key, t.length);
    if (size < 0 || capacity < size) return 0;
    if (t.length) std::memcpy(out, t.text, static_cast<size_t>(t.length));
    return Envelope(type, out, t.length, capacity, key, direction);
}

bool VerifyWith(const unsigned char* data, int len, const unsigned char* signature,
                int signatureLength, int type, const unsigned char* key, int hashType, bool hex,
                Direction direction, const char* keyCheck) {
    if (!key) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, keyCheck);
        return false;
    }
    if (!signature || signatureLength <= 0) return false;
    SignedText t = MakeSignedText(data, len, hashType, hex);
    if (!t.ok) return false;
    const int size = TPKI::GetCipherSize(type, key, signatureLength);
    if (size <= 0) return false;
    const int capacity = size > signatureLength ? size : signatureLength;
    Buffer work(capacity, "lpFinal!=NULL");
    if (!work.data()) return false;
    std::memcpy(work.data(), signature, static_cast<size_t>(signatureLength));
    const int n = Envelope(type, work.data(), signatureLength, capacity, key, direction);
    return n == t.length &&
           security::ConstantTimeEqual(work.data(), t.text, static_cast<size_t>(n));
}

}  // namespace

int TPKI::GetKeyBits(int type, int index) {
    if (index >= 0 && index < LengthOf(type)) return ListOf(type)[index];
    return DefaultOf(type);
}

int TPKI::GetKeyBitsIndex(int type, int value) {
    const int* list = ListOf(type);
    const int n = LengthOf(type);
    for (int i = 0; i < n; ++i) {
        if (list[i] == value) return i;
    }
    return value >= 0 && value < n ? value : -1;
}

int TPKI::GetKeySize(int type, int index, bool isPublic) {
    const int bits = GetKeyBits(type, index);
    int privateSize = 0, publicSize = 0;
    switch (SizeType(type)) {
        case 0: return isPublic ? kSmallRsaPublicSize : kSmallRsaPrivateSize;
        case 1: PkiRsa2KeySizes(bits, &privateSize, &publicSize); break;
        case 3:
            if (index < 0 || index >= 5) index = GetKeyBitsIndex(3, DefaultOf(3));
            Sm2GetKeySizes(index, &privateSize, &publicSize);
            break;
        default: PkiEccKeySizes(bits, &privateSize, &publicSize); break;
    }
    return isPublic ? publicSize : privateSize;
}

int TPKI::GetCipherSize(int type, const unsigned char* key, int len) {
    if (!key) return -1;
    int size = -1;
    switch (type) {
        case 0: {
            const int c = SmallRsaBlockBytes(key);
            return c == 0 || len < 0 ? -1 : (len + c - 1) / c * c + 4;
        }
        case 1: return PkiRsa2CipherSize(key, &size, len) == 0 ? size : -1;
        case 2:
        case 4: return PkiEccCipherSize(key, &size, len) == 0 ? size : -1;
        case 3: return Sm2GetOutputSize(key, &size, len) == 0 ? size : -1;
        default: return -1;
    }
}

int TPKI::GenerateKeyPair(unsigned char* publicKey, unsigned char* privateKey, int type, int index,
                          bool alternativeGenerator, bool largeExponent) {
    if (!publicKey || !privateKey) return 1;
    const int bits = GetKeyBits(type, index);
    switch (SizeType(type)) {
        case 0: {
            SmallRsaPublicKey pub;
            auto priv = std::make_unique<SmallRsaPrivateKey>();
            std::memset(&pub, 0, sizeof(pub));
            std::memset(priv.get(), 0, sizeof(*priv));
            const unsigned b = static_cast<unsigned>(bits);
            const int r = alternativeGenerator
                              ? SmallRsaGenerateKeysAlt(b, largeExponent, &pub, priv.get())
                              : SmallRsaGenerateKeys(b, largeExponent, &pub, priv.get());
            if (r == SMALLRSA_OK) {
                std::memcpy(publicKey, &pub, sizeof(pub));
                std::memcpy(privateKey, priv.get(), sizeof(*priv));
            }
            security::Wipe(priv.get(), sizeof(*priv));
            return r;
        }
        case 1: return PkiRsa2GenerateKeyPair(bits, publicKey, privateKey);
        case 3: return Sm2GenerateKeyBlobs(index, publicKey, privateKey);
        default: return PkiEccGenerateKeyPair(bits, publicKey, privateKey);
    }
}

int TPKI::PublicEncrypt(int type, unsigned char* buffer, int len, int capacity,
                        const unsigned char* publicKey) {
    return Envelope(type, buffer, len, capacity, publicKey, kPublicEncrypt);
}

int TPKI::PrivateDecrypt(int type, unsigned char* buffer, int len, int capacity,
                         const unsigned char* privateKey) {
    return Envelope(type, buffer, len, capacity, privateKey, kPrivateDecrypt);
}

int TPKI::PrivateEncrypt(int type, unsigned char* buffer, int len, int capacity,
                         const unsigned char* privateKey) {
    return Envelope(type, buffer, len, capacity, privateKey, kPrivateEncrypt);
}

int TPKI::PublicDecrypt(int type, unsigned char* buffer, int len, int capacity,
                        const unsigned char* publicKey) {
    return Envelope(type, buffer, len, capacity, publicKey, kPublicDecrypt);
}

bool TPKI::CheckKeyPair(int type, const unsigned char* publicKey,
                        const unsigned char* privateKey) try {
    char text[kCheckLength + 1];
    clibRandomStr(text, kCheckLength);
    auto work = std::make_unique<unsigned char[]>(kCheckBuffer);
    auto round = [&](Direction write, const unsigned char* writeKey, Direction read,
                     const unsigned char* readKey) {
        std::memset(work.get(), 0, kCheckBuffer);
        std::memcpy(work.get(), text, kCheckLength);
        const int n = Envelope(type, work.get(), kCheckLength, kCheckBuffer, writeKey, write);
        if (n <= 0) return false;
        return Envelope(type, work.get(), n, kCheckBuffer, readKey, read) == kCheckLength &&
               security::ConstantTimeEqual(work.get(), text, kCheckLength);
    };
    return round(kPublicEncrypt, publicKey, kPrivateDecrypt, privateKey) &&
           round(kPrivateEncrypt, privateKey, kPublicDecrypt, publicKey);
} catch (...) {
    return false;
}

int TPKI::Sign(const unsigned char* data, int len, unsigned char* out, int capacity, int type,
               const unsigned char* privateKey, int hashType, bool hex) {
    return SignWith(data, len, out, capacity, type, privateKey, hashType, hex, kPrivateEncrypt,
                    "pPriKey!=NULL");
}

bool TPKI::Verify(const unsigned char* data, int len, const unsigned char* signature,
                  int signatureLength, int type, const unsigned char* publicKey, int hashType,
                  bool hex) {
    return VerifyWith(data, len, signature, signatureLength, type, publicKey, hashType, hex,
                      kPublicDecrypt, "pPubKey!=NULL");
}

int TPKI::SignWithPublicKey(const unsigned char* data, int len, unsigned char* out, int capacity,
                            int type, const unsigned char* publicKey, int hashType, bool hex) {
    return SignWith(data, len, out, capacity, type, publicKey, hashType, hex, kPublicEncrypt,
                    "pPubKey!=NULL");
}

bool TPKI::VerifyWithPrivateKey(const unsigned char* data, int len, const unsigned char* signature,
                                int signatureLength, int type, const unsigned char* privateKey,
                                int hashType, bool hex) {
    return VerifyWith(data, len, signature, signatureLength, type, privateKey, hashType, hex,
                      kPrivateDecrypt, "pPriKey!=NULL");
}
