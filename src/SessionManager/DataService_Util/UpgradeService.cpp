// CUpgradeService: the object, its options, the start of a run, the state
// between runs and the notices.
#include "SessionManager/DataService_Util/UpgradeService.h"

#include <cstring>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "litejson/json_variant.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kUpgradeServiceInfo = {"CUpgradeService", "UpgradeService", sizeof(CUpgradeService), 1,
                                              &CreateDataService<CUpgradeService>};

constexpr const char* kServiceQueryName = "VersionAdm2:QueryUpgradeInfo";

bool IsZipPackage(const char* pszName) { return std::strstr(pszName, ".zip") || std::strstr(pszName, ".ZIP"); }

void SetUpgradeInt(JsonVariant* hObject, const char* pszName, int nValue) {
    JsonVariant* hValue = JsonVariantCreateInt(nValue);
    JsonVariantSetByName(hObject, pszName, hValue);
    JsonVariantRelease(hValue);
}

void SetUpgradeText(JsonVariant* hObject, const char* pszName, const char* pszValue) {
    JsonVariant* hValue = JsonVariantCreateString(pszValue);
    JsonVariantSetByName(hObject, pszName, hValue);
    JsonVariantRelease(hValue);
}

}  // namespace

const ServiceClassInfo* CUpgradeService::ClassInfo() { return &kUpgradeServiceInfo; }

const ServiceClassInfo* CUpgradeService::GetClassInfo() { return &kUpgradeServiceInfo; }

CUpgradeService::CUpgradeService(IMBClient* pClient, IAppCore* pCore)
    : CRunDataService(pClient, pCore, "UpgradeService") {
    clibSnprintf(m_szReqName, sizeof m_szReqName, "%s", "Update");
    if (m_pIMBClient) m_pIMBClient->AddEventHook(this);
}

CUpgradeService::~CUpgradeService() {
    std::unique_ptr<CHttpDownFile> pDownFile;
    {
        std::lock_guard<std::recursive_mutex> lock(m_runLock);
        m_bClosing = true;
        pDownFile = std::move(m_pDownFile);
    }
    // Joins the worker: no range answer runs after this.
    pDownFile.reset();
    std::lock_guard<std::recursive_mutex> lock(m_runLock);
    // The pieces still queued reach the disk and the state, which the core
    // writes back as it ends.
    CloseFile(true);
    if (m_pIMBClient) m_pIMBClient->RemoveEventHook(this);
}

