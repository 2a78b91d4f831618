// MAC addresses and URL texts.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vezeveza/check.h"
#include "vezeveza/encoding.h"
#include "vezeveza/netaddr.h"

namespace {

constexpr std::size_t kUrlCheckMax = 2047;
constexpr std::size_t kUrlMax = 2083;
constexpr const char* kSchemeMark = "://";

std::uint64_t macOf(const BYTE bytes[6]) {
    std::uint64_t mac = 0;
    std::memcpy(&mac, bytes, 6);
    return mac;
}

std::string trimBlanks(const char* text, std::size_t maxLength) {
    std::string s(text);
    if (s.size() > maxLength) s.resize(maxLength);
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Removes the scheme from the text and returns it, "http://" when absent.
std::string cutScheme(std::string& text) {
    std::size_t mark = text.find(kSchemeMark);
    if (mark == std::string::npos) return "http://";
    std::size_t end = mark + std::strlen(kSchemeMark);
    std::string scheme = lower(text.substr(0, end));
    text.erase(0, end);
    return scheme;
}

int defaultPort(const std::string& scheme) {
    if (scheme == "ftp://") return 21;
    if (scheme == "http://") return 80;
    if (scheme == "https://") return 443;
    return 1080;
}

TClibStr toStr(const std::string& s) { return TClibStr(s.data(), static_cast<int>(s.size())); }

}  // namespace

std::uint64_t clibStrToMac(const char* lpszText) {
    if (!lpszText) return 0;
    std::size_t length = std::strlen(lpszText);
    int step;
    if (length == 12) step = 2;
    else if (length == 17) step = 3;
    else return 0;
    BYTE bytes[6];
    for (int i = 0; i < 6; ++i) bytes[i] = static_cast<BYTE>(clibHexToUInt(lpszText + i * step, 2));
    return macOf(bytes);
}

char* clibMacToStr(std::uint64_t nMac, char* lpszBuffer, int nSize) {
    BYTE b[8];
    std::memcpy(b, &nMac, 8);
    clibSnprintf(lpszBuffer, nSize, "%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return lpszBuffer;
}

std::uint64_t clibMakeMacFromIPv4(DWORD dwIPv4, BYTE bySecond) {
    BYTE bytes[6] = {0xFF, bySecond};
    std::memcpy(bytes + 2, &dwIPv4, 4);
    return macOf(bytes);
}

std::uint64_t clibMakeRandomMac() {
    BYTE bytes[6] = {0xFF, 0xE0};
    for (int i = 2; i < 6; ++i) bytes[i] = static_cast<BYTE>(std::rand());
    return macOf(bytes);
}

BOOL clibIsUrl(const char* lpszText) {
    if (!lpszText) return FALSE;
    std::string text = trimBlanks(lpszText, kUrlCheckMax);
    for (const char* scheme : {"ftp://", "http://", "https://"})
        if (strncasecmp(text.c_str(), scheme, std::strlen(scheme)) == 0) return TRUE;
    return FALSE;
}

int clibGetUrlScheme(const char* lpszUrl, TClibStr& strScheme) {
    if (!lpszUrl) return -1;
    std::string text(lpszUrl);
    strScheme = cutScheme(text).c_str();
    return 0;
}

int clibParseUrl(const char* lpszUrl, TClibStr& strScheme, TClibStr& strHost, int& nPort,
                 TClibStr& strDirectory, TClibStr& strPath, TClibStr& strFile,
                 TClibStr& strFragment, int& nHasUser, TClibStr& strUser, TClibStr& strPassword) {
    if (!lpszUrl) return -1;
    std::string text = trimBlanks(lpszUrl, kUrlMax);
    std::string scheme = cutScheme(text);
    strScheme = scheme.c_str();

    std::size_t at = text.find('@');
    nHasUser = at != std::string::npos ? 1 : 0;
    strUser.Empty();
    strPassword.Empty();
    if (nHasUser) {
        std::string userInfo = text.substr(0, at);
        text.erase(0, at + 1);
        std::size_t colon = userInfo.find(':');
        strUser = toStr(userInfo.substr(0, colon));
        if (colon != std::string::npos) strPassword = toStr(userInfo.substr(colon + 1));
    }

    std::size_t slash = text.find('/');
    std::string host = text.substr(0, slash);
    text.erase(0, host.size());
    std::size_t colon = host.find(':');
    nPort = 0;
    if (colon != std::string::npos) {
        nPort = std::atoi(host.c_str() + colon + 1);
        host.resize(colon);
    }
    if (nPort == 0) nPort = defaultPort(scheme);
    strHost = toStr(host);

    std::size_t hash = text.find('#');
    std::string path = text.substr(0, hash);
    strFragment = hash == std::string::npos ? TClibStr() : toStr(text.substr(hash + 1));
    if (path.empty()) path.assign(1, '/');
    std::size_t lastSlash = path.rfind('/');
    strDirectory =
        toStr(lastSlash == std::string::npos ? std::string() : path.substr(0, lastSlash + 1));
    strFile = toStr(lastSlash == std::string::npos ? path : path.substr(lastSlash + 1));
    strPath = toStr(path);
    return 0;
}
