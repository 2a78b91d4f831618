// CSelfStockDS: construction, option dispatch, settings and the timer.
#include "SessionManager/DataService_FW/SelfStockDS.h"

#include <cstdlib>
#include <cstring>

#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"

using namespace kiv::mobile;

namespace {

// Dispatches string-keyed options with variadic arguments: plain flags and texts are stored
// through member-pointer tables, other known keys go to handler methods, and the rest go to the
// base. The stored settings steer later synchronisation runs. SelfStockList and OnTimer start such
// runs through Run. The state file opened by the constructor supplies file names and change times,
// and may be null. Option writes are serialised by the option lock, while the data number and its
// folder are checked under the base lock.
const ServiceClassInfo kSelfStockDSInfo = {"CSelfStockDS", "SelfStockDS", sizeof(CSelfStockDS), 1,
                                           &CreateDataService<CSelfStockDS>};

}  // namespace

const ServiceClassInfo* CSelfStockDS::ClassInfo() { return &kSelfStockDSInfo; }
const ServiceClassInfo* CSelfStockDS::GetClassInfo() { return &kSelfStockDSInfo; }

CSelfStockDS::CSelfStockDS(IMBClient* pClient, IAppCore* pCore) : CRunDataService(pClient, pCore, "SelfStockDS") {
    InitCriticalSection(TRUE, &m_lockOption);
    const char* pszTmp = m_pIAppCore ? m_pIAppCore->GetTmpPath() : "";
    // A null core gives an empty path, so this test also guards the OpenCfg call. Without a
    // temporary path the state file stays null, and the methods below check for that before
    // reading it.
    if (*Safe(pszTmp)) m_pILocalCfgInfo = m_pIAppCore->OpenCfg("datacache.json", CfgType_Json, pszTmp, false);
    FWVERIFY(m_pILocalCfgInfo != nullptr, "m_pILocalCfgInfo != NULL");
    // Either condition turns this on at the start. SetAutoSyncPriData looks only at the system
    // setting, so it can later clear a value that came from the QSID.
    m_settings.bAllowUpEmpty = IsSystemAllowUpEmpty() || (m_pIAppCore && m_pIAppCore->GetQSID() == 1);
    // Hooked last, so that an event arriving at once finds the lock, the state file and the
    // settings ready.
    if (pClient) pClient->AddEventHook(this);
}

CSelfStockDS::~CSelfStockDS() {
    if (m_pISession) m_pISession->RemoveEventHook(this);
    DeleteCriticalSection(&m_lockOption);
}

bool CSelfStockDS::IsSystemAllowUpEmpty() {
    ILocalCfg* pSystem = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    // Only the value 1 allows it; a missing core or system configuration counts as not allowed.
    return pSystem && pSystem->GetInt("Public", "AllowUpEmpty", -1, false) == 1;
}

std::string CSelfStockDS::UserFolder() {
    IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr;
    return pAppInfo ? Safe(pAppInfo->GetUserPath()) : "";
}

const char* CSelfStockDS::GetUserID() {
    // The client is asked only while the buffer is empty. An id set with "UserID" therefore wins,
    // and setting an empty one makes the next call ask the client again.
    if (!m_szUserID[0] && m_pIMBClient)
        clibSnprintf(m_szUserID, sizeof m_szUserID, "%s", Safe(m_pIMBClient->GetUserID()));
    return m_szUserID;
}

void CSelfStockDS::ReportPriInfo(const char* pszName, int nChange, int nSync, const char* pszFileName) {
    IDataService* pCloud = m_pIAppCore ? m_pIAppCore->GetDataService(nullptr, "CloudSvc") : nullptr;
    if (!pCloud) return;
    std::string strKey = MakeSyncKey(pszName);
    pCloud->SetOpt("SetPriInfo", strKey.c_str(), nChange, nSync, Safe(pszFileName));
}

void CSelfStockDS::ReportRunResult(const char* pszName, int nChange, int nSync, const char* pszFileName) {
    // Set before the report, because the cloud service may ask for "IfSyncPending" on this thread
    // while it handles the call.
    m_reportingThread = std::this_thread::get_id();
    ReportPriInfo(pszName, nChange, nSync, pszFileName);
    // A default-constructed id matches no running thread, so from here every thread gets the real
    // count again.
    m_reportingThread = std::thread::id();
}

// ---- Options ---------------------------------------------------------------------

