// CSelfStockDS: the item options over the group files.
#include <strings.h>

#include <cstdlib>
#include <set>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"

using namespace kiv::mobile;

namespace {

constexpr std::size_t kMaxListBytes = 6500;
constexpr std::size_t kMaxRecentBytes = 500;

// The arguments of the options on one security: key, code, set code.
struct ItemArgs {
    const char* pszKey;
    const char* pszCode;
    int nSetcode;
};

ItemArgs ReadItemArgs(va_list args) {
    const char* pszKey = Safe(va_arg(args, const char*));
    const char* pszCode = Safe(va_arg(args, const char*));
    return {pszKey, pszCode, static_cast<int>(va_arg(args, unsigned))};
}

bool IsRecentList(const char* pszKey) { return strcasecmp(pszKey, "zjll") == 0 || strcasecmp(pszKey, "hqggzjll") == 0; }

// Drops whole oldest lines until the list holds at most 500 bytes; the
// newest line always stays.
void TrimRecentList(std::string& bytes) {
    while (bytes.size() > kMaxRecentBytes) {
        std::size_t nEnd = bytes.size();
        if (nEnd >= 2 && bytes.compare(nEnd - 2, 2, "\r\n") == 0) nEnd -= 2;
        std::size_t nCut = nEnd < 2 ? std::string::npos : bytes.rfind("\r\n", nEnd - 2);
        if (nCut == std::string::npos) break;
        bytes.resize(nCut + 2);
    }
}

// The content of a [[setcode, code]...] text; pairs without a code are
// skipped.
std::string ListContent(const CJsonRef& pairs) {
    std::string content;
    for (int i = 0; i < pairs.Count(); ++i) {
        CJsonRef pair = pairs.At(i);
        std::string setcode = pair.At(0).Text();
        std::string code = pair.At(1).Text();
        if (code.empty()) continue;
        content += setcode;
        if (static_cast<unsigned>(std::atoi(setcode.c_str())) >= 2) content += '#';
        content += code + "\r\n";
    }
    return content;
}

void AppendString(JsonVariant* hArray, const std::string& text) {
    JsonVariant* hText = JsonVariantCreateChild(hArray, nullptr, JT_STRING);
    JsonVariantSetString(hText, text.c_str());
    JsonVariantRelease(hText);
}

void CopyItemOut(const std::string& text, char* pszOut, int nSize) {
    if (pszOut && nSize > 0) clibSnprintf(pszOut, nSize, "%s", text.c_str());
}

}  // namespace

int CSelfStockDS::AddZXG(va_list args) {
    auto [pszKey, pszCode, nSetcode] = ReadItemArgs(args);
    FWLOG(XLOG_INFO, "添加自选股(GruopName=%s,StockCode=%s)", pszKey, pszCode);
    std::string path;
    if (!GroupFilePath(pszKey, path)) return -1;
    std::string line = MakeZxgLine(pszCode, nSetcode);
    {
        CAutoLock lock(&m_lock);
        std::string bytes = LoadFile(path);
        if (ContainsItem(bytes, line)) return 0;
        if (bytes.size() > kMaxListBytes) return 1;
        const std::string before = bytes;
        bytes.insert(0, line);
        if (IsRecentList(pszKey)) TrimRecentList(bytes);
        SaveFile(path, bytes);
        NoteListEdit(pszKey, before, bytes);
    }
    ReportListChange(pszKey);
    return 0;
}

int CSelfStockDS::AddZxgArr(va_list args) {
    const char* pszKey = Safe(va_arg(args, const char*));
    const char* pszJson = Safe(va_arg(args, const char*));
    FWLOG(XLOG_INFO, "批量添加自选股(GruopName=%s,StockList=%s)", pszKey, pszJson);
    std::string path;
    if (!GroupFilePath(pszKey, path)) return -1;
    CJsonRef pairs(JsonParseText(pszJson, 936, 936));
    {
        CAutoLock lock(&m_lock);
        std::string bytes = LoadFile(path);
        std::string added;
        for (int i = 0; pairs.Type() == JT_ARRAY && i < pairs.Count(); ++i) {
            CJsonRef pair = pairs.At(i);
            std::string code = pair.At(1).Text();
            if (code.empty()) continue;
            std::string line = MakeZxgLine(code.c_str(), pair.At(0).Int());
            if (line.size() <= 1 || ContainsItem(bytes, line)) continue;
            added += line;
            if (added.size() > kMaxListBytes) return 1;
        }
        if (added.empty()) return 0;
        SaveFile(path, added + bytes);
        NoteListEdit(pszKey, bytes, added + bytes);
    }
    ReportListChange(pszKey);
    return 0;
}

int CSelfStockDS::DelZXG(va_list args) {
    auto [pszKey, pszCode, nSetcode] = ReadItemArgs(args);
    FWLOG(XLOG_INFO, "删除自选股(GruopName=%s,StockCode=%s)", pszKey, pszCode);
    std::string path;
    if (!GroupFilePath(pszKey, path)) return 0;
    std::string line = MakeZxgLine(pszCode, nSetcode);
    {
        CAutoLock lock(&m_lock);
        std::string bytes = LoadFile(path);
        std::size_t nPos = 0;
        if (bytes.compare(0, line.size(), line) != 0) {
            nPos = bytes.find("\r\n" + line);
            if (nPos == std::string::npos) return 0;
            nPos += 2;
        }
        const std::string before = bytes;
        bytes.erase(nPos, line.size());
        SaveFile(path, bytes);
        NoteListEdit(pszKey, before, bytes);
    }
    ReportListChange(pszKey);
    return 0;
}

