#include "SessionManager/DataService_Util/UpgradeRecords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "SessionManager/quote/JsonRef.h"
#include "feature/ixcommon.h"
#include "litejson/json.h"
#include "vezeveza/number.h"
#include "vezeveza/sysutil.h"

namespace {

constexpr const char* kRecordsQueryName = "VersionAdm2:QueryUpgradeInfo";
constexpr int kKeptEntries = 30;

void PutLE16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void PutLE32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t GetLE32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

std::string Cut(const char* pszText, std::size_t nMax) {
    std::string text = pszText ? pszText : "";
    if (text.size() > nMax) text.resize(nMax);
    return text;
}

bool IsZipName(const char* pszName) { return std::strstr(pszName, ".zip") || std::strstr(pszName, ".ZIP"); }

}  // namespace

void BuildChunkRequest(const char* pszReqName, const char* pszFile, std::uint32_t dwOffset, std::uint16_t wLength,
                       const UpgradeHash& hash, unsigned char out[UPGRADE_CHUNK_REQUEST_SIZE]) {
    std::memset(out, 0, UPGRADE_CHUNK_REQUEST_SIZE);
    const std::string name = Cut(pszReqName, 15);
    const std::string file = Cut(pszFile, 31);
    std::memcpy(out, name.data(), name.size());
    std::memcpy(out + 16, file.data(), file.size());
    PutLE32(out + 48, dwOffset);
    PutLE16(out + 52, wLength);
    PutLE32(out + 54, hash.m_dwSize);
    std::memcpy(out + 58, hash.m_digest, sizeof hash.m_digest);
}

bool ParseChunkAnswer(const char* pBody, int nLength, UpgradeChunk* pChunk) {
    if (!pBody || !pChunk || nLength < UPGRADE_CHUNK_HEAD_SIZE) return false;
    const std::uint32_t n = static_cast<unsigned char>(pBody[20]) | (static_cast<unsigned char>(pBody[21]) << 8);
    if (n > static_cast<std::uint32_t>(nLength - UPGRADE_CHUNK_HEAD_SIZE)) return false;
    pChunk->hash.m_dwSize = GetLE32(pBody);
    std::memcpy(pChunk->hash.m_digest, pBody + 4, sizeof pChunk->hash.m_digest);
    pChunk->nLength = n;
    pChunk->pData = pBody + UPGRADE_CHUNK_HEAD_SIZE;
    return true;
}

bool ReadUpgradeQueryAnswer(const char* pBody, int nLength, int* pnReturn, std::string* pMessage,
                            std::vector<UpgradeQueryRow>* pRows) {
    pRows->clear();
    pMessage->clear();
    *pnReturn = -1;
    if (!pBody || nLength <= 0) return false;
    std::vector<char> text(pBody, pBody + nLength);
    text.push_back('\0');
    CIXCommon answer(nullptr, nullptr);
    if (!answer.CreateStructToNodeRead(kRecordsQueryName, text.data(), static_cast<DWORD>(nLength))) return false;
    *pnReturn = answer.GetReturnNo();
    char szMessage[128] = {};
    answer.GetErrmsg(szMessage, sizeof szMessage);
    *pMessage = szMessage;
    if (*pnReturn != 0) return true;

    const DWORD nRows = answer.GetLineCount();
    for (DWORD i = 1; i <= nRows; ++i) {
        if (!answer.MoveToLine(i)) break;
        UpgradeQueryRow row{};
        UpgradePkgInfo& pkg = row.pkg;
        auto text = [&answer](const char* pszKey, char* pBuffer, WORD wSize) {
            if (!answer.GetItemValueFromKey(pszKey, pBuffer, wSize)) *pBuffer = '\0';
        };
        pkg.PKGType = answer.GetItemLongValueFromKey("PKGType");
        text("PKGName", pkg.PKGName, sizeof pkg.PKGName);
        text("PKGFileName", pkg.PKGFileName, sizeof pkg.PKGFileName);
        text("PKGMD5", pkg.PKGMD5, sizeof pkg.PKGMD5);
        text("UnZipPath", pkg.UnZipPath, sizeof pkg.UnZipPath);
        pkg.PKGSize = answer.GetItemLongValueFromKey("PKGSize");
        pkg.UpType = answer.GetItemLongValueFromKey("UpType");
        char szVersion[129] = {};
        text("LastestVersion", szVersion, sizeof szVersion);
        pkg.LastestVersion = clibStrToUInt(szVersion);
        row.nVersionST = answer.GetItemLongValueFromKey("VersionST");
        pkg.URLType = answer.GetItemLongValueFromKey("URLType");
        char szUnZip[17] = {};
        text("UNZip", szUnZip, sizeof szUnZip);
        pkg.UNZip = *szUnZip ? std::atoi(szUnZip) : 1;
        pRows->push_back(row);
    }
    return true;
}

