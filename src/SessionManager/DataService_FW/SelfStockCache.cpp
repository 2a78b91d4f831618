// CSelfStockDS: the file cache, list matching and merging, synchronisation
// keys, cloud reports and group file deletion.
#include <cctype>
#include <cstdio>
#include <set>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/DataService_FW/ZxgMerge.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"

using namespace kiv::mobile;

std::atomic<bool> CSelfStockDS::s_bCacheInvalid{true};
std::atomic<std::uint64_t> CSelfStockDS::s_nGeneration{1};

namespace {

// Room of the removed set: a whole list of 6,500 bytes and more fits.
constexpr std::size_t kRemovedRoom = 0xFFFF;

// The whole file; false when it does not open or is empty.
bool ReadBytes(const std::string& strPath, std::string& bytes) {
    return ReadFileBytes(strPath, bytes) && !bytes.empty();
}

// The path with the file's title (name without folder and extension) in
// upper (nCase > 0) or lower case.
std::string WithTitleCase(const std::string& strPath, int nCase) {
    std::size_t nName = strPath.find_last_of('/');
    nName = nName == std::string::npos ? 0 : nName + 1;
    std::size_t nDot = strPath.rfind('.');
    if (nDot != std::string::npos && nDot < nName) nDot = std::string::npos;
    std::string result = strPath;
    for (std::size_t i = nName; i < (nDot == std::string::npos ? result.size() : nDot); ++i) {
        auto ch = static_cast<unsigned char>(result[i]);
        result[i] = static_cast<char>(nCase > 0 ? std::toupper(ch) : std::tolower(ch));
    }
    return result;
}

std::string WithoutLineEnds(const std::string& text) {
    std::string result;
    for (char ch : text) {
        if (ch != '\r' && ch != '\n') result += ch;
    }
    return result;
}

}  // namespace

void CSelfStockDS::InvalidateCache() {
    s_bCacheInvalid = true;
    NoteDataChange();
}

std::string CSelfStockDS::LoadFile(const std::string& strPath) {
    CAutoLock lock(&m_lock);
    if (s_bCacheInvalid.exchange(false)) {
        FWLOG(XLOG_INFO, "重置所有缓存数据");
        m_mapFileCache.clear();
    }
    auto found = m_mapFileCache.find(strPath);
    if (found != m_mapFileCache.end() && !found->second.empty()) return found->second;

    std::string bytes;
    if (strPath.find(".blk") != std::string::npos || strPath.find(".BLK") != std::string::npos) {
        if (!ReadBytes(WithTitleCase(strPath, 1), bytes) && !ReadBytes(strPath, bytes))
            ReadBytes(WithTitleCase(strPath, -1), bytes);
        if (bytes.size() >= 2 && bytes.back() != '\n') {
            bytes += "\r\n";
            WriteUserFile(strPath, bytes);
        }
    } else {
        ReadBytes(strPath, bytes);
    }
    m_mapFileCache[strPath] = bytes;
    NoteDataChange();
    return bytes;
}

void CSelfStockDS::CacheFile(const std::string& strPath, const std::string& bytes) {
    CAutoLock lock(&m_lock);
    m_mapFileCache[strPath] = bytes;
    NoteDataChange();
}

void CSelfStockDS::SaveFile(const std::string& strPath, const std::string& bytes) {
    if (strPath.empty()) return;
    CAutoLock lock(&m_lock);
    m_mapFileCache[strPath] = bytes;
    if (!WriteUserFile(strPath, bytes)) FWLOG(XLOG_WARN, "写文件失败(%s)", strPath.c_str());
    NoteDataChange();
}

bool CSelfStockDS::ContainsItem(const std::string& strText, const std::string& strItem) {
    std::string text = strText;
    std::size_t n = text.size();
    if (n > 10 && text[n - 2] != '\r' && text[n - 1] != '\n') text += "\r\n";
    if (strItem.empty()) return false;
    return text.compare(0, strItem.size(), strItem) == 0 || text.find("\r\n" + strItem) != std::string::npos;
}

bool CSelfStockDS::MergeList(const char* pszServerText, std::string& localBytes, const std::string& strRemoved) {
    std::string server = Safe(pszServerText);
    while (!server.empty() && (server.back() == '\r' || server.back() == '\n')) server.pop_back();
    server += "\r\n";
    if (localBytes.size() >= 2 && localBytes.back() != '\n') localBytes += "\r\n";
    std::string local = localBytes;
    for (std::size_t pos; (pos = local.find("\r\r")) != std::string::npos;) local.erase(pos, 1);

    std::set<std::string_view> keys;
    for (std::string_view line : SplitZxgLines(local)) keys.insert(line);
    for (std::string_view line : SplitZxgLines(strRemoved)) keys.insert(line);
    bool bAdded = false;
    std::vector<std::string_view> serverLines = SplitZxgLines(server);
    for (std::string_view line : serverLines) {
        if (line.empty() || !keys.insert(line).second) continue;
        localBytes.append(line).append("\r\n");
        bAdded = true;
    }
    if (local.empty()) return false;
    if (m_settings.bMergedAfterUp && WithoutLineEnds(server) != WithoutLineEnds(localBytes)) return true;
    return bAdded;
}

