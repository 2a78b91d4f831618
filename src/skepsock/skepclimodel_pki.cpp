// The model's key store (sealed key pairs in the ini-file registry) and its
// certificates.
#include <dirent.h>
#include <strings.h>

#include <cctype>
#include <cstring>

#include "clibmiscadv/filebuf.h"
#include "security/tpki.h"
#include "skepsock/skepclimodel.h"
#include "skepsock/skepkeystore.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"

namespace {

std::string lowerCase(const char* lpszText) {
    std::string text = lpszText ? lpszText : "";
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

BOOL CSkepCliModel::LoadOrCreatePKIKey(int nKeyType, int nKeyBits, BYTE* pPublic, int* pnPublic,
                                       BYTE* pPrivate, int* pnPrivate) {
    if (!pPublic || !pPrivate || !pnPublic || !pnPrivate) return FALSE;
    int index = TPKI::GetKeyBitsIndex(nKeyType, nKeyBits);
    if (index < 0) return FALSE;
    CRegistry registry(HKEY_CURRENT_USER, m_strRegistryKey.c_str());
    char name[32];
    clibSnprintf(name, sizeof(name), "PKI-%d-%d", nKeyType, index);
    DWORD size = registry.GetBinarySize(name);
    if (size > 0) {
        std::vector<BYTE> sealed(size);
        if (registry.ReadBinary(name, sealed.data(), size) &&
            clibOpenKeyPair(sealed.data(), static_cast<int>(size), nKeyType, index,
                            m_strDefaultPeerKey.c_str(), pPublic, pnPublic, pPrivate, pnPrivate)) {
            return TRUE;
        }
    }
    if (!clibMakeKeyPair(nKeyType, index, pPublic, pnPublic, pPrivate, pnPrivate)) return FALSE;
    std::vector<BYTE> sealed = clibSealKeyPair(nKeyType, index, pPublic, *pnPublic, pPrivate,
                                               *pnPrivate, m_strDefaultPeerKey.c_str());
    registry.WriteBinary(name, sealed.data(), static_cast<DWORD>(sealed.size()));
    return TRUE;
}

int CSkepCliModel::LoadPfxFiles(const char* lpszFolder) {
    if (!lpszFolder) return 0;
    DIR* dir = opendir(*lpszFolder ? lpszFolder : ".");
    if (!dir) return 0;
    int loaded = 0;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() <= 4 || strcasecmp(name.c_str() + name.size() - 4, ".pfx") != 0) continue;
        std::string path = std::string(lpszFolder) + name;
        DWORD length = 0;
        BYTE* data = ReadFileToBuffer(path.c_str(), &length);
        CCertificate cert;
        if (data && clibParseCertificate(data, static_cast<int>(length), &cert.m_nType,
                                         &cert.m_nHashType, &cert.m_public)) {
            std::lock_guard<std::mutex> guard(m_certLock);
            m_certs[lowerCase(name.substr(0, name.size() - 4).c_str())] = std::move(cert);
            ++loaded;
        }
        clibFree(data);
    }
    closedir(dir);
    return loaded;
}

BOOL CSkepCliModel::VerifyByCertName(const char* lpszName, const BYTE* pData, int nLength,
                                     const BYTE* pSignature, int nSignatureLength) {
    CCertificate cert;
    {
        std::lock_guard<std::mutex> guard(m_certLock);
        auto found = m_certs.find(lowerCase(lpszName));
        if (found == m_certs.end()) return !pSignature || nSignatureLength <= 0;
        cert = found->second;
    }
    if (!pData || nLength < 0 || !pSignature || nSignatureLength <= 0) return FALSE;
    return TPKI::Verify(pData, nLength, pSignature, nSignatureLength, cert.m_nType,
                        cert.m_public.data(), cert.m_nHashType, false);
}
