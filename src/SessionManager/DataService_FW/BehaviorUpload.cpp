// CBehaviorAnalysisSvc: the upload of closed records in batches
// ("UBA:client_op_info", zlib-compressed JSON), the acknowledgement that
// deletes exactly the rows a batch sent, and login records
// ("UBA:client_login_info", plain JSON, never stored).
#include <zlib.h>

#include <cstring>

#include "SessionManager/DataService_FW/BehaviorAnalysisSvc.h"
#include "SessionManager/DataService_FW/BehaviorRecords.h"
#include "SessionManager/DataService_FW/BehaviorTime.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

// Only this much of an answer is read; the last byte stays zero.
constexpr int kAnswerBuffer = 1024;

std::string MachineInfo(IAppCore* pCore) {
    IAppInfo* pAppInfo = pCore ? pCore->GetAppInfo() : nullptr;
    return pAppInfo ? Safe(pAppInfo->GetMachineInfo()) : "";
}

void SetText(const CJsonRef& object, const char* pszName, const std::string& value) {
    object.SetMember(pszName, JsonVariantCreateString(value.c_str()));
}

void SetNumber(const CJsonRef& object, const char* pszName, std::int64_t nValue) {
    object.SetMember(pszName, JsonVariantCreateInt64(nValue));
}

std::string CompactText(const CJsonRef& node) {
    TClibStr text;
    JsonVariantToString(node.Get(), TRUE, text);
    return std::string(text.Str(), static_cast<std::size_t>(text.GetLength()));
}

}  // namespace

std::string BehaviorDeviceID(const std::string& machineInfo) {
    std::size_t nBegin = 0;
    for (int nField = 1; nField < 12; ++nField) {
        nBegin = machineInfo.find(';', nBegin);
        if (nBegin == std::string::npos) return {};
        ++nBegin;
    }
    const std::size_t nEnd = machineInfo.find(';', nBegin);
    std::string field = machineInfo.substr(nBegin, nEnd == std::string::npos ? std::string::npos : nEnd - nBegin);
    if (field.size() > 127) field.resize(127);
    return field;
}

bool BehaviorAnswerAccepted(const char* pBody, int nLength) {
    char szAnswer[kAnswerBuffer] = {};
    if (pBody && nLength > 0)
        std::memcpy(szAnswer, pBody, static_cast<std::size_t>(std::min(nLength, kAnswerBuffer - 1)));
    CJsonRef answer(JsonParseText(szAnswer, 936, 936));
    if (answer.Type() != JT_ARRAY) return false;
    CJsonRef cell = answer.At(0).At(0);
    return cell.Type() == JT_NUMBER && std::strcmp(cell.Text(), "0") == 0;
}

std::string CBehaviorAnalysisSvc::ClientName() { return m_pIMBClient ? Safe(m_pIMBClient->GetName()) : ""; }

std::string CBehaviorAnalysisSvc::AccountOrName() { return m_strAccount.empty() ? ClientName() : m_strAccount; }

void CBehaviorAnalysisSvc::WriteCacheInt(const char* pszKey, int nValue) {
    if (m_pCacheCfg) m_pCacheCfg->SetInt("Public", pszKey, nValue, -1, true);
}

