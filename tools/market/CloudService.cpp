/*
 * Answers the clients' requests for self-stock files, personalized files and shared cloud items
 * out of the cloud store. The constructor registers one handler for all served names; Handle
 * counts the request, applies a fault set for its name, checks the body and the user, and passes
 * it on to the method that reads or changes the store. Each of those returns its rows through
 * Answer. The lock covers the counts, the faults and the push flag, and is released before the
 * store or the jobs are called.
 */
#include "market/CloudService.h"

#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>

#include "market/Tql.h"
#include "taapi/src/applayer/tajobframes.h"

namespace market {

namespace {

// Limit passed when an upload carries its file in the request itself.
constexpr std::size_t kMaxValue = 65534;

// Empty items are skipped and repeats fall together, so "1,,3,1" gives 1 and 3. Text that is no
// number counts as type 0, as atoi returns it.
std::set<int> DataTypeList(const std::string& strList) {
    std::set<int> types;
    std::stringstream in(strList);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) types.insert(std::atoi(item.c_str()));
    }
    return types;
}

// "<DataID>:<version>" of every item the client holds.
std::set<std::string> KnownVersions(const std::string& strCondition) {
    // Items are kept as whole text and later compared as text, so the version must be written just
    // as std::to_string writes it.
    std::set<std::string> known;
    std::stringstream in(strCondition);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) known.insert(item);
    }
    return known;
}

}  // namespace

// The constructor registers a handler for each name here. A name added here also needs its own
// branch in Handle, where whatever matches no branch is treated as a delete.
const std::vector<std::string>& CCloudService::Names() {
    static const std::vector<std::string> kNames = {
        "ZXG:QueryVer",         "ZXG:QueryPersonalizedVer", "ZXG:DownSelfStock",
        "ZXG:DownPersonalized", "ZXG:UpSelfStock",          "ZXG:UpPersonalized",
        "SHARE:clouddata",      "SHARE:queryclouddetail",   "SHARE:deleteclouddata"};
    return kNames;
}

CCloudService::CCloudService(CTALoopbackJobs& jobs, CCloudStore& store, const CMarketClock& clock,
                             const CIXStructDict& dict)
    : m_jobs(jobs), m_store(store), m_clock(clock), m_dict(dict) {
    // The handler captures this, so the service must outlive every call the jobs can still make to
    // it.
    for (const std::string& name : Names())
        m_jobs.OnTql(name, [this](const CTATqlRequest& request) { return Handle(request); });
}

// A name holds one fault at a time: a later call of this method, LeaveUnanswered or AnswerEmpty
// replaces it. With nTimes of 0 the new entry has no effect, which also ends an earlier fault.
void CCloudService::FailNext(const std::string& strName, int nReturnCode, int nTimes) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_faults[strName] = Fault{nTimes, Fault::kReturnCode, nReturnCode};
}

void CCloudService::LeaveUnanswered(const std::string& strName, int nTimes) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_faults[strName] = Fault{nTimes, Fault::kSilent, 0};
}

// Unlike FailNext, which sends a formed answer with a return code, this sends a reply whose body
// was never filled.
void CCloudService::AnswerEmpty(const std::string& strName, int nTimes) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_faults[strName] = Fault{nTimes, Fault::kEmpty, 0};
}

void CCloudService::SetPushOnUpload(bool bPush) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bPushOnUpload = bPush;
}

void CCloudService::PushCloudUpdate(const std::string& strText) {
    m_jobs.Push(TA_FUNC_PUSH_ROUTE, kPushCloudUpdate, strText);
}

// Includes requests that a fault cut short, since Handle counts before it looks for faults.
int CCloudService::RequestCount(const std::string& strName) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_counts.find(strName);
    return found == m_counts.end() ? 0 : found->second;
}

