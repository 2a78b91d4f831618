// TPKI: the one door to public-key cryptography. Five key types, each with
// a list of key sizes named by index:
//
//   type  name  sizes (bits)                          default  records
//   0     RSA   128 256 512 768 1024                  512      small-number RSA, 260 / 708 bytes
//   1     RSA2  128 256 512 768 1024 2048 4096        1024     RSA2 key blobs
//   2     ECC1  192 224 256 384 521                   224      curve key blobs
//   3     SM2   192 193 256 256 257 (labels)          256      curve key blobs of SM2_NIDS[index]
//   4     ECC2  as ECC1                               224      curve key blobs
//
// For SM2 the listed sizes are labels: the index chooses the curve, whose
// degrees are 192, 256, 256, 193 and 257, and record sizes follow the
// curve. Size functions and key generation treat any type outside 1 to 4
// as type 0; the envelope and signature operations refuse types outside 0
// to 4.
//
// Every record fits 1,024 bytes (public) or 3,072 bytes (private). The four
// envelope operations work in place on the first len bytes of a buffer of
// `capacity` bytes and return the result length, or -1 on any failure.
//
// TPKI holds no state; every member is static and may be called from any
// thread (the type-0 generators and the key-pair check reseed the C
// library's random generator, so their random sequences interleave).
#pragma once

class TPKI {
public:
    virtual ~TPKI() = default;

    // The size at the index of the type's list; the type's default for an
    // index outside the list.
    static int GetKeyBits(int type, int index);
    // The index of the first entry equal to value; else value itself when
    // it is a valid index; else -1.
    static int GetKeyBitsIndex(int type, int value);
    // The public or private record size in bytes.
    static int GetKeySize(int type, int index, bool isPublic);
    // The size an envelope operation produces from len bytes with that key
    // record; -1 when it cannot be computed.
    static int GetCipherSize(int type, const unsigned char* key, int len);
    // 0 on success, else the generator's code (1031 for a type-0 size the
    // generator cannot make, 1 for the other types).
    static int GenerateKeyPair(unsigned char* publicKey, unsigned char* privateKey, int type,
                               int index, bool alternativeGenerator, bool largeExponent);

    static int PublicEncrypt(int type, unsigned char* buffer, int len, int capacity,
                             const unsigned char* publicKey);
    static int PrivateDecrypt(int type, unsigned char* buffer, int len, int capacity,
                              const unsigned char* privateKey);
    static int PrivateEncrypt(int type, unsigned char* buffer, int len, int capacity,
                              const unsigned char* privateKey);
    static int PublicDecrypt(int type, unsigned char* buffer, int len, int capacity,
                             const unsigned char* publicKey);

    // True when 128 random characters survive both round trips.
    static bool CheckKeyPair(int type, const unsigned char* publicKey,
                             const unsigned char* privateKey);

    // Digest signatures. The signed text is the upper-case hexadecimal
    // digest of the data under the hash type (THashRender), or, for hash
    // type -1, the data themselves (their hexadecimal form with the hex
    // flag). Sign: the signature length, 0 when nothing was written (no
    // room, no key), -1 when the envelope operation failed.
    static int Sign(const unsigned char* data, int len, unsigned char* out, int capacity, int type,
                    const unsigned char* privateKey, int hashType, bool hex);
    static bool Verify(const unsigned char* data, int len, const unsigned char* signature,
                       int signatureLength, int type, const unsigned char* publicKey, int hashType,
                       bool hex);
    static int SignWithPublicKey(const unsigned char* data, int len, unsigned char* out,
                                 int capacity, int type, const unsigned char* publicKey,
                                 int hashType, bool hex);
    static bool VerifyWithPrivateKey(const unsigned char* data, int len,
                                     const unsigned char* signature, int signatureLength, int type,
                                     const unsigned char* privateKey, int hashType, bool hex);
};
