#include "skepsock/skepkeystore.h"

#include <cstring>

#include "security/blowfish.h"
#include "security/tpki.h"
#include "security/wipe.h"

namespace {

constexpr BYTE kPairMagic[4] = {'S', 'K', 'P', 'K'};
constexpr BYTE kCertMagic[4] = {'S', 'K', 'C', 'T'};
constexpr int kHead = 20;

void putStored32(std::vector<BYTE>& out, size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD getStored32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

}  // namespace

BOOL clibMakeKeyPair(int nKeyType, int nIndex, BYTE* pPublic, int* pnPublic, BYTE* pPrivate,
                     int* pnPrivate) {
    int publicSize = TPKI::GetKeySize(nKeyType, nIndex, true);
    int privateSize = TPKI::GetKeySize(nKeyType, nIndex, false);
    if (publicSize <= 0 || publicSize > kSkepPublicSlot || privateSize <= 0 ||
        privateSize > kSkepPrivateSlot) {
        return FALSE;
    }
    if (TPKI::GenerateKeyPair(pPublic, pPrivate, nKeyType, nIndex, false, false) != 0 ||
        !TPKI::CheckKeyPair(nKeyType, pPublic, pPrivate)) {
        return FALSE;
    }
    *pnPublic = publicSize;
    *pnPrivate = privateSize;
    return TRUE;
}

std::vector<BYTE> clibSealKeyPair(int nKeyType, int nIndex, const BYTE* pPublic, int nPublic,
                                  const BYTE* pPrivate, int nPrivate, const char* lpszKey) {
    size_t plain = kHead + static_cast<size_t>(nPublic) + static_cast<size_t>(nPrivate);
    std::vector<BYTE> record((plain + 7) / 8 * 8, 0);
    std::memcpy(record.data(), kPairMagic, 4);
    putStored32(record, 4, static_cast<DWORD>(nKeyType));
    putStored32(record, 8, static_cast<DWORD>(TPKI::GetKeyBits(nKeyType, nIndex)));
    putStored32(record, 12, static_cast<DWORD>(nPublic));
    putStored32(record, 16, static_cast<DWORD>(nPrivate));
    std::memcpy(record.data() + kHead, pPublic, static_cast<size_t>(nPublic));
    std::memcpy(record.data() + kHead + nPublic, pPrivate, static_cast<size_t>(nPrivate));
    BlowfishContext cipher;
    const char* key = lpszKey ? lpszKey : "";
    BlowfishInit(&cipher, key, static_cast<int>(std::strlen(key)));
    BlowfishEncryptBuffer(&cipher, record.data(), static_cast<std::uint32_t>(record.size()));
    security::Wipe(&cipher, sizeof(cipher));
    return record;
}

BOOL clibOpenKeyPair(const BYTE* pData, int nLength, int nKeyType, int nIndex, const char* lpszKey,
                     BYTE* pPublic, int* pnPublic, BYTE* pPrivate, int* pnPrivate) {
    if (!pData || nLength < kHead || nLength % 8 != 0) return FALSE;
    std::vector<BYTE> record(pData, pData + nLength);
    BlowfishContext cipher;
    const char* key = lpszKey ? lpszKey : "";
    BlowfishInit(&cipher, key, static_cast<int>(std::strlen(key)));
    BlowfishDecryptBuffer(&cipher, record.data(), static_cast<std::uint32_t>(record.size()));
    security::Wipe(&cipher, sizeof(cipher));
    const BYTE* p = record.data();
    DWORD publicSize = getStored32(p + 12);
    DWORD privateSize = getStored32(p + 16);
    bool ok = std::memcmp(p, kPairMagic, 4) == 0 &&
              getStored32(p + 4) == static_cast<DWORD>(nKeyType) &&
              getStored32(p + 8) == static_cast<DWORD>(TPKI::GetKeyBits(nKeyType, nIndex)) &&
              publicSize == static_cast<DWORD>(TPKI::GetKeySize(nKeyType, nIndex, true)) &&
              privateSize == static_cast<DWORD>(TPKI::GetKeySize(nKeyType, nIndex, false)) &&
              publicSize <= static_cast<DWORD>(kSkepPublicSlot) &&
              privateSize <= static_cast<DWORD>(kSkepPrivateSlot) &&
              kHead + publicSize + privateSize <= record.size();
    if (ok) {
        std::memcpy(pPublic, p + kHead, publicSize);
        std::memcpy(pPrivate, p + kHead + publicSize, privateSize);
        ok = TPKI::CheckKeyPair(nKeyType, pPublic, pPrivate);
    }
    security::Wipe(record.data(), record.size());
    if (!ok) return FALSE;
    *pnPublic = static_cast<int>(publicSize);
    *pnPrivate = static_cast<int>(privateSize);
    return TRUE;
}

BOOL clibParseCertificate(const BYTE* pData, int nLength, int* pnKeyType, int* pnHashType,
                          std::vector<BYTE>* pPublic) {
    if (!pData || nLength < 16 || std::memcmp(pData, kCertMagic, 4) != 0) return FALSE;
    DWORD size = getStored32(pData + 12);
    if (size == 0 || size > static_cast<DWORD>(kSkepPublicSlot) ||
        size != static_cast<DWORD>(nLength - 16)) {
        return FALSE;
    }
    *pnKeyType = static_cast<int>(getStored32(pData + 4));
    *pnHashType = static_cast<int>(getStored32(pData + 8));
    // The key readers take a record without its length and read as much as
    // the record names: a record shorter than that must not let them read
    // past it.
    pPublic->assign(pData + 16, pData + nLength);
    pPublic->resize(kSkepPublicSlot, 0);
    return TRUE;
}

std::vector<BYTE> clibMakeCertificate(int nKeyType, int nHashType, const BYTE* pPublic,
                                      int nPublic) {
    std::vector<BYTE> record(16 + static_cast<size_t>(nPublic), 0);
    std::memcpy(record.data(), kCertMagic, 4);
    putStored32(record, 4, static_cast<DWORD>(nKeyType));
    putStored32(record, 8, static_cast<DWORD>(nHashType));
    putStored32(record, 12, static_cast<DWORD>(nPublic));
    std::memcpy(record.data() + 16, pPublic, static_cast<size_t>(nPublic));
    return record;
}