int CBehaviorAnalysisSvc::SyncNextBatch() {
    if (!m_pIAppCore || m_pIAppCore->GetNetStatus() != 1 || !m_bSync || !m_pISession || !m_pIMBClient) return -1;
    const std::string machine = MachineInfo(m_pIAppCore);
    const std::string deviceID = BehaviorDeviceID(machine);
    CJsonRef batch(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    std::vector<int> indexes;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        try {
            CppSQLite3StatementReset read(m_stmt[2]);
            read->bind(":op_index", m_iCurMaxIndex);
            for (CppSQLite3Query q = read->execQuery(); !q.eof(); q.nextRow()) {
                const int nIndex = static_cast<int>(q.getInt64Field("op_index"));
                CJsonRef record(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
                if (indexes.empty()) {
                    m_iSyncStartIndex = nIndex;
                    SetText(record, "machine_info", machine);
                    SetNumber(record, "network_status", m_pIAppCore->GetNetStatus());
                }
                SetNumber(record, "stay_time", q.getInt64Field("stay_time", 0));
                SetNumber(record, "op_index", nIndex);
                const std::string kivid = q.getStringField("kivid");
                SetText(record, "kivid", kivid.empty() ? ClientName() : kivid);
                SetText(record, "account", AccountOrName());
                SetText(record, "op_date", BehaviorWithout(q.getStringField("op_date"), '-'));
                SetText(record, "op_time", BehaviorWithout(q.getStringField("op_time"), ':'));
                SetText(record, "static_info", q.getStringField("static_info"));
                SetText(record, "page_id", q.getStringField("page_id"));
                SetText(record, "page_name", q.getStringField("page_name"));
                SetText(record, "func_id", q.getStringField("func_id"));
                SetNumber(record, "operation", q.getInt64Field("operation", 1));
                SetText(record, "op_param", q.getStringField("op_param"));
                SetNumber(record, "op_num", q.getInt64Field("op_num", 1));
                SetText(record, "DeviceID", deviceID);
                m_iSyncEndIndex = nIndex;
                indexes.push_back(nIndex);
                JsonVariantAddChild(batch.Get(), record.Get());
            }
        } catch (const CppSQLite3Exception& e) {
            LogSqlError(e);
            return 0;
        }
    }
    if (!indexes.empty()) {
        SendSyncData(CompactText(batch), std::move(indexes));
        return 0;
    }
    m_tLastSyncTime = BehaviorNow();
    WriteCacheInt("BehaviorAnalysisLastSyncTime", static_cast<int>(m_tLastSyncTime.load()));
    return 0;
}

int CBehaviorAnalysisSvc::SendSyncData(const std::string& strText, std::vector<int> indexes) {
    FWLOG(XLOG_INFO, "同步数据=%s", strText.c_str());
    // The body must come out shorter than the text.
    uLongf nPacked = strText.size() > 1 ? static_cast<uLongf>(strText.size() - 1) : 0;
    std::vector<Bytef> packed(nPacked + 1);
    if (nPacked == 0 || compress(packed.data(), &nPacked, reinterpret_cast<const Bytef*>(strText.data()),
                                 static_cast<uLong>(strText.size())) != Z_OK) {
        FWLOG(XLOG_WARN, "数据压缩失败,行为数据同步失败");
        return 1;
    }
    kiv::taapi::IJob* pJob = m_pISession ? m_pISession->CreateJob("CTAJob_InetTQL", 0, 5) : nullptr;
    if (!pJob) return 0;
    pJob->Set("Name", "UBA:client_op_info");
    pJob->Set("Body", static_cast<const void*>(packed.data()), static_cast<int>(nPacked));
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_mapInFlight[pJob] = std::move(indexes);
    }
    if (!SendJob(pJob, 0)) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_mapInFlight.erase(pJob);
    }
    return 0;
}

int CBehaviorAnalysisSvc::OnSyncAnswer(kiv::taapi::IJob* pJob, const char* pBody, int nLength) {
    std::vector<int> indexes;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto it = m_mapInFlight.find(pJob);
        if (it != m_mapInFlight.end()) {
            indexes = std::move(it->second);
            m_mapInFlight.erase(it);
        }
    }
    if (!BehaviorAnswerAccepted(pBody, nLength)) return 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_iLastSyncPost = indexes.empty() ? m_iSyncStartIndex : indexes.front();
        WriteCacheInt("BehaviorAnalysisLastSyncPost", m_iLastSyncPost);
    }
    if (m_bPugCount || indexes.empty()) return 0;
    if (!DeleteSent(indexes)) {
        StopUploads();
        return 1;
    }
    SyncNextBatch();
    return 0;
}