// Drops the milliseconds and writes the time in the process's local time zone, so the text depends
// on where the server runs, not on Beijing time.
std::string CCloudService::TimeText(std::int64_t nMs) {
    const std::time_t t = static_cast<std::time_t>(nMs / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char szTime[32];
    std::strftime(szTime, sizeof szTime, "%Y-%m-%d %H:%M:%S", &local);
    return szTime;
}

// Rows carry values without names; the field keys come from the dictionary under the request's
// name, so each caller must list its values in that order.
CTALoopbackReply CCloudService::Answer(const std::string& strName, const std::vector<std::vector<std::string>>& rows,
                                       int nReturn, const char* pszMessage) const {
    const std::string answer = TqlAnswer(strName, m_dict.FieldKeys(strName.c_str(), true), rows, nReturn, pszMessage);
    CTALoopbackReply reply;
    reply.m_body.assign(answer.begin(), answer.end());
    return reply;
}

CTALoopbackReply CCloudService::Handle(const CTATqlRequest& request) {
    const std::string& name = request.m_strName;
    {
        // The block ends the lock before any handler runs: UpFile takes the same mutex again, and
        // std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_counts[name];
        auto fault = m_faults.find(name);
        if (fault != m_faults.end() && fault->second.m_nTimes > 0) {
            // Copied because the entry may be erased on the next line. With two times set, the
            // first request leaves 1 and the second removes the entry. The fault returns before
            // the body is read, so even a malformed request uses one up and the store stays
            // untouched.
            const Fault taken = fault->second;
            if (--fault->second.m_nTimes == 0) m_faults.erase(fault);
            CTALoopbackReply reply;
            if (taken.m_kind == Fault::kSilent) {
                reply.m_kind = CTALoopbackReply::kNone;
                return reply;
            }
            if (taken.m_kind == Fault::kEmpty) return reply;
            return Answer(name, {}, taken.m_nReturnCode, "服务器处理失败");
        }
    }
    CIXAnswer fields;
    if (!fields.Open(name.c_str(), request.m_strBody.data(), request.m_strBody.size(), true) || !fields.MoveToLine(1))
        return Answer(name, {}, -1, "请求格式错误");
    // Every store access below is keyed by this user, so a request without one is refused here.
    const std::string user = fields.Value("KIVID", 127);
    if (user.empty()) return Answer(name, {}, -1, "用户不存在");
    if (name == "ZXG:QueryVer") return QueryVersions(name, user, false);
    if (name == "ZXG:QueryPersonalizedVer") return QueryVersions(name, user, true);
    if (name == "ZXG:DownSelfStock" || name == "ZXG:DownPersonalized")
        return DownFile(name, user, name == "ZXG:DownPersonalized", fields.Value("GroupName", 63));
    if (name == "ZXG:UpSelfStock" || name == "ZXG:UpPersonalized")
        return UpFile(name, user, name == "ZXG:UpPersonalized", fields);
    if (name == "SHARE:clouddata") return StoreItem(user, fields);
    if (name == "SHARE:queryclouddetail") return QueryItems(user, fields);
    // Reached by SHARE:deleteclouddata, the one registered name not tested above.
    return DeleteItem(user, fields);
}

CTALoopbackReply CCloudService::QueryVersions(const std::string& strName, const std::string& strUser, bool bPersonal) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& [group, file] : m_store.Files(strUser, bPersonal))
        rows.push_back({group, std::to_string(file.m_nVersion), TimeText(file.m_nChangeMs), file.m_strRemark});
    return Answer(strName, rows);
}

CTALoopbackReply CCloudService::DownFile(const std::string& strName, const std::string& strUser, bool bPersonal,
                                         const std::string& strGroup) {
    CloudFile file;
    // A group that is not stored is no error: the answer has no rows and keeps the default return
    // code.
    if (!m_store.GetFile(strUser, bPersonal, strGroup, &file)) return Answer(strName, {});
    return Answer(strName, {{std::to_string(file.m_nVersion), file.m_strData, file.m_strDeviceName, strGroup,
                             file.m_strRemark, std::to_string(file.m_nIFZip)}});
}

