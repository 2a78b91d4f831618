/*
 * Puts a set of block ciphers behind one object that picks the algorithm by number. SetCipherType
 * stores the number and drops the current cipher, SetKey builds the cipher for it, and the block
 * and buffer calls then work on that object. The order therefore matters: after a change of type
 * nothing can be encrypted until a key is set again. Block calls go through the common base class,
 * while buffer calls are cast back to the concrete class by the stored type. That cast relies on
 * type and cipher object changing together.
 */
#include "security/sessionrender.h"

#include <algorithm>
#include <cstring>

#include "security/t3des.h"
#include "security/tblowfis.h"
#include "security/tidea.h"
#include "security/trc2.h"
#include "security/trc5.h"
#include "security/trc6.h"
#include "security/tsm4.h"

namespace {

// Display names in GBK ("…加密算法", "SM4算法", "其它加密算法").
const char* const kSessionNames[11] = {
    "RC2\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "RC4\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "RC5\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "RC6\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "IDEA\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "D3DES\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "D2DES\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "DDES\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "DES\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "BLOWFIS\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8",
    "SM4\xCB\xE3\xB7\xA8",
};
const char kSessionOtherName[] = "\xC6\xE4\xCB\xFC\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8";

bool ValidSessionType(int type) { return type >= 0 && type <= 10; }

std::unique_ptr<TBlockTransformation> CreateCipher(int type, const void* key, int length) {
    switch (type) {
        case 0:
        // The clamp turns a length of 200 into 128 and a negative one into 0. The other classes
        // get the length as the caller gave it.
        case 1: return std::make_unique<TRC2>(key, std::clamp(length, 0, 128), 1024);
        case 2: return std::make_unique<TRC5>(key, length, 12);
        case 3: return std::make_unique<TRC6>(key, length, 20);
        case 4: return std::make_unique<TIDEA>(key, length);
        case 5: return std::make_unique<T3DES>(3, key, length);
        case 6: return std::make_unique<T3DES>(2, key, length);
        case 7: return std::make_unique<T3DES>(1, key, length);
        case 8: return std::make_unique<T3DES>(0, key, length);
        case 9: return std::make_unique<TBLOWFIS>(key, length);
        case 10: return std::make_unique<TSM4>(key, length);
        default: return nullptr;
    }
}

// Calls the buffer operation of the cipher's own class; the classes share no
// virtual buffer slot.
template <bool Encrypt>
int CallBuffer(int type, TBlockTransformation& c, void* in, std::uint32_t n, void* out,
               std::uint32_t cap) {
    // The generic lambda is compiled once for each cipher class, so the call binds to that class's
    // own EncryptBuffer or DecryptBuffer. The direction is settled at compile time.
    auto call = [&](auto& cipher) {
        if constexpr (Encrypt) {
            return cipher.EncryptBuffer(in, n, out, cap);
        } else {
            return cipher.DecryptBuffer(in, n, out, cap);
        }
    };
    // The casts are unchecked and hold because c was made by CreateCipher for this same type. The
    // default branch stands for types 5 to 8, as the callers have already turned away numbers
    // outside 0 to 10.
    switch (type) {
        case 0:
        case 1: return call(static_cast<TRC2&>(c));
        case 2: return call(static_cast<TRC5&>(c));
        case 3: return call(static_cast<TRC6&>(c));
        case 4: return call(static_cast<TIDEA&>(c));
        case 9: return call(static_cast<TBLOWFIS&>(c));
        case 10: return call(static_cast<TSM4&>(c));
        default: return call(static_cast<T3DES&>(c));
    }
}

}  // namespace

TSessionRender::TSessionRender() = default;

TSessionRender::~TSessionRender() = default;

bool TSessionRender::SetCipherType(int type) {
    // The old object has to go with its type: if it stayed, CallBuffer would cast it to the class
    // of the new number.
    m_cipher.reset();
    m_type = type;
    return true;
}

bool TSessionRender::SetKey(const void* key, int keyLength) {
    m_cipher.reset();
    // The key text never reads past the key: a binary session key need not
    // hold a zero byte.
    const auto* text = static_cast<const char*>(key);
    // One byte of the 129 is kept for the terminator. A keyLength of 16 gives a limit of 16, 500
    // gives 128, and zero or a negative value also gives 128.
    const std::size_t limit = keyLength > 0 ? std::min<std::size_t>(keyLength, sizeof m_keyText - 1)
                                            : sizeof m_keyText - 1;
    std::size_t n = 0;
    if (text && text[0]) n = strnlen(text, limit);
    // The empty literal gives memcpy a valid source when the key is null and n is 0.
    std::memcpy(m_keyText, text ? text : "", n);
    m_keyText[n] = '\0';
    // The key text has been replaced by this point, so GetKey returns the new text even when the
    // type is refused.
    if (!ValidSessionType(m_type)) return false;
    m_cipher = CreateCipher(m_type, key, key ? keyLength : 0);
    return true;
}

std::uint32_t TSessionRender::BlockSize() const {
    return ValidSessionType(m_type) && m_cipher ? m_cipher->BlockSize() : 0;
}

bool TSessionRender::EncryptBlock(const void* in, void* out) {
    // The stored type is tested as well as the pointer, since type 4 does have a cipher object but
    // is refused here.
    if (!ValidSessionType(m_type) || m_type == 4 || !m_cipher) return false;
    m_cipher->EncryptBlock(in, out);
    return true;
}

bool TSessionRender::DecryptBlock(const void* in, void* out) {
    if (!ValidSessionType(m_type) || m_type == 4 || !m_cipher) return false;
    m_cipher->DecryptBlock(in, out);
    return true;
}

int TSessionRender::EncryptBuffer(void* in, std::uint32_t inLength, void* out,
                                  std::uint32_t outCapacity) {
    // The type is tested before the cipher because a type out of range never has one, and would
    // otherwise give -1 instead of 0.
    if (!ValidSessionType(m_type)) return 0;
    if (!m_cipher) return -1;
    // With a null out the result overwrites in, so outCapacity then has to describe the room at
    // in.
    return CallBuffer<true>(m_type, *m_cipher, in, inLength, out ? out : in, outCapacity);
}

int TSessionRender::DecryptBuffer(void* in, std::uint32_t inLength, void* out,
                                  std::uint32_t outCapacity) {
    if (!ValidSessionType(m_type)) return 0;
    if (!m_cipher) return -1;
    return CallBuffer<false>(m_type, *m_cipher, in, inLength, out ? out : in, outCapacity);
}

const char* TSessionRender::GetCipherName() const {
    // SetCipherType accepts any number, so this test is what keeps the table index within its
    // eleven entries. No key is needed for the name.
    return ValidSessionType(m_type) ? kSessionNames[m_type] : kSessionOtherName;
}