int CUpgradeService::SetOptV(const char* pszKey, va_list args) {
    std::lock_guard<std::recursive_mutex> lock(m_runLock);
    if (std::strcmp(Safe(pszKey), "Param") == 0) {
        m_bModuleMode = va_arg(args, int) != 0;
        clibSnprintf(m_szModuleName, sizeof m_szModuleName, "%s", Safe(va_arg(args, const char*)));
        clibSnprintf(m_szCurFrameworkVer, sizeof m_szCurFrameworkVer, "%s", Safe(va_arg(args, const char*)));
        return 0;
    }
    if (std::strcmp(Safe(pszKey), "ExpandParam") == 0) {
        m_bQueryFirst = va_arg(args, int) != 0;
        m_bGetFrame = va_arg(args, int) != 0;
        return 0;
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

int CUpgradeService::GetOptV(const char* pszKey, va_list) {
    if (std::strcmp(Safe(pszKey), "Target") == 0) return 0;
    FWLOG(XLOG_WARN, "不支持Key-->%s", Safe(pszKey));
    return 1;
}

int CUpgradeService::Run(std::uint64_t dwData, const char*, int) {
    std::lock_guard<std::recursive_mutex> lock(m_runLock);
    if (m_bClosing || RunExists()) return 1;
    m_nReqNo = dwData;
    ResetState();
    m_bFetchList = false;
    UpgradePkgInfo pkg{};
    pkg.UpType = 1;
    if (m_bModuleMode) {
        clibSnprintf(m_szCurFile, sizeof m_szCurFile, "%s", m_szModuleName);
        m_nCurUpdateType = 1;
        const char* pszName = IsZipPackage(m_szModuleName) ? m_szModuleName : Safe(m_pIAppCore->GetDeviceName());
        clibSnprintf(pkg.PKGName, sizeof pkg.PKGName, "%s", pszName);
        clibSnprintf(pkg.PKGFileName, sizeof pkg.PKGFileName, "%s", m_szModuleName);
        m_PkgList.push_back(pkg);
    } else {
        if (!m_bQueryFirst) {
            clibSnprintf(pkg.PKGName, sizeof pkg.PKGName, "%s", "upgrade");
            clibSnprintf(pkg.PKGFileName, sizeof pkg.PKGFileName, "%s", "upgrade.json");
            m_PkgList.push_back(pkg);
            clibSnprintf(m_szCurFile, sizeof m_szCurFile, "%s", "upgrade.json");
            m_bFetchList = true;
        }
        m_nCurUpdateType = 2;
    }
    if (!m_bQueryFirst || m_bModuleMode) {
        RequestChunk();
    } else {
        QueryUpgradeInfo();
    }
    return 0;
}

void CUpgradeService::ResetState() {
    CloseFile(true);
    SaveTransferState();
    m_Hash = UpgradeHash{};
    m_PkgList.clear();
    m_nAlreadyDownLen = 0;
    m_nCurIndex = 0;
    m_szCurFile[0] = '\0';
    m_phase = Phase::kData;
    m_signature.clear();
    m_sigHash = UpgradeHash{};
    if (m_pDownFile) {
        m_pDownFile->Stop();
        m_bDownStopped = true;
    }
}

UpgradePkgInfo* CUpgradeService::Current() {
    if (m_nCurIndex < 0 || m_nCurIndex >= static_cast<int>(m_PkgList.size())) return nullptr;
    return &m_PkgList[static_cast<std::size_t>(m_nCurIndex)];
}

std::vector<UpgradePkgInfo> CUpgradeService::Packages() {
    std::lock_guard<std::recursive_mutex> lock(m_runLock);
    return m_PkgList;
}

int CUpgradeService::UpdateType() {
    std::lock_guard<std::recursive_mutex> lock(m_runLock);
    return m_nCurUpdateType;
}

bool CUpgradeService::IsRunning() {
    std::lock_guard<std::recursive_mutex> lock(m_runLock);
    return RunExists();
}

ILocalCfg* CUpgradeService::DataCache(const char* pszAssertText) {
    ILocalCfg* pCfg =
        m_pIAppCore ? m_pIAppCore->OpenCfg("datacache.json", CfgType_Json, m_pIAppCore->GetTmpPath(), false) : nullptr;
    if (!pCfg) FWLOG_CODE(XLOG_ERR, -1, "%s %s", pszAssertText, "Must be True");
    return pCfg;
}

std::string CUpgradeService::Section(const char* pszName) const { return std::string("Upgrade/") + Safe(pszName); }

std::string CUpgradeService::LocalPath(const UpgradePkgInfo& pkg) const {
    const std::string name = UpgradeLocalFileName(pkg.PKGFileName);
    if (name.empty() || !m_pIAppCore) return {};
    return std::string(Safe(m_pIAppCore->GetTmpPath())) + name;
}

void CUpgradeService::DropPartial(const UpgradePkgInfo& pkg) {
    CloseFile(false);
    const std::string path = LocalPath(pkg);
    if (!path.empty()) std::remove(path.c_str());
    if (ILocalCfg* pCfg = DataCache("thepSysCfg != NULL")) {
        const std::string section = Section(pkg.PKGName);
        pCfg->SetInt(section.c_str(), "AlreadyDownLen", 0, -1, false);
        pCfg->SetInt(section.c_str(), "FileLen", 0, -1, false);
        pCfg->SetString(section.c_str(), "Hash", "", -1, false);
        pCfg->FlushCfg(true);
    }
}

void CUpgradeService::OnAnswer(kiv::taapi::IJob*, const char* pszClassName, const char* pszName, const char* pBody,
                               int nBodyLength, std::int64_t) {
    std::lock_guard<std::recursive_mutex> lock(m_runLock);
    if (m_bClosing) return;
    if (std::strcmp(Safe(pszClassName), "CTAJob_InetTQL") == 0 && std::strcmp(Safe(pszName), kServiceQueryName) == 0) {
        m_bQuerying = false;
        OnQueryAnswer(pBody, nBodyLength);
        return;
    }
    if (std::strcmp(Safe(pszClassName), "CTAJob_RAW") != 0) return;
    UpgradeChunk chunk{};
    if (!ParseChunkAnswer(pBody, nBodyLength, &chunk)) {
        FailPackage("数据包不完整");
        return;
    }
    if (m_phase == Phase::kSignature) {
        OnSignatureChunk(chunk);
    } else {
        OnChunk(chunk);
    }
}

bool CUpgradeService::OnError(kiv::taapi::IJob*, const char* pszClassName, const char* pszName, int, const char*,
                              std::int64_t) {
    std::lock_guard<std::recursive_mutex> lock(m_runLock);
    if (m_bClosing) return true;
    if (std::strcmp(Safe(pszClassName), "CTAJob_InetTQL") == 0 && std::strcmp(Safe(pszName), kServiceQueryName) == 0)
        m_bQuerying = false;
    if (m_phase == Phase::kSignature) {
        SignatureFailed("签名文件下载失败");
        return true;
    }
    return NextPackage();
}

void CUpgradeService::PostNotice(const char* pszName, JsonVariant* hContent, int nCode, const char* pszText,
                                 bool bError) {
    PostLocalAnswer(hContent, pszName, "0", nCode, pszText, bError);
}

void CUpgradeService::PostError(int nCode, const char* pszText, bool bWithState) {
    JsonVariant* hObject = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    if (bWithState) SetUpgradeInt(hObject, "UpdateState", 0);
    PostNotice("UpgradeService", hObject, nCode, pszText, true);
    JsonVariantRelease(hObject);
}

void CUpgradeService::PostProgress(int nSize, int nDone) {
    JsonVariant* hObject = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    SetUpgradeText(hObject, "FName", m_szCurFile);
    SetUpgradeInt(hObject, "FSize", nSize);
    SetUpgradeInt(hObject, "AlreadDownLen", nDone);
    PostNotice("UPDS_progress", hObject, 0, "", false);
    JsonVariantRelease(hObject);
}

void CUpgradeService::AddPkgList(JsonVariant* hObject) {
    std::string list;
    for (const UpgradePkgInfo& pkg : m_PkgList) list += std::string(pkg.PKGFileName) + ",";
    SetUpgradeText(hObject, "PkgList", list.c_str());
}

JsonVariant* CUpgradeService::DoneObject(int nUpdateState, bool bAllDone) {
    JsonVariant* hObject = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    SetUpgradeInt(hObject, "UpdateState", nUpdateState);
    AddPkgList(hObject);
    if (bAllDone) SetUpgradeInt(hObject, "AllDone", 1);
    return hObject;
}

void CUpgradeService::PostDone(JsonVariant* hContent) {
    PostNotice("UPDS_Done", hContent, 0, "", false);
    JsonVariantRelease(hContent);
    FWLOG(XLOG_INFO, "UPDS_Done");
}
