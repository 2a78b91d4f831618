// CSelfStockDS: the group options over "blocknew.cfg".
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"

using namespace kiv::mobile;

namespace {

constexpr int kPinyinBuffer = 128;

// The strict pinyin initials of a name (empty when a character has none).
std::string StrictKey(const char* pszName) {
    char szKey[kPinyinBuffer];
    return GetPinyinInitials(Safe(pszName), szKey, sizeof szKey, TRUE);
}

bool HasControlCharacter(const std::string& text) {
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 32 || b == 127) return true;
    }
    return false;
}

void CopyOut(const std::string& text, char* pszOut, int nSize) {
    if (pszOut && nSize > 0) clibSnprintf(pszOut, nSize, "%s", text.c_str());
}

}  // namespace

int CSelfStockDS::CreateGroup(va_list args) {
    const char* pszName = Safe(va_arg(args, const char*));
    const char* pszKey = Safe(va_arg(args, const char*));
    FWLOG(XLOG_INFO, "创建分组(Name=%s,KeyGuyCode=%s)", pszName, pszKey);
    std::string key = *pszKey ? pszKey : StrictKey(pszName);
    if (key.empty()) {
        FWLOG(XLOG_WARN, "创建分组(%s)异常", pszName);
        return -2;
    }
    std::string path;
    if (!GroupFilePath(key.c_str(), path)) return -2;
    if (IsReservedGroupKey(key.c_str())) {
        FWLOG(XLOG_WARN, "创建分组(%s)失败,分组重名", pszName);
        return -1;
    }
    {
        CAutoLock lock(&m_lock);
        std::string listPath = GroupListPath();
        std::string bytes = LoadFile(listPath);
        if (FindBlockRecord(bytes, key.c_str()) >= 0) {
            FWLOG(XLOG_WARN, "创建分组(%s)失败,分组重名", pszName);
            return -1;
        }
        bytes.resize(static_cast<std::size_t>(BlockRecordCount(bytes)) * kBlockRecordSize);
        bytes += MakeBlockRecord(pszName, key.c_str());
        SaveFile(listPath, bytes);
    }
    ReportPriInfo("blocknew.cfg", 1, 0, "blocknew.cfg");
    return 0;
}

int CSelfStockDS::DelGroup(va_list args) {
    const char* pszKey = Safe(va_arg(args, const char*));
    FWLOG(XLOG_INFO, "删除分组(KeyGuyCode=%s)", pszKey);
    std::string path;
    if (!GroupFilePath(pszKey, path)) return 0;
    {
        CAutoLock lock(&m_lock);
        std::string listPath = GroupListPath();
        std::string bytes = LoadFile(listPath);
        int nIndex = FindBlockRecord(bytes, pszKey);
        if (nIndex >= 0) {
            std::string recordPath;
            if (GroupFilePath(BlockRecordKey(bytes, nIndex).c_str(), recordPath)) {
                std::remove(recordPath.c_str());
                m_mapFileCache.erase(recordPath);
                NoteDataChange();
            }
            bytes.erase(static_cast<std::size_t>(nIndex) * kBlockRecordSize, kBlockRecordSize);
        }
        SaveFile(listPath, bytes);
    }
    ReportPriInfo("blocknew.cfg", 1, 0, "blocknew.cfg");
    DeleteGroupFiles(pszKey);
    return 0;
}

