#include "taapi/src/tauid.h"

#include <cstdio>
#include <cstring>

#include "security/blowfish.h"
#include "security/randpool.h"

namespace {

constexpr int kUidDigits = 32;

bool IsUid(const char* p) {
    if (std::strlen(p) != kUidDigits) return false;
    for (int i = 0; i < kUidDigits; ++i) {
        const char c = p[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string ReadFileText(const std::string& strPath) {
    std::string text;
    if (std::FILE* f = std::fopen(strPath.c_str(), "rb")) {
        char buffer[512];
        const size_t n = std::fread(buffer, 1, sizeof(buffer), f);
        text.assign(buffer, n);
        std::fclose(f);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

void WriteFileText(const std::string& strPath, const char* pszText) {
    const std::string strTemp = strPath + ".tmp";
    std::FILE* f = std::fopen(strTemp.c_str(), "wb");
    if (!f) return;
    const size_t n = std::strlen(pszText);
    const bool bWritten = std::fwrite(pszText, 1, n, f) == n;
    if (std::fclose(f) == 0 && bWritten) {
        std::rename(strTemp.c_str(), strPath.c_str());
    } else {
        std::remove(strTemp.c_str());
    }
}

}  // namespace

std::string TALoadMachineUid(const char* pszFolder, const char* pszKey) {
    std::string strPath = pszFolder ? pszFolder : "";
    if (!strPath.empty() && strPath.back() != '/') strPath += '/';
    strPath += "system.uid";
    const char* pszUidKey = pszKey ? pszKey : "";

    const std::string strStored = ReadFileText(strPath);
    char szPlain[256] = {};
    if (!strStored.empty() &&
        BlowfishDecryptTextWithKey(strStored.c_str(), szPlain, sizeof(szPlain), pszUidKey) &&
        IsUid(szPlain)) {
        return szPlain;
    }

    RandPool pool{};
    unsigned char raw[kUidDigits / 2];
    if (RandPoolBytes(raw, sizeof(raw), &pool) != 1) return std::string();
    char szUid[kUidDigits + 1];
    for (int i = 0; i < kUidDigits / 2; ++i) std::snprintf(szUid + 2 * i, 3, "%02x", raw[i]);
    char szCipher[256];
    if (BlowfishEncryptTextWithKey(szUid, szCipher, sizeof(szCipher), pszUidKey)) {
        WriteFileText(strPath, szCipher);
    }
    return szUid;
}