int CSelfStockDS::DelAllZXG(va_list args) {
    const char* pszKey = Safe(va_arg(args, const char*));
    int nReport = va_arg(args, int);
    FWLOG(XLOG_INFO, "删除所有自选股(GruopName=%s)", pszKey);
    std::string path;
    if (!GroupFilePath(pszKey, path)) return 0;
    {
        CAutoLock lock(&m_lock);
        const std::string before = LoadFile(path);
        if (before.empty()) return 0;
        SaveFile(path, std::string());
        if (nReport == 1) NoteListEdit(pszKey, before, std::string());
    }
    if (nReport == 1) ReportListChange(pszKey);
    return 0;
}

int CSelfStockDS::ExistZXG(va_list args) {
    auto [pszKey, pszCode, nSetcode] = ReadItemArgs(args);
    FWLOG(XLOG_INFO, "自选股是否存在(GruopName=%s,StockCode=%s)", pszKey, pszCode);
    std::string path;
    if (!GroupFilePath(pszKey, path)) return 0;
    return ContainsItem(LoadFile(path), MakeZxgLine(pszCode, nSetcode)) ? 1 : 0;
}

int CSelfStockDS::GetAllZXG(va_list args) {
    const char* pszKey = Safe(va_arg(args, const char*));
    char* pszOut = va_arg(args, char*);
    int nSize = va_arg(args, int);
    std::string path;
    if (!GroupFilePath(pszKey, path)) return 1;
    std::string text;
    bool bRepeats = false;
    bool bWritten = false;
    {
        CAutoLock lock(&m_lock);
        std::string bytes = LoadFile(path);
        if (bytes.empty()) return 1;
        CJsonRef items(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
        std::set<std::string_view> seen;
        ZxgItem item;
        for (std::string_view line : SplitZxgLines(bytes)) {
            if (!ParseZxgLine(line, item)) continue;
            if (!seen.insert(line).second) {
                bRepeats = true;
                continue;
            }
            CJsonRef pair(JsonVariantCreateChild(items.Get(), nullptr, JT_ARRAY));
            AppendString(pair.Get(), item.setcode);
            AppendString(pair.Get(), item.code);
        }
        text = items.Text();
        CopyItemOut(text, pszOut, nSize);
        FWLOG(XLOG_INFO, "获取所有(GruopName=%s,ZXGList=%s)", pszKey, text.c_str());
        if (bRepeats) {
            FWLOG(XLOG_INFO, "获取自选股时有重复数据,重新设置(GruopName=%s,ZXGList=%s)", pszKey, text.c_str());
            bWritten = RewriteList(pszKey, path, text.c_str());
        }
    }
    if (bWritten) ReportListChange(pszKey);
    return 0;
}

int CSelfStockDS::GetGroupItemNum(va_list args) {
    const char* pszKey = Safe(va_arg(args, const char*));
    const char* pszJson = Safe(va_arg(args, const char*));
    int* pnCount = va_arg(args, int*);
    int nCount = 0;
    std::string path;
    if (GroupFilePath(pszKey, path)) {
        CJsonRef setcodes(JsonParseText(pszJson, 936, 936));
        bool bAll = setcodes.Type() != JT_ARRAY || setcodes.Count() == 0;
        std::string bytes = LoadFile(path);
        for (std::string_view line : SplitZxgLines(bytes)) {
            std::string compact;
            for (char ch : line) {
                if (ch != ' ' && ch != '\t') compact += ch;
            }
            if (compact.empty()) continue;
            std::size_t nHash = compact.find('#');
            int nSetcode = std::atoi(compact.substr(0, nHash == std::string::npos ? 1 : nHash).c_str());
            bool bCounted = bAll;
            for (int i = 0; !bCounted && i < setcodes.Count(); ++i) bCounted = setcodes.At(i).Int() == nSetcode;
            nCount += bCounted ? 1 : 0;
        }
    }
    if (pnCount) *pnCount = nCount;
    FWLOG(XLOG_INFO, "GetGroupItemNum(GruopName=%s,Item=%d)", pszKey, nCount);
    return 0;
}

int CSelfStockDS::SetAllZXG(va_list args) {
    const char* pszKey = Safe(va_arg(args, const char*));
    const char* pszJson = Safe(va_arg(args, const char*));
    FWLOG(XLOG_INFO, "重新设置自选股(GruopName=%s,StockList=%s)", pszKey, pszJson);
    std::string path;
    if (!GroupFilePath(pszKey, path) || !RewriteList(pszKey, path, pszJson)) return 1;
    ReportListChange(pszKey);
    return 0;
}

void CSelfStockDS::ReportListChange(const char* pszKey) {
    if (IsUnsyncedGroupKey(pszKey)) return;
    ReportPriInfo(pszKey, 1, 0, (std::string(pszKey) + ".blk").c_str());
}

bool CSelfStockDS::RewriteList(const char* pszKey, const std::string& strPath, const char* pszJson) {
    CJsonRef pairs(JsonParseText(Safe(pszJson), 936, 936));
    if (pairs.Type() != JT_ARRAY || pairs.Count() == 0) return false;
    CAutoLock lock(&m_lock);
    const std::string before = LoadFile(strPath);
    const std::string after = ListContent(pairs);
    SaveFile(strPath, after);
    NoteListEdit(pszKey, before, after);
    return true;
}