const std::map<std::string, CSelfStockDS::OptionHandler>& CSelfStockDS::OptionTable() {
    // These handlers read their own arguments and run with the option lock already held by
    // SetOptV.
    static const std::map<std::string, OptionHandler> s_table = {
        {"CreateGroup", &CSelfStockDS::CreateGroup},
        {"DelGroup", &CSelfStockDS::DelGroup},
        {"GetAllGroup", &CSelfStockDS::GetAllGroup},
        {"SetAllGroup", &CSelfStockDS::SetAllGroup},
        {"CopyGroup", &CSelfStockDS::CopyGroup},
        {"ReNameGroup", &CSelfStockDS::ReNameGroup},
        {"AddZXG", &CSelfStockDS::AddZXG},
        {"AddZxgArr", &CSelfStockDS::AddZxgArr},
        {"DelZXG", &CSelfStockDS::DelZXG},
        {"DelAllZXG", &CSelfStockDS::DelAllZXG},
        {"ExistZXG", &CSelfStockDS::ExistZXG},
        {"GetAllZXG", &CSelfStockDS::GetAllZXG},
        {"GetGroupItemNum", &CSelfStockDS::GetGroupItemNum},
        {"SetAllZXG", &CSelfStockDS::SetAllZXG},
        {"GroupName", &CSelfStockDS::SetGroupName},
        {"IfSyncPri", &CSelfStockDS::SetSyncPrivate},
        {"SyncIMBClient", &CSelfStockDS::SyncIMBClient},
        {"InvalidZXGCacheData", &CSelfStockDS::InvalidZXGCacheData},
        {"FroceUp", &CSelfStockDS::SetForceUp},
        {"UserID", &CSelfStockDS::SetUserID},
        {"MergeDown", &CSelfStockDS::SetMergeDown},
        {"AutoSyncPriData", &CSelfStockDS::SetAutoSyncPriData},
        {"SetCurClient", &CSelfStockDS::SetCurClient},
    };
    return s_table;
}

int CSelfStockDS::SetOptV(const char* pszKey, va_list args) {
    CAutoLock lock(&m_lockOption);
    // Settings that only keep their value.
    static const std::map<std::string, bool Settings::*> s_flags = {
        {"AllowUpEmpty", &Settings::bAllowUpEmpty},
        {"MergedAfterUp", &Settings::bMergedAfterUp},
        {"QueryVer", &Settings::bQueryVer},
        {"Zip", &Settings::bZip},
    };
    static const std::map<std::string, std::string CSelfStockDS::*> s_texts = {
        {"SetPriPath", &CSelfStockDS::m_strPrivatePath},
        {"OID", &CSelfStockDS::m_strOID},
        {"AppendParam", &CSelfStockDS::m_strAppendParam},
    };
    if (auto flag = s_flags.find(Safe(pszKey)); flag != s_flags.end()) {
        // A bool passed through variadic arguments arrives as an int, so it must be read as one.
        // The arrow binds tighter than the member-pointer operator, so no parentheses are needed.
        m_settings.*flag->second = va_arg(args, int) != 0;
        return 0;
    }
    if (auto text = s_texts.find(Safe(pszKey)); text != s_texts.end()) {
        // The text is copied into the string member, so the caller's buffer need not outlive the
        // call.
        this->*text->second = Safe(va_arg(args, const char*));
        return 0;
    }
    const auto& table = OptionTable();
    auto found = table.find(Safe(pszKey));
    // No argument has been read yet, so the base receives the list from its start.
    if (found == table.end()) return CDataServiceBase::SetOptV(pszKey, args);
    return (this->*found->second)(args);
}

int CSelfStockDS::SetGroupName(va_list args) {
    // The name is not kept; it is read only to step on to the flag behind it.
    va_arg(args, const char*);
    m_settings.bLocalChange = va_arg(args, int) != 0;
    return 0;
}

int CSelfStockDS::SetSyncPrivate(va_list args) {
    // Only 1 switches this on, unlike the flags that take any non-zero value: 2 switches it off.
    m_settings.bSyncPrivate = va_arg(args, int) == 1;
    return 0;
}

int CSelfStockDS::SyncIMBClient(va_list args) {
    BindClient(va_arg(args, IMBClient*));
    return 0;
}

int CSelfStockDS::InvalidZXGCacheData(va_list) {
    InvalidateCache();
    return 0;
}

int CSelfStockDS::SetForceUp(va_list args) {
    int nValue = va_arg(args, int);
    m_settings.bForceUp = nValue != 0;
    // Clearing the flag leaves MergeDown alone: after MergeDown 1, "FroceUp" 0 keeps the merge.
    if (nValue != 0) m_settings.nMergeDown = 0;
    return 0;
}

int CSelfStockDS::SetUserID(va_list args) {
    clibSnprintf(m_szUserID, sizeof m_szUserID, "%s", Safe(va_arg(args, const char*)));
    return 0;
}

int CSelfStockDS::SetMergeDown(va_list args) {
    m_settings.nMergeDown = va_arg(args, int);
    // MergeDown 0 does not touch the forced upload, so "FroceUp" 1 followed by "MergeDown" 0 still
    // forces.
    if (m_settings.nMergeDown != 0) m_settings.bForceUp = false;
    return 0;
}