int CSelfStockDS::GetAllGroup(va_list args) {
    char* pszOut = va_arg(args, char*);
    int nSize = va_arg(args, int);
    std::string text;
    {
        CAutoLock lock(&m_lock);
        std::string listPath = GroupListPath();
        std::string bytes = LoadFile(listPath);
        int nCount = BlockRecordCount(bytes);
        if (nCount == 0) return 0;
        CJsonRef groups(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
        bool bRebuilt = false;
        for (int i = 0; i < nCount; ++i) {
            std::string name = BlockRecordName(bytes, i);
            std::string key = BlockRecordKey(bytes, i);
            if (HasControlCharacter(key)) {
                char szKey[kPinyinBuffer];
                SetBlockRecordText(bytes, i, kBlockKeyOffset,
                                   GetPinyinInitials(name.c_str(), szKey, sizeof szKey, FALSE));
                key = BlockRecordKey(bytes, i);
                bRebuilt = true;
            }
            CJsonRef group(JsonVariantCreateChild(groups.Get(), nullptr, JT_OBJECT));
            group.SetMember("Name", JsonVariantCreateString(name.c_str()));
            group.SetMember("GroupName", JsonVariantCreateString(key.c_str()));
        }
        if (bRebuilt) SaveFile(listPath, bytes);
        text = groups.Text();
    }
    CopyOut(text, pszOut, nSize);
    FWLOG(XLOG_INFO, "获取所有分组(All=%s)", text.c_str());
    return 0;
}

int CSelfStockDS::SetAllGroup(va_list args) {
    const char* pszJson = Safe(va_arg(args, const char*));
    CJsonRef groups(JsonParseText(pszJson, 936, 936));
    int nCount = groups.Type() == JT_ARRAY ? groups.Count() : 0;
    if (nCount > 0) {
        {
            CAutoLock lock(&m_lock);
            std::string listPath = GroupListPath();
            std::string bytes = LoadFile(listPath);
            bytes.resize(static_cast<std::size_t>(nCount) * kBlockRecordSize, '\0');
            for (int i = 0; i < nCount; ++i) {
                CJsonRef group = groups.At(i);
                SetBlockRecordText(bytes, i, kBlockNameOffset, group.MemberText("Name").Str());
                SetBlockRecordText(bytes, i, kBlockKeyOffset, group.MemberText("GroupName").Str());
            }
            SaveFile(listPath, bytes);
        }
        ReportPriInfo("blocknew.cfg", 1, 0, "blocknew.cfg");
    }
    FWLOG(XLOG_INFO, "设置所有分组(All=%s)", pszJson);
    return 0;
}

int CSelfStockDS::CopyGroup(va_list args) {
    const char* pszFrom = Safe(va_arg(args, const char*));
    const char* pszTo = Safe(va_arg(args, const char*));
    FWLOG(XLOG_INFO, "复制自选股(GruopName=%s,GruopName2=%s)", pszFrom, pszTo);
    std::string fromPath, toPath;
    if (!GroupFilePath(pszFrom, fromPath) || !GroupFilePath(pszTo, toPath)) return 0;
    CAutoLock lock(&m_lock);
    std::string from = LoadFile(fromPath);
    if (from.empty()) return 0;
    std::string to = LoadFile(toPath);
    MergeList(from.c_str(), to);
    SaveFile(toPath, to);
    return 0;
}

int CSelfStockDS::ReNameGroup(va_list args) {
    const char* pszOldName = Safe(va_arg(args, const char*));
    const char* pszNewName = Safe(va_arg(args, const char*));
    std::string oldKey = StrictKey(pszOldName);
    std::string newKey = StrictKey(pszNewName);
    if (newKey.empty()) {
        FWLOG(XLOG_WARN, "分组重命名异常(%s)", pszNewName);
        return -2;
    }
    std::string oldPath, newPath;
    if (!GroupFilePath(newKey.c_str(), newPath) || !GroupFilePath(oldKey.c_str(), oldPath)) return -2;
    bool bRenamed = false;
    {
        CAutoLock lock(&m_lock);
        std::string listPath = GroupListPath();
        std::string bytes = LoadFile(listPath);
        if (FindBlockRecord(bytes, newKey.c_str()) >= 0) {
            FWLOG(XLOG_WARN, "重命名分组(%s)失败,分组重名", pszNewName);
            return -1;
        }
        for (int i = 0; i < BlockRecordCount(bytes) && !bRenamed; ++i) {
            if (strcasecmp(BlockRecordKey(bytes, i).c_str(), oldKey.c_str()) != 0 ||
                BlockRecordName(bytes, i) != pszOldName)
                continue;
            SaveFile(newPath, LoadFile(oldPath));
            SetBlockRecordText(bytes, i, kBlockNameOffset, pszNewName);
            SetBlockRecordText(bytes, i, kBlockKeyOffset, newKey.c_str());
            SaveFile(listPath, bytes);
            bRenamed = true;
        }
    }
    if (bRenamed) {
        DeleteGroupFiles(oldKey.c_str());
        ReportPriInfo("blocknew.cfg", 1, 0, "blocknew.cfg");
        ReportPriInfo(newKey.c_str(), 1, 0, (newKey + ".blk").c_str());
    }
    FWLOG(XLOG_INFO, "重命名分组(Old=%s,New=%s)", pszOldName, pszNewName);
    return 0;
}
