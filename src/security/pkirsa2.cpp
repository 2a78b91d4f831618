// RSA2 keys: generation into blobs and the four envelope operations over
// zero-filled blocks.
#include "security/pkiblob.h"

#include "security/randpool.h"
#include "security/rsa.h"
#include "security/wipe.h"

#include <cstring>

namespace {

int IndexOfSize(int bits) {
    // Searched from the end of the list.
    for (int i = 6; i >= 0; --i) {
        if (PKI_RSA2_SIZES[i] == bits) return i;
    }
    return -1;
}

int BlockBytes(int bits) { return (bits / 32) * 4; }

// A key with storage for all numbers, read from a blob.
struct BlobKey {
    RsaKeyNumbers numbers;
    RsaKey key;
    int bits = 0;

    BlobKey(const unsigned char* blob, bool isPrivate) {
        RsaKeyAttach(&key, &numbers, !isPrivate);
        bits = isPrivate ? PkiRsa2ReadPrivateBlob(&key, blob) : PkiRsa2ReadPublicBlob(&key, blob);
        // The operations write whole moduli into blocks of the listed size.
        if (BigNumNumBits(key.n) > bits) bits = 0;
    }
    ~BlobKey() { security::Wipe(&numbers, sizeof(numbers)); }
};

int Write(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
          const unsigned char* blob, bool isPrivate) {
    if (!out || !outLength || !in || !blob || inLength <= 0) return 1;
    BlobKey k(blob, isPrivate);
    if (k.bits == 0) return 1;
    const int size = BlockBytes(k.bits);
    const int blocks = (inLength + size - 1) / size;
    if (*outLength < blocks * size) return 1;
    for (int i = 0; i < blocks; ++i) {
        const int length = i + 1 < blocks ? size : inLength - i * size;
        const unsigned char* block = in + i * size;
        unsigned char* target = out + i * size;
        const int n =
            isPrivate ? RsaPrivateEncrypt(length, block, target, &k.key, RSA_ZERO_PADDING)
                      : RsaPublicEncrypt(length, block, target, &k.key, RSA_ZERO_PADDING, nullptr);
        if (n != size) return 1;
    }
    *outLength = blocks * size;
    return 0;
}

int Read(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
         const unsigned char* blob, bool isPrivate) {
    if (!out || !outLength || !in || !blob || inLength <= 0) return 1;
    BlobKey k(blob, isPrivate);
    if (k.bits == 0) return 1;
    const int size = BlockBytes(k.bits);
    if (inLength % size != 0) return 1;
    unsigned char text[4096 / 8];
    int written = 0;
    bool ok = true;
    for (int i = 0; ok && i < inLength / size; ++i) {
        const unsigned char* block = in + i * size;
        int n = isPrivate ? RsaPrivateDecrypt(size, block, text, &k.key, RSA_ZERO_PADDING)
                          : RsaPublicDecrypt(size, block, text, &k.key, RSA_ZERO_PADDING);
        // The block's text: its bytes up to the first zero byte.
        if (n > 0) n = static_cast<int>(strnlen(reinterpret_cast<const char*>(text), n));
        ok = n > 0 && written + n <= *outLength;
        if (ok) {
            std::memcpy(out + written, text, static_cast<size_t>(n));
            written += n;
        }
    }
    security::Wipe(text, sizeof(text));
    if (!ok) {
        security::Wipe(out, static_cast<size_t>(written));
        return 1;
    }
    *outLength = written;
    return 0;
}

}  // namespace

int PkiRsa2GenerateKeyPair(int bits, unsigned char* publicBlob, unsigned char* privateBlob) {
    const int index = IndexOfSize(bits);
    if (index < 0 || !publicBlob || !privateBlob) return 1;
    RandPool state;
    std::memset(&state, 0, sizeof(state));
    RsaKeyNumbers numbers;
    RsaKey key;
    RsaKeyAttach(&key, &numbers, false);
    const bool ok = RsaGenerateKey(&key, bits, &state) == 1 &&
                    PkiRsa2WritePublicBlob(&key, index, publicBlob) == 0 &&
                    PkiRsa2WritePrivateBlob(&key, index, privateBlob) == 0;
    security::Wipe(&numbers, sizeof(numbers));
    security::Wipe(&state, sizeof(state));
    return ok ? 0 : 1;
}

int PkiRsa2CipherSize(const unsigned char* blob, int* size, int len) {
    if (!blob || !size || len <= 0 || blob[0] > 6) return 1;
    const int block = BlockBytes(PKI_RSA2_SIZES[blob[0]]);
    *size = (len + block - 1) / block * block;
    return 0;
}

int PkiRsa2PublicEncrypt(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
                         const unsigned char* publicBlob) {
    return Write(out, outLength, in, inLength, publicBlob, false);
}

int PkiRsa2PrivateDecrypt(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
                          const unsigned char* privateBlob) {
    return Read(out, outLength, in, inLength, privateBlob, true);
}

int PkiRsa2PrivateEncrypt(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
                          const unsigned char* privateBlob) {
    return Write(out, outLength, in, inLength, privateBlob, true);
}

int PkiRsa2PublicDecrypt(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
                         const unsigned char* publicBlob) {
    return Read(out, outLength, in, inLength, publicBlob, false);
}