std::string CSelfStockDS::WriteDownloadedList(const std::string& strPath, const char* pszGroup,
                                              const std::string& strServer, DownMerge merge, bool* pDiffers) {
    CAutoLock lock(&m_lock);
    std::string written = strServer;
    bool bDiffers = false;
    if (merge != DownMerge::kOverwrite) {
        const std::string removed = RemovedLines(pszGroup);
        // The file itself: every edit writes it together with the cache,
        // and other writers of group files (the cloud's block downloads)
        // write only the file.
        std::string local;
        ReadFileBytes(strPath, local);
        if (merge == DownMerge::kIntoLocal) {
            bDiffers = MergeList(strServer.c_str(), local, removed);
            written.swap(local);
        } else {
            written = MergeOntoServerList(strServer, local, removed);
            bDiffers = !SameLines(written, strServer);
        }
    }
    SaveFile(strPath, written);
    KeepRemovedHeldBy(pszGroup, strServer);
    if (pDiffers) *pDiffers = bDiffers;
    return written;
}

std::string CSelfStockDS::RemovedLines(const char* pszGroup) {
    if (!m_pILocalCfgInfo) return std::string();
    const std::string section = "PriChange/Status/" + MakeSyncKey(pszGroup);
    std::vector<char> buffer(kRemovedRoom, '\0');
    m_pILocalCfgInfo->GetString(section.c_str(), "Removed", buffer.data(), static_cast<int>(buffer.size()), -1, false);
    return buffer.data();
}

void CSelfStockDS::NoteListEdit(const char* pszKey, const std::string& strBefore, const std::string& strAfter) {
    if (!m_pILocalCfgInfo || IsUnsyncedGroupKey(pszKey)) return;
    CAutoLock lock(&m_lock);
    const std::string removed = RemovedLines(pszKey);
    const std::string updated = LinesNotIn(removed + LinesNotIn(strBefore, strAfter), strAfter);
    if (updated == removed) return;
    const std::string section = "PriChange/Status/" + MakeSyncKey(pszKey);
    m_pILocalCfgInfo->SetString(section.c_str(), "Removed", updated.c_str(), -1, true);
}

void CSelfStockDS::KeepRemovedHeldBy(const char* pszGroup, const std::string& strHeld) {
    if (!m_pILocalCfgInfo) return;
    CAutoLock lock(&m_lock);
    const std::string removed = RemovedLines(pszGroup);
    if (removed.empty()) return;
    const std::string kept = LinesAlsoIn(removed, strHeld);
    if (kept == removed) return;
    const std::string section = "PriChange/Status/" + MakeSyncKey(pszGroup);
    m_pILocalCfgInfo->SetString(section.c_str(), "Removed", kept.c_str(), -1, true);
}

std::string CSelfStockDS::MakeSyncKey(const char* pszName) {
    std::string name = Safe(pszName);
    if (name.find('_') != std::string::npos) return name;
    if (name == "zxg") return "zxg_1";
    if (name == "blocknew.cfg") return "blocknew.cfg_2";
    return name + "_3";
}

void CSelfStockDS::DeleteGroupFiles(const char* pszKey) {
    std::string folder = UserFolder();
    std::string path;
    if (!MakeUserFilePath(folder.c_str(), pszKey, ".blk", path)) return;

    if (IDataService* pCloud = m_pIAppCore->GetDataService(nullptr, "CloudSvc")) {
        int nAutoSync = 0;
        pCloud->GetOpt("AutoSyncPriData", &nAutoSync);
        if (nAutoSync == 1) {
            CJsonRef task(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
            task.SetMember("Title", JsonVariantCreateString(pszKey));
            task.SetMember("DataType", JsonVariantCreateInt(3));
            pCloud->SetOpt("AddSyncTask", task.Text(), 3);
        }
    }
    CAutoLock lock(&m_lock);
    for (const std::string& name : GroupFileNames(pszKey)) {
        std::string target = folder + name;
        m_mapFileCache.erase(target);
        RemoveListFile(target);
    }
    NoteDataChange();
}

bool CSelfStockDS::GroupFilePath(const char* pszKey, std::string& strPath) {
    return MakeUserFilePath(UserFolder().c_str(), pszKey, ".blk", strPath);
}

std::string CSelfStockDS::GroupListPath() {
    std::string folder = UserFolder();
    return folder.empty() ? std::string() : folder + "blocknew.cfg";
}