bool CBehaviorAnalysisSvc::DeleteSent(const std::vector<int>& indexes) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    int nDeleted = 0;
    try {
        m_db.execDML("BEGIN;");
        for (int nIndex : indexes) {
            CppSQLite3StatementReset remove(m_stmt[6]);
            remove->bind(":op_index_start", nIndex);
            remove->bind(":op_index_end", nIndex);
            nDeleted += remove->execDML();
        }
        m_db.execDML("COMMIT;");
    } catch (const CppSQLite3Exception& e) {
        LogSqlError(e);
        try {
            if (m_db.inTransaction()) m_db.execDML("ROLLBACK;");
        } catch (const CppSQLite3Exception& rollback) {
            LogSqlError(rollback);
        }
        return false;
    }
    FWLOG(XLOG_INFO, "删除同步完成数据(op_index_start=%d,op_index_end=%d,nChangeItem=%d)", indexes.front(),
          indexes.back(), nDeleted);
    return true;
}

void CBehaviorAnalysisSvc::StopUploads() {
    m_bSync = false;
    if (m_pIAppCore) {
        if (DWORD dwID = m_nSyncTimerID.exchange(0)) m_pIAppCore->KillTimer(dwID);
        if (DWORD dwID = m_nCountTimerID.exchange(0)) m_pIAppCore->KillTimer(dwID);
    }
    FWLOG(XLOG_WARN, "删除历史同步数据失败,停止数据统计");
    Clear();
}

std::string CBehaviorAnalysisSvc::LoginRecordText(const char* pszPageID, const char* pszFuncID, const char* pszParam) {
    const std::string machine = MachineInfo(m_pIAppCore);
    const BehaviorTimeText now = BehaviorTimeText::Of(BehaviorNow());
    CJsonRef info(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    SetText(info, "MachineInfo", machine);
    SetNumber(info, "network_status", m_pIAppCore ? m_pIAppCore->GetNetStatus() : 0);
    SetNumber(info, "IfReConnect", m_bReConnect ? 1 : 0);
    CJsonRef param(JsonParseText(Safe(pszParam), 936, 936));
    std::string account = param.Type() == JT_OBJECT ? param.MemberText("account").Str() : "";
    if (account.empty()) account = m_strAccount;
    CJsonRef record(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    SetNumber(record, "op_index", TakeIndex());
    SetText(record, "kivid", m_pIMBClient ? Safe(m_pIMBClient->GetUserID()) : "");
    SetText(record, "op_date", BehaviorWithout(now.date, '-'));
    SetText(record, "op_time", BehaviorWithout(now.time, ':'));
    SetText(record, "static_info", CompactText(info));
    SetText(record, "page_id", Safe(pszPageID));
    SetText(record, "func_id", Safe(pszFuncID));
    SetText(record, "operation", "1");
    SetNumber(record, "stay_time", 0);
    SetText(record, "op_param", Safe(pszParam));
    SetText(record, "account", account);
    SetText(record, "DeviceID", BehaviorDeviceID(machine));
    const char* const kRegion[][2] = {{"Area", "region"}, {"City", "city"}, {"Country", "country"}, {"ISP", "isp"}};
    for (const auto& member : kRegion) {
        char szValue[128] = {};
        if (m_pCacheCfg) m_pCacheCfg->GetString("Region", member[1], szValue, sizeof szValue, -1, false);
        SetText(record, member[0], szValue);
    }
    CJsonRef records(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    JsonVariantAddChild(records.Get(), record.Get());
    return CompactText(records);
}

void CBehaviorAnalysisSvc::SendClientLoginInfo(const char* pszPageID, const char* pszFuncID, const char* pszParam) {
    if (!m_pISession || !m_pIMBClient) return;
    const std::string text = LoginRecordText(pszPageID, pszFuncID, pszParam);
    kiv::taapi::IJob* pJob = m_pISession->CreateJob("CTAJob_InetTQL", 0, 5);
    if (!pJob) return;
    pJob->Set("Name", "UBA:client_login_info");
    pJob->Set("Body", static_cast<const void*>(text.data()), static_cast<int>(text.size()));
    SendJob(pJob, 0);
}
