#include "bridge_fakes.h"

#include <cstring>

namespace bridgetest {

namespace {

std::string Hex(const void* pData, int nLength) {
    return QByteArray(static_cast<const char*>(pData), pData ? nLength : 0).toHex().toStdString();
}

std::string Text(const char* psz) { return psz ? psz : "(null)"; }

bool Is(const char* pszKey, const char* pszName) { return std::strcmp(pszKey, pszName) == 0; }

}  // namespace

World& world() {
    static World s;
    return s;
}

void ResetWorld() { world() = World(); }

// ---- RecordingJob ----------------------------------------------------------------

BOOL RecordingJob::SetV(const char* pszKey, va_list args) {
    std::string value;
    if (Is(pszKey, "AddRef")) {
        ++refs;
        return TRUE;
    }
    if (Is(pszKey, "Name") || Is(pszKey, "JobDataString")) {
        const char* psz = va_arg(args, const char*);
        value = Text(psz);
        if (Is(pszKey, "Name")) name = value;
        else jobDataString = psz ? std::optional<std::string>(psz) : std::nullopt;
    } else if (Is(pszKey, "Body") || Is(pszKey, "Option")) {
        const void* pData = va_arg(args, const void*);
        const int nLength = va_arg(args, int);
        value = Hex(pData, nLength);
        if (Is(pszKey, "Body")) body = QByteArray(static_cast<const char*>(pData), nLength);
    } else if (Is(pszKey, "TFSParam")) {
        const char* pszRemote = va_arg(args, const char*);
        const char* pszLocal = va_arg(args, const char*);
        value = Text(pszRemote) + "," + Text(pszLocal);
        if (cls == "CTAJob_TFSUpLoadEx") value += ',' + std::to_string(va_arg(args, int));
    } else if (Is(pszKey, "ParamString")) {
        const int nField = va_arg(args, int);
        const char* psz = va_arg(args, const char*);
        const int nFlag = va_arg(args, int);
        value = std::to_string(nField) + "," + Text(psz) + "," + std::to_string(nFlag);
    } else if (Is(pszKey, "TransRang")) {
        const int nFirst = va_arg(args, int);
        value = std::to_string(nFirst) + "," + std::to_string(va_arg(args, int));
    } else {
        value = std::to_string(va_arg(args, int));
    }
    sets.push_back(std::string(pszKey) + "=" + value);
    return TRUE;
}

BOOL RecordingJob::GetV(const char* pszKey, va_list args) {
    if (Is(pszKey, "ObjClsName")) *va_arg(args, const char**) = cls.c_str();
    else if (Is(pszKey, "JobType")) *va_arg(args, int*) = jobType;
    else if (Is(pszKey, "JobData")) *va_arg(args, std::int64_t*) = jobData;
    else if (Is(pszKey, "ErrType")) *va_arg(args, int*) = errType;
    else if (Is(pszKey, "ErrCode")) *va_arg(args, int*) = errCode;
    else if (Is(pszKey, "ErrInfo")) *va_arg(args, const char**) = errInfo.c_str();
    else if (Is(pszKey, "Name")) *va_arg(args, const char**) = name.c_str();
    else if (Is(pszKey, "PushType")) *va_arg(args, int*) = pushType;
    else if (Is(pszKey, "JobDataString"))
        *va_arg(args, const char**) = jobDataString ? jobDataString->c_str() : nullptr;
    else if (Is(pszKey, "ResultSet")) *va_arg(args, CIXCommon**) = resultSet;
    else if (Is(pszKey, "Body") || Is(pszKey, "PushTQL")) {
        const QByteArray& data = Is(pszKey, "PushTQL") && pushTQL ? *pushTQL : body;
        *va_arg(args, const char**) = data.constData();
        *va_arg(args, int*) = static_cast<int>(data.size());
    } else if (Is(pszKey, "TFSServerPath")) {
        char* pszBuffer = va_arg(args, char*);
        const int nSize = va_arg(args, int);
        std::snprintf(pszBuffer, nSize, "%s", serverPath.c_str());
    } else {
        return FALSE;
    }
    return TRUE;
}

std::string RecordingJob::Value(const std::string& key) const {
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
        if (it->compare(0, key.size() + 1, key + "=") == 0) return it->substr(key.size() + 1);
    }
    return "";
}

// ---- RecordingClient -------------------------------------------------------------

