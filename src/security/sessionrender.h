// TSessionRender: the symmetric cipher front end. Its owner picks a cipher
// type by number, gives a key, and encrypts and decrypts message bodies in
// the cipher buffer form (cipherbuffer.h) without knowing the algorithm. The
// type numbers are part of the connection settings both ends share:
//
//   type  cipher     key use                                  block
//   0     TRC2       at most 128 key bytes, 1,024 effective    8
//                    bits
//   1     TRC2       the same as type 0 (named RC4)            8
//   2     TRC5       whole key, 12 rounds                      8
//   3     TRC6       whole key, 20 rounds                      16
//   4     TIDEA      first 16 key bytes                        8
//   5     T3DES      D3DES, key bytes read as a key text       24
//   6     T3DES      D2DES                                     16
//   7     T3DES      DDES                                      8
//   8     T3DES      DES                                       8
//   9     TBLOWFIS   key length cut to 16 bits                 8
//   10    TSM4       first 16 key bytes                        16
//
// One object per connection, used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>

class TBlockTransformation;

class TSessionRender {
public:
    // Type 0, empty key text, no cipher.
    TSessionRender();
    virtual ~TSessionRender();

    // Deletes the current cipher and stores the type (any value); the next
    // SetKey builds the cipher. Always true.
    bool SetCipherType(int type);
    // Deletes the current cipher, keeps a copy of at most 128 characters of
    // the key as key text (up to its first zero byte, and within keyLength
    // bytes when that is positive), and builds the cipher of the stored type from the
    // key bytes and length. False, with no cipher, for a type outside 0 to 10.
    // A null key counts as an empty one.
    bool SetKey(const void* key, int keyLength);
    int GetCipherType() const { return m_type; }
    const char* GetKey() const { return m_keyText; }
    // The cipher's block size; 0 without a cipher.
    std::uint32_t BlockSize() const;
    // One block through the cipher. False, leaving out untouched, for type 4
    // (IDEA works on buffers only), a type outside 0 to 10, or no cipher.
    bool EncryptBlock(const void* in, void* out);
    bool DecryptBlock(const void* in, void* out);
    // The cipher buffer of the stored type; a null out means in place. Returns
    // what the class returns (length written, plain length, 0 for an empty
    // input, -1 for a size mismatch), 0 for a type outside 0 to 10, and -1
    // when no key has been set since the type.
    int EncryptBuffer(void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);
    int DecryptBuffer(void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);
    // The display name of the stored type (GBK); "其它加密算法" outside 0 to 10.
    const char* GetCipherName() const;

private:
    int m_type = 0;
    char m_keyText[129] = {};
    std::unique_ptr<TBlockTransformation> m_cipher;
};