CTALoopbackReply CCloudService::UpFile(const std::string& strName, const std::string& strUser, bool bPersonal,
                                       CIXAnswer& request) {
    const std::string group = request.Value("GroupName", 63);
    if (group.empty()) return Answer(strName, {}, -1, "分组名为空");
    CloudFile file;
    const std::string route = request.Value("FID", 511);
    // A route names a file the jobs already hold, and it wins over data in the request. If the
    // jobs cannot supply it, the upload ends before anything is stored.
    if (!route.empty()) {
        if (!m_jobs.GetFile(route, &file.m_strData)) return Answer(strName, {}, -1, "文件不存在");
    } else {
        file.m_strData = request.Value(bPersonal ? "Personalized" : "SelfStock", kMaxValue);
    }
    file.m_nIFZip = static_cast<int>(request.LongValue("IFZip"));
    file.m_strDeviceName = request.Value("DeviceName", 127);
    file.m_strRemark = request.Value("Remark", 511);
    file.m_nChangeMs = m_clock.NowEpochMs();
    // The version sent back is the one PutFile returns; the request's own fields set none.
    const int nVersion = m_store.PutFile(strUser, bPersonal, group, file);
    bool bPush;
    {
        // Only the flag is read under the lock; the push itself happens after release.
        // Personalized files announce nothing.
        std::lock_guard<std::mutex> lock(m_lock);
        bPush = m_bPushOnUpload && !bPersonal;
    }
    // Queued: the server's thread sends it after this answer.
    if (bPush) PushCloudUpdate(R"({"type":4,"content":{"DataType":1,"GroupName":")" + group + R"("}})");
    return Answer(strName, {{std::to_string(nVersion), group}});
}

CTALoopbackReply CCloudService::StoreItem(const std::string& strUser, CIXAnswer& request) {
    CloudItem item;
    item.m_strDataID = request.Value("DataID", 256);
    item.m_nDataType = static_cast<int>(request.LongValue("DataType"));
    item.m_strTitle = request.Value("Title", 255);
    item.m_strExplain = request.Value("Explain", 256);
    item.m_strDetailType = request.Value("DetailType", 63);
    item.m_strApplication = request.Value("Application", 63);
    item.m_nPrivateFlag = static_cast<int>(request.LongValue("PrivateFlag"));
    item.m_nStorageType = static_cast<int>(request.LongValue("StorageType"));
    item.m_strContent = request.Value("Content", 32768);
    item.m_nChangeMs = m_clock.NowEpochMs();
    // Checked before PutItem, so empty content cannot replace an item already stored.
    if (item.m_strContent.empty()) return Answer("SHARE:clouddata", {}, -1, "数据为空");
    const CloudItem stored = m_store.PutItem(strUser, item);
    return Answer("SHARE:clouddata", {{stored.m_strDataID, "", std::to_string(stored.m_nVersion)}});
}

CTALoopbackReply CCloudService::QueryItems(const std::string& strUser, CIXAnswer& request) {
    std::vector<CloudItem> items;
    // Type 0 fetches one item by its ID and ignores Condition, so it comes back even if the client
    // holds it. An unknown ID gives no rows.
    if (request.LongValue("QueryType") == 0) {
        CloudItem item;
        if (m_store.GetItem(strUser, request.Value("DataID", 256), &item)) items.push_back(item);
    } else {
        const std::set<int> types = DataTypeList(request.Value("DataType", 127));
        const std::set<std::string> known = KnownVersions(request.Value("Condition", 8192));
        for (const CloudItem& item : m_store.Items(strUser)) {
            // An item must be of a listed type, so an empty list yields nothing. A client that
            // sends "A:3" is not sent item A at version 3 but does get it at version 4.
            if (!types.count(item.m_nDataType)) continue;
            if (known.count(item.m_strDataID + ":" + std::to_string(item.m_nVersion))) continue;
            items.push_back(item);
        }
    }
    std::vector<std::vector<std::string>> rows;
    for (const CloudItem& item : items) {
        rows.push_back({std::to_string(item.m_nDataType), item.m_strContent, item.m_strDataID,
                        std::to_string(item.m_nVersion), item.m_strTitle, item.m_strExplain,
                        std::to_string(item.m_nStorageType), TimeText(item.m_nChangeMs)});
    }
    return Answer("SHARE:queryclouddetail", rows);
}

CTALoopbackReply CCloudService::DeleteItem(const std::string& strUser, CIXAnswer& request) {
    // A delete of an item already gone has nothing left to do.
    const std::string dataID = request.Value("DataID", 256);
    // An empty ID is refused before the store is touched; any other is echoed back, whatever the
    // store held.
    if (dataID.empty()) return Answer("SHARE:deleteclouddata", {}, -1, "数据ID为空");
    m_store.DeleteItem(strUser, dataID);
    return Answer("SHARE:deleteclouddata", {{dataID}});
}

}  // namespace market