BOOL RecordingClient::SetV(const char* pszKey, va_list args) {
    if (Is(pszKey, "KivPName")) {
        m_pSession->Record(std::string("client KivPName=") + Text(va_arg(args, const char*)));
    } else if (Is(pszKey, "QSID")) {
        const int nQSID = va_arg(args, int);
        const char* pszTag = va_arg(args, const char*);
        m_pSession->Record("client QSID=" + std::to_string(nQSID) + "," +
                           Hex(pszTag, pszTag ? std::strlen(pszTag) : 0));
    } else if (Is(pszKey, "BranchID") || Is(pszKey, "CliType") || Is(pszKey, "FuncID_KHJY") ||
               Is(pszKey, "InitQueryOn")) {
        m_pSession->Record(std::string("client ") + pszKey + "=" + std::to_string(va_arg(args, int)));
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL RecordingClient::GetV(const char* pszKey, va_list args) {
    if (Is(pszKey, "ClusterID") && clusterID) {
        *va_arg(args, int*) = *clusterID;
        return TRUE;
    }
    if (!Is(pszKey, "HostID")) return FALSE;
    *va_arg(args, int*) = hostID;
    return TRUE;
}

// ---- RecordingSession ------------------------------------------------------------

RecordingSession::~RecordingSession() {
    for (const kiv::mobile::SessionEvent& event : events) {
        if (event.pJob) event.pJob->Release();
    }
    for (RecordingJob* pJob : executed) pJob->Release();
    auto it = world().sessions.find(name);
    if (it != world().sessions.end() && it->second == this) world().sessions.erase(it);
}

int RecordingSession::SetOpt(const char* pszKey, ...) {
    va_list args;
    va_start(args, pszKey);
    std::string value;
    if (Is(pszKey, "ClientInfo")) {
        for (int i = 0; i < 9; ++i) {
            const bool bNumber = i == 2 || i == 4 || i == 8;
            if (i) value += ',';
            value += bNumber ? std::to_string(va_arg(args, int)) : Text(va_arg(args, const char*));
        }
    } else if (Is(pszKey, "OpenJobName") || Is(pszKey, "ClassName") || Is(pszKey, "HostID") ||
               Is(pszKey, "ClusterID")) {
        value = Text(va_arg(args, const char*));
    } else {
        value = std::to_string(va_arg(args, int));
    }
    va_end(args);
    Record(std::string("SetOpt ") + pszKey + "=" + value);
    return 0;
}

BOOL RecordingSession::Init(kiv::mobile::IMsgNotify* pNotify, DWORD dwConnOption, const char* pszClusterID) {
    notify = pNotify;
    initialised = true;
    Record("Init " + std::to_string(dwConnOption) + "," + Text(pszClusterID));
    return TRUE;
}

int RecordingSession::Exit(BOOL bDetach) {
    Record("Exit " + std::to_string(bDetach));
    world().exits.push_back(name);
    return 0;
}

int RecordingSession::Connect() {
    Record("Connect");
    return 0;
}

int RecordingSession::ReConnect() {
    Record("ReConnect");
    return 0;
}

int RecordingSession::CommitLoginSuccess() {
    ++logins;
    Record("CommitLoginSuccess");
    return 0;
}

int RecordingSession::AbortLoginOperator() {
    Record("AbortLoginOperator");
    return 0;
}

int RecordingSession::Execute(kiv::taapi::IJob* pJob) {
    auto* pRecording = static_cast<RecordingJob*>(pJob);
    Record("Execute " + pRecording->cls);
    executed.push_back(pRecording->AddRef());
    return world().executeResult;
}

kiv::taapi::IJob* RecordingSession::CreateJob(const char* pszClassName, std::int64_t nJobData, int nJobType) {
    Record("CreateJob " + Text(pszClassName) + "," + std::to_string(nJobData) + "," + std::to_string(nJobType));
    if (world().refuseJobs) return nullptr;
    return new RecordingJob(pszClassName, nJobData, nJobType);
}

BOOL RecordingSession::PopEvent(kiv::mobile::SessionEvent* pEvent) {
    if (onPop) onPop();
    if (events.empty()) return FALSE;
    *pEvent = events.front();
    events.pop_front();
    return TRUE;
}

void RecordingSession::GetInternetIp(char* pszBuffer, int nSize) {
    std::snprintf(pszBuffer, nSize, "%s", internetIp.c_str());
}

void RecordingSession::Deliver(int nEvent, RecordingJob* pJob) {
    events.push_back(kiv::mobile::SessionEvent{nEvent, this, pJob ? pJob->AddRef() : nullptr});
    if (notify) notify->OnMsgNotify();
}

// ---- RecordingSessionManager -----------------------------------------------------

RecordingSessionManager::~RecordingSessionManager() {
    std::vector<RecordingSession*> left;
    for (auto& [name, pSession] : world().sessions) left.push_back(pSession);
    for (RecordingSession* pSession : left) pSession->Release();
}

kiv::mobile::ISession* RecordingSessionManager::CreateSession(const char* pszName) {
    RecordingSession*& pSession = world().sessions[pszName];
    if (!pSession) {
        pSession = new RecordingSession(pszName);
        pSession->AddRef();
    }
    return pSession;
}

void RecordingSessionManager::DestroySession(const char* pszName) {
    auto it = world().sessions.find(pszName);
    if (it == world().sessions.end()) return;
    RecordingSession* pSession = it->second;
    world().sessions.erase(it);
    pSession->Release();
}

kiv::mobile::ISession* RecordingSessionManager::FindSession(const char* pszName) {
    auto it = world().sessions.find(pszName);
    return it == world().sessions.end() ? nullptr : it->second;
}

kiv::mobile::ISessionManager* CreateRecordingSessionManager(kiv::mobile::IAppCore*) {
    return new RecordingSessionManager();
}

}  // namespace bridgetest
