#include "SessionManager/resource/FileSecurityMag.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "SessionManager/LocalCfg.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/FileUtil.h"
#include "SessionManager/quote/JsonRef.h"
#include "archive/unzipfileex.h"
#include "litejson/json.h"
#include "security/blowfish.h"
#include "vezeveza/sysutil.h"

namespace {

constexpr std::size_t kMaxEntries = 15;
constexpr std::size_t kListChars = 511;
constexpr std::size_t kRuleChars = 259;
constexpr std::size_t kMaxKeyLength = 32767;

// The text split at the separator, each part cut of trailing blanks and tabs.
std::vector<std::string> Split(const std::string& text, char chSep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(chSep, start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        part.erase(part.find_last_not_of(" \t") + 1);
        parts.push_back(part);
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A list of folders: its first 15 entries.
std::vector<std::string> SplitList(const char* pszList) {
    std::string text = std::string(Safe(pszList)).substr(0, kListChars);
    std::vector<std::string> parts = Split(text, ',');
    if (parts.size() > kMaxEntries) parts.resize(kMaxEntries);
    return parts;
}

bool HasPrefix(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// True when a name stays inside its folder: no ".." component, not absolute.
bool StaysInside(const std::string& name) {
    if (!name.empty() && name[0] == '/') return false;
    for (const std::string& part : Split(name, '/')) {
        if (part == "..") return false;
    }
    return true;
}

// Reads the open entry into the buffer, at most nSize bytes, and closes it;
// returns the bytes read, or -1 when the entry is damaged or shorter than
// its header says.
int ReadEntry(CUnzipFileEx& package, char* pBuffer, int nSize) {
    int nRead = 0;
    bool bDamaged = false;
    while (nRead < nSize) {
        int n = package.ReadCurrentFile(pBuffer + nRead, static_cast<unsigned>(nSize - nRead));
        if (n < 0) bDamaged = true;
        if (n <= 0) break;
        nRead += n;
    }
    const bool bWhole = static_cast<std::uint64_t>(nRead) >= package.GetCurrentFileSize();
    if (!package.CloseCurrentFile() || bDamaged) return -1;
    // Every read gave bytes until the buffer was full, or the entry ended.
    if (nRead < nSize && !bWhole) return -1;
    return nRead;
}

}  // namespace

CFileSecurityMag::CFileSecurityMag() { InitCriticalSection(TRUE, &m_lock); }

CFileSecurityMag::~CFileSecurityMag() {
    {
        CAutoLock lock(&m_lock);
        m_rules.clear();
        for (auto& [path, package] : m_packages) package->Close();
        m_packages.clear();
    }
    DeleteCriticalSection(&m_lock);
}

std::string CFileSecurityMag::NormalizePath(const char* pszPath) {
    TClibStr path(Safe(pszPath));
    path.Replace("\\/", "/");
    path.Replace("\\\\", "/");
    path.Replace("\\", "/");
    // One pass leaves "/./" of "/././" and "//" of "///": repeated until
    // none is left.
    while (path.Replace("/./", "/") > 0) {
    }
    while (path.Replace("//", "/") > 0) {
    }
    std::string text = path.Str();
    std::size_t hash = text.find('#');
    if (hash != std::string::npos) text.resize(hash);
    return text;
}

void CFileSecurityMag::Init(const char* pszHome, const char* pszSecurityList, const char* pszPackageList,
                            const char* pszKey, const char* pszExtra) {
    FWLOG(XLOG_INFO, "CFileSecurityMag::Init(%s,%s)", Safe(pszSecurityList), Safe(pszPackageList));
    std::string key = pszKey && *pszKey ? pszKey : LocalCfgGetDaxKey().Str();
    if (key.size() > kMaxKeyLength) key.resize(kMaxKeyLength);
    CAutoLock lock(&m_lock);
    m_strKey = key;
    m_pCipher = std::make_unique<BlowfishContext>();
    BlowfishInit(m_pCipher.get(), m_strKey.data(), static_cast<int>(m_strKey.size()));
    m_strHome = NormalizePath(pszHome);
    while (!m_strHome.empty() && m_strHome.back() == '/') m_strHome.pop_back();
    m_securityFolders = SplitList(pszSecurityList);
    m_packageFolders = SplitList(pszPackageList);
    if (pszExtra && *pszExtra) m_strExtra = std::string(pszExtra).substr(0, 2049);
}

bool CFileSecurityMag::ResolvePath(const std::string& strPath, std::string* pRelative) const {
    std::string home = m_strHome + "/";
    if (m_strHome.empty() || !HasPrefix(strPath, home)) return false;
    std::string relative = strPath.substr(home.size());
    if (relative.find("..") == std::string::npos) {
        *pRelative = relative;
        return true;
    }
    // Rebuilt from the last component backwards: each ".." drops the
    // component before it; those that would climb above the home folder
    // are dropped themselves.
    std::vector<std::string> parts = Split(relative, '/');
    std::string rebuilt;
    int nDrop = 0;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (*it == "..") {
            ++nDrop;
        } else if (nDrop > 0) {
            --nDrop;
        } else {
            rebuilt = rebuilt.empty() ? *it : *it + "/" + rebuilt;
        }
    }
    *pRelative = rebuilt;
    return true;
}

const std::string* CFileSecurityMag::FindPrefix(const std::vector<std::string>& list, const std::string& strRelative) {
    FWLOG(XLOG_INFO, "strNoHomePath (%s)", strRelative.c_str());
    for (const std::string& entry : list) {
        if (!entry.empty() && HasPrefix(strRelative, entry)) return &entry;
    }
    return nullptr;
}

bool CFileSecurityMag::FindZipPackage(const std::string& strRelative, std::string* pPackage,
                                      std::string* pFolder) const {
    if (!FindPrefix(m_packageFolders, strRelative)) return false;
    std::vector<std::string> parts = Split(strRelative, '/');
    if (parts.size() < 2 || parts.size() > kMaxEntries) return false;
    for (std::size_t i = parts.size() - 1; i-- > 0;) {
        std::string folder = m_strHome + "/";
        for (std::size_t k = 0; k <= i; ++k) folder += parts[k] + "/";
        std::string candidate;
        std::string setting = folder + "loadsetting.json";
        if (FileExists(setting.c_str())) {
            CJson json;
            std::string name;
            if (json.LoadFromFile(setting.c_str(), 936, 936)) {
                JsonVariantAddRef(json.m_hRoot);
                name = CJsonRef(json.m_hRoot).MemberText("CurUseName").Str();
            }
            if (!StaysInside(name)) {
                FWLOG(XLOG_WARN, "CurUseName无效(%s)", name.c_str());
                continue;
            }
            candidate = folder + name;
        } else {
            candidate = folder + parts[i] + ".zip";
        }
        if (FileExists(candidate.c_str())) {
            FWLOG(XLOG_INFO, "最终使用文件(%s,%s)", folder.c_str(), candidate.c_str());
            *pPackage = candidate;
            *pFolder = folder;
            return true;
        }
    }
    return false;
}

int CFileSecurityMag::LoadFile(const char* pszPath, char* pBuffer, int nSize) {
    if (!pBuffer || nSize < 0) nSize = 0;
    CAutoLock lock(&m_lock);
    std::string relative;
    if (!ResolvePath(NormalizePath(pszPath), &relative)) {
        FWLOG(XLOG_WARN, "路径不在主目录下(%s)", Safe(pszPath));
        return -1;
    }
    std::string package, folder;
    if (FindZipPackage(relative, &package, &folder))
        return LoadFromPackage(m_strHome + "/" + relative, package, folder, pBuffer, nSize);
    if (const std::string* pEntry = FindPrefix(m_securityFolders, relative))
        return LoadFromFolder(relative, *pEntry, pBuffer, nSize);
    return -1;
}

int CFileSecurityMag::LoadFromPackage(const std::string& strPath, const std::string& strPackage,
                                      const std::string& strFolder, char* pBuffer, int nSize) {
    auto found = m_packages.find(strPackage);
    if (found == m_packages.end()) {
        FWLOG(XLOG_INFO, "加载zip文件(%s)", strPackage.c_str());
        auto reader = std::make_unique<CUnzipFileEx>();
        if (!reader->Open(strPackage.c_str(), false)) return -1;
        if (std::unique_ptr<CRuleList> rules = LoadPackageRule(*reader)) m_rules[strPackage] = std::move(rules);
        found = m_packages.emplace(strPackage, std::move(reader)).first;
    }
    auto rules = m_rules.find(strPackage);
    const CRuleList* pRules = rules == m_rules.end() ? nullptr : rules->second.get();
    FWLOG(XLOG_INFO, "查找文件(%s)", strPackage.c_str());

    CUnzipFileEx& reader = *found->second;
    std::string entry = strPath.substr(strFolder.size());
    if (!reader.LocateFile(entry.c_str()) || !reader.OpenCurrentFile()) return -1;
    std::uint64_t nEntrySize = reader.GetCurrentFileSize();
    int nRead = ReadEntry(reader, pBuffer, nSize);
    if (nRead < 0) return -1;
    if (nEntrySize > static_cast<std::uint64_t>(nSize))
        return static_cast<int>(std::min<std::uint64_t>(nEntrySize, 0x7FFFFFFF));
    if (!pRules || !MatchDecryptRule(*pRules, entry.c_str())) return nRead;
    FWLOG(XLOG_INFO, "解密文件(%s)", entry.c_str());
    DecryptData(pBuffer, nRead);
    return static_cast<int>(nEntrySize);
}

int CFileSecurityMag::LoadFromFolder(const std::string& strRelative, const std::string& strEntry, char* pBuffer,
                                     int nSize) {
    std::string path = m_strHome + "/" + strRelative;
    TArray<BYTE> data(0);
    if (!ReadWholeFile(data, path.c_str())) return 0;
    int nFileSize = data.m_nSize;
    int nCopy = std::min(nFileSize, nSize);
    if (nCopy > 0) std::memcpy(pBuffer, data.m_pData, static_cast<std::size_t>(nCopy));
    if (nFileSize > nSize) return nFileSize;

    auto found = m_rules.find(strEntry);
    if (found == m_rules.end()) {
        std::string manifest = m_strHome + "/" + strEntry + "/manifest.json";
        TArray<BYTE> text(0);
        if (ReadWholeFile(text, manifest.c_str())) {
            std::string manifestText(reinterpret_cast<const char*>(text.m_pData),
                                     static_cast<std::size_t>(text.m_nSize));
            if (std::unique_ptr<CRuleList> rules = LoadDecryptRule(manifestText.c_str()))
                found = m_rules.emplace(strEntry, std::move(rules)).first;
        }
    }
    std::string name = strRelative.substr(strEntry.size());
    if (found != m_rules.end() && MatchDecryptRule(*found->second, name.c_str())) {
        FWLOG(XLOG_INFO, "解密文件(%s)", name.c_str());
        DecryptData(pBuffer, nFileSize);
    }
    return nFileSize;
}

std::unique_ptr<CFileSecurityMag::CRuleList> CFileSecurityMag::LoadPackageRule(CUnzipFileEx& package) {
    if (!package.LocateFile("manifest.json") || !package.OpenCurrentFile()) return nullptr;
    std::uint64_t nSize = package.GetCurrentFileSize();
    if (nSize > 0x7FFFFFFE) {
        package.CloseCurrentFile();
        return nullptr;
    }
    std::vector<char> text(static_cast<std::size_t>(nSize) + 1, '\0');
    if (ReadEntry(package, text.data(), static_cast<int>(nSize)) < 0) return nullptr;
    return LoadDecryptRule(text.data());
}

std::unique_ptr<CFileSecurityMag::CRuleList> CFileSecurityMag::LoadDecryptRule(const char* pszManifest) {
    CJsonRef root(JsonParseText(Safe(pszManifest), 936, 936));
    if (root.Type() == JT_NULL) return nullptr;
    std::string text = root.Member("Public").MemberText("DecryptRule").Str();
    if (text.empty()) return nullptr;
    auto list = std::make_unique<CRuleList>();
    list->strText = text.substr(0, kRuleChars);
    list->rules = Split(list->strText, ',');
    list->nCount = list->rules.size() > kMaxEntries ? -1 : static_cast<int>(list->rules.size());
    return list;
}

bool CFileSecurityMag::MatchDecryptRule(const CRuleList& list, const char* pszName) {
    std::string name = Safe(pszName);
    for (int i = 0; i < list.nCount; ++i) {
        const std::string& rule = list.rules[static_cast<std::size_t>(i)];
        std::size_t star = rule.find('*');
        std::string prefix = rule.substr(0, star);
        if (!prefix.empty() && !HasPrefix(name, prefix)) continue;
        if (star == std::string::npos) return true;
        std::size_t second = rule.find('*', star + 1);
        std::string ext = rule.substr(star + 1, second == std::string::npos ? std::string::npos : second - star - 1);
        if (ext.empty()) return true;
        char szExt[8];
        clibGetFileExt(name.c_str(), szExt, sizeof szExt);
        if (strcasecmp(szExt, ext.c_str() + 1) == 0) return true;
    }
    return false;
}

int CFileSecurityMag::DecryptData(char* pBuffer, int nSize) {
    if (m_pCipher && nSize >= 8)
        BlowfishDecryptBuffer(m_pCipher.get(), pBuffer, static_cast<std::uint32_t>(nSize / 8 * 8));
    return nSize;
}