int CSelfStockDS::SetAutoSyncPriData(va_list args) {
    m_settings.bAutoSyncPriData = va_arg(args, int) != 0;
    // Switching the option off again does not bring the earlier value back.
    if (m_settings.bAutoSyncPriData && !IsSystemAllowUpEmpty()) m_settings.bAllowUpEmpty = false;
    return 0;
}

int CSelfStockDS::SetCurClient(va_list args) { return MoveHookToClient(va_arg(args, IMBClient*)); }

int CSelfStockDS::GetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "SelfStockList") == 0) return SelfStockList(args);
    if (std::strcmp(Safe(pszKey), "DataGeneration") == 0) return DataGeneration(args);
    if (std::strcmp(Safe(pszKey), "IfSyncPending") == 0)
        return m_reportingThread.load() == std::this_thread::get_id() ? 0 : GetPendingCount();
    FWLOG(XLOG_WARN, "不支持Key-->%s", Safe(pszKey));
    return 1;
}

int CSelfStockDS::DataGeneration(va_list args) {
    auto* pnGeneration = va_arg(args, std::uint64_t*);
    // Asked before the lock is taken, so the host is not called under the base lock.
    const std::string folder = UserFolder();
    {
        CAutoLock lock(&m_lock);
        // The stored folder starts empty, so the first call with a real folder already takes a new
        // number. Going from folder A to B and back to A takes two more if each is queried, so an
        // answer kept from the first stay in A no longer counts as current.
        if (folder != m_strGenerationFolder) {
            m_strGenerationFolder = folder;
            NoteDataChange();
        }
    }
    if (pnGeneration) *pnGeneration = s_nGeneration;
    return 0;
}

int CSelfStockDS::SelfStockList(va_list args) {
    char szGroup[48];
    clibSnprintf(szGroup, sizeof szGroup, "%s", Safe(va_arg(args, const char*)));
    char* pszBuffer = va_arg(args, char*);
    // Only the low 16 bits count: 70000 becomes 4464, and 65536 becomes 0, which copies nothing.
    int nSize = va_arg(args, int) & 0xFFFF;

    char szFile[48] = {};
    if (m_pILocalCfgInfo) {
        std::string section = std::string("SelfStock/") + szGroup;
        // A file name recorded for the group takes precedence; when none is found, the group name
        // with ".blk" is used.
        m_pILocalCfgInfo->GetString(section.c_str(), "file", szFile, sizeof szFile, -1, false);
    }
    if (!m_pIMBClient) return -1;
    // The file is a name from the state file or the caller: it must stay in
    // the user's folder.
    std::string path;
    bool bSafe = szFile[0] ? MakeUserFilePath(m_pIMBClient->GetUserPath(), szFile, "", path)
                           : MakeUserFilePath(m_pIMBClient->GetUserPath(), szGroup, ".blk", path);
    // The full path serves the existence check, while OpenUserCfg takes the bare name, so both are
    // built from the same choice.
    std::string name = szFile[0] ? szFile : std::string(szGroup) + ".blk";
    // A refused name or an absent file leaves this null: the buffer stays untouched, but the run
    // below still starts.
    ILocalCfg* pCfg =
        bSafe && FileExists(path.c_str()) ? m_pIMBClient->OpenUserCfg(name.c_str(), CfgType_Other, false) : nullptr;
    if (pCfg && pszBuffer && nSize > 0) {
        pCfg->ReloadCfg(true);
        clibSnprintf(pszBuffer, nSize, "%s", pCfg->GetCfgText().Str());
    }
    // The result describes the run and not the text, so -1 can come back with the buffer filled.
    return Run(0, "", 0);
}

void CSelfStockDS::OnTimer(DWORD dwTimerID) {
    if (dwTimerID != m_nTimerID || !m_pILocalCfgInfo) return;
    char szTime[64] = {};
    m_pILocalCfgInfo->GetString("PriChange", "LastChangeTime", szTime, sizeof szTime, -1, false);
    int nSync = m_pILocalCfgInfo->GetInt("PriChange", "Sync", -1, false);
    // The age must exceed the period: with 60 seconds, a change 60 seconds old waits and one 61
    // seconds old goes. An empty time reads as 0, which makes the change look very old and lets
    // the run start.
    if (nSync == 1 || AppClockNowSeconds() - std::atoll(szTime) <= static_cast<std::int64_t>(m_settings.nPeriod))
        return;
    // Both go through SetOpt, so they take the option lock and stay in force after this run. They
    // come before Run because a run works with the settings it started with.
    SetOpt("FroceUp", 0);
    SetOpt("MergeDown", 1);
    Run(0, "", 0);
}