bool ReadUpgradeJson(const char* pszText, const char* pszDevice, std::vector<UpgradeJsonModule>* pModules) {
    pModules->clear();
    CJsonRef root(JsonParseText(pszText ? pszText : "", 936, 936));
    if (root.Type() != JT_OBJECT) return false;
    CJsonRef modules = root.Member(pszDevice ? pszDevice : "").Member("SubMM");
    if (modules.Type() != JT_OBJECT) return true;
    POSITION pos = JsonVariantGetFirstPos(modules.Get());
    while (pos) {
        CJsonRef module(JsonVariantGetNext(modules.Get(), &pos));
        if (!module.Get()) break;
        UpgradeJsonModule m;
        m.strName = Cut(JsonVariantGetName(module.Get()), 31);
        m.strMD5 = Cut(module.Member("MD5").Text(), 63);
        m.strFileName = Cut(module.Member("FName").Text(), 511);
        m.strUnZipPath = Cut(module.Member("UnZipPath").Text(), 127);
        m.nUpType = module.MemberInt("UPType");
        pModules->push_back(std::move(m));
    }
    return true;
}

bool PruneUpgradeSection(std::string* pText) {
    CJsonRef root(JsonParseText(pText->c_str(), 936, 936));
    CJsonRef section = root.Member("Upgrade");
    if (section.Type() != JT_OBJECT || section.Count() < kKeptEntries + 1) return false;
    struct Entry {
        CJsonRef node;
        int nTime;
        int nIndex;
    };
    std::vector<Entry> entries;
    POSITION pos = JsonVariantGetFirstPos(section.Get());
    for (int i = 0; pos; ++i) {
        CJsonRef entry(JsonVariantGetNext(section.Get(), &pos));
        if (!entry.Get()) break;
        if (IsZipName(JsonVariantGetName(entry.Get())) &&
            entry.MemberInt("FileLen") == entry.MemberInt("AlreadyDownLen"))
            continue;
        int nTime = entry.MemberInt("DownCPLTime");
        entries.push_back({std::move(entry), nTime, i});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.nTime != b.nTime ? a.nTime > b.nTime : a.nIndex > b.nIndex;
    });
    if (entries.size() > static_cast<std::size_t>(kKeptEntries)) entries.resize(kKeptEntries);

    JsonVariant* hKept = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    for (const Entry& entry : entries) {
        JsonVariant* hCopy = JsonVariantClone(entry.node.Get());
        JsonVariantSetByName(hKept, JsonVariantGetName(entry.node.Get()), hCopy);
        JsonVariantRelease(hCopy);
    }
    root.SetMember("Upgrade", hKept);
    TClibStr strText;
    JsonVariantToString(root.Get(), FALSE, strText);
    pText->assign(strText.Str(), static_cast<std::size_t>(strText.GetLength()));
    return true;
}

std::string UpgradeLocalFileName(const char* pszServerName) {
    char szTitle[MAX_PATH] = {};
    char szExt[MAX_PATH] = {};
    clibGetFileTitle(pszServerName ? pszServerName : "", szTitle, sizeof szTitle);
    clibGetFileExt(pszServerName ? pszServerName : "", szExt, sizeof szExt);
    std::string name = std::string(szTitle) + "." + szExt;
    if (name == "." || name == ".." || name.size() >= MAX_PATH) return {};
    return name;
}

bool ResolveInstallFolder(const char* pszHome, const char* pszUnZipPath, std::string* pFolder) {
    namespace fs = std::filesystem;
    const std::string path = pszUnZipPath ? pszUnZipPath : "";
    if (!pszHome || !*pszHome || (!path.empty() && path[0] == '/') || path.find('\\') != std::string::npos ||
        path.find("..") != std::string::npos)
        return false;
    std::string folder = pszHome;
    if (folder.back() != '/') folder += '/';
    folder += path;
    if (folder.back() != '/') folder += '/';
    std::error_code ec;
    const fs::path home = fs::weakly_canonical(fs::path(pszHome), ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(fs::path(folder), ec);
    if (ec) return false;
    const fs::path relative = target.lexically_relative(home);
    if (relative.empty() || *relative.begin() == "..") return false;
    *pFolder = folder;
    return true;
}
