#include "SessionManager/DataService_FW/ZxgFiles.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "SessionManager/appcore/FileUtil.h"

namespace {

constexpr std::size_t kMaxLineRead = 64;
constexpr std::size_t kMaxFieldText = kBlockFieldSize - 1;

// The length of at most nMax bytes of the text that ends on a whole GBK
// character.
std::size_t GbkCut(const char* pszText, std::size_t nMax) {
    std::size_t n = 0;
    for (std::size_t nLength = std::strlen(pszText); n < nLength;) {
        std::size_t nChar = static_cast<unsigned char>(pszText[n]) >= 0x81 && n + 1 < nLength ? 2 : 1;
        if (n + nChar > nMax) break;
        n += nChar;
    }
    return n;
}

}  // namespace

bool ReadFileBytes(const std::string& strPath, std::string& bytes) {
    std::ifstream in(strPath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

bool IsListFileName(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name == "blocknew.cfg") return true;
    return name.size() > 4 && strncasecmp(name.data() + name.size() - 4, ".blk", 4) == 0;
}

std::string ListFileCopyPath(const std::string& strPath) { return strPath + ".bak"; }

bool WriteUserFile(const std::string& strPath, const std::string& bytes) {
    if (IsListFileName(strPath)) WriteFileReplacing(ListFileCopyPath(strPath).c_str(), bytes.data(), bytes.size());
    return WriteFileReplacing(strPath.c_str(), bytes.data(), bytes.size());
}

void RemoveListFile(const std::string& strPath) {
    std::remove(ListFileCopyPath(strPath).c_str());
    std::remove(strPath.c_str());
}

std::string MakeZxgLine(const char* pszCode, int nSetcode) {
    return std::to_string(nSetcode) + (static_cast<unsigned>(nSetcode) >= 2 ? "#" : "") + (pszCode ? pszCode : "") +
           "\r\n";
}

bool ParseZxgLine(std::string_view line, ZxgItem& item) {
    line = line.substr(0, kMaxLineRead);
    if (line.empty()) return false;
    std::size_t nHash = line.find('#');
    std::size_t nSplit = nHash == std::string_view::npos ? 1 : nHash;
    item.setcode.assign(line.substr(0, nSplit));
    item.code.assign(nHash == std::string_view::npos ? line.substr(1) : line.substr(nHash + 1));
    return true;
}

std::vector<std::string_view> SplitZxgLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t nStart = 0;;) {
        std::size_t nEnd = text.find("\r\n", nStart);
        if (nEnd == std::string_view::npos) break;
        lines.push_back(text.substr(nStart, nEnd - nStart));
        nStart = nEnd + 2;
    }
    return lines;
}

std::vector<std::string> GroupFileNames(const std::string& strKey) {
    std::string upper = strKey, lower = strKey;
    for (std::size_t i = 0; i < strKey.size(); ++i) {
        auto ch = static_cast<unsigned char>(strKey[i]);
        upper[i] = static_cast<char>(std::toupper(ch));
        lower[i] = static_cast<char>(std::tolower(ch));
    }
    return {strKey + ".blk", upper + ".blk", lower + ".blk"};
}

int BlockRecordCount(const std::string& bytes) { return static_cast<int>(bytes.size() / kBlockRecordSize); }

std::string BlockRecordText(const std::string& bytes, int nIndex, std::size_t nOffset) {
    if (nIndex < 0 || nIndex >= BlockRecordCount(bytes)) return {};
    const char* pField = bytes.data() + nIndex * kBlockRecordSize + nOffset;
    return std::string(pField, strnlen(pField, kBlockFieldSize));
}

void SetBlockRecordText(std::string& bytes, int nIndex, std::size_t nOffset, const char* pszText) {
    if (nIndex < 0 || nIndex >= BlockRecordCount(bytes)) return;
    char* pField = bytes.data() + nIndex * kBlockRecordSize + nOffset;
    std::memset(pField, 0, kBlockFieldSize);
    if (pszText) std::memcpy(pField, pszText, GbkCut(pszText, kMaxFieldText));
}

std::string MakeBlockRecord(const char* pszName, const char* pszKey) {
    std::string record(kBlockRecordSize, '\0');
    SetBlockRecordText(record, 0, kBlockNameOffset, pszName);
    SetBlockRecordText(record, 0, kBlockKeyOffset, pszKey);
    return record;
}

int FindBlockRecord(const std::string& bytes, const char* pszKey) {
    for (int i = 0; pszKey && i < BlockRecordCount(bytes); ++i) {
        if (strcasecmp(BlockRecordKey(bytes, i).c_str(), pszKey) == 0) return i;
    }
    return -1;
}

bool IsReservedGroupKey(const char* pszKey) {
    for (const char* pszReserved : {"ZXG", "zjll", "JY_WDCC", "hqggzjll"}) {
        if (pszKey && strcasecmp(pszKey, pszReserved) == 0) return true;
    }
    return false;
}

bool IsUnsyncedGroupKey(const char* pszKey) {
    for (const char* pszName : {"zjll", "hqggzjll", "JY_WDCC"}) {
        if (strcasecmp(pszKey ? pszKey : "", pszName) == 0) return true;
    }
    return false;
}
