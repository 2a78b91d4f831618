// CUpgradeService: the version query "VersionAdm2:QueryUpgradeInfo" and its
// answer.
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "SessionManager/DataService_Util/UpgradeService.h"
#include "SessionManager/IXRequest.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "taapi/taapi.h"
#include "vezeveza/textsplit.h"

using namespace kiv::mobile;

namespace {

constexpr const char* kQueryName = "VersionAdm2:QueryUpgradeInfo";
constexpr DWORD kRequestBuffer = 8192;
constexpr std::size_t kModuleListMax = 8192;
constexpr std::int64_t kRecentSeconds = 17999;

// A value of the configuration, at most 511 characters.
std::string CfgText(ILocalCfg* pCfg, const char* pszSection, const char* pszKey) {
    char szValue[512] = {};
    if (pCfg) pCfg->GetString(pszSection, pszKey, szValue, sizeof szValue, -1, false);
    return szValue;
}

}  // namespace

std::string CUpgradeService::BuildModuleList(ILocalCfg* pCfg) {
    std::string list;
    CJsonRef root(JsonParseText(pCfg->GetCfgText().Str(), 936, 936));
    if (root.Type() == JT_NULL) {
        FWLOG_CODE(XLOG_ERR, -1, "%s %s", "!theJsonCacheCfg.IsNull()", "Must be True");
        return list;
    }
    CJsonRef section = root.Member("Upgrade");
    const std::string device = Safe(m_pIAppCore->GetDeviceName());
    const std::int64_t now = AppClockNowSeconds();
    POSITION pos = JsonVariantGetFirstPos(section.Get());
    while (pos) {
        CJsonRef entry(JsonVariantGetNext(section.Get(), &pos));
        if (!entry.Get()) break;
        const std::string name = Safe(JsonVariantGetName(entry.Get()));
        if (name == device) {
            if (!*m_szCurFrameworkVer)
                clibSnprintf(m_szCurFrameworkVer, sizeof m_szCurFrameworkVer, "%s",
                             entry.MemberText("CurFrameworkVer").Str());
            continue;
        }
        std::string digest = entry.MemberText("CurMD5").Str();
        const std::string local = UpgradeLocalFileName(entry.MemberText("FileName").Str());
        const std::string path = std::string(Safe(m_pIAppCore->GetTmpPath())) + local;
        const bool bMissing = local.empty() || access(path.c_str(), F_OK) != 0;
        if (bMissing && now - entry.MemberInt("DownCPLTime") <= kRecentSeconds) {
            pCfg->SetString(Section(name.c_str()).c_str(), "CurMD5", "", -1, true);
            digest.clear();
        }
        const std::string item = name + "," + digest + ";";
        if (list.size() + item.size() >= kModuleListMax) break;
        list += item;
    }
    return list;
}

void CUpgradeService::QueryUpgradeInfo() {
    ILocalCfg* pCfg = DataCache("thepDataCacheCfg != NULL");
    std::string moduleList;
    if (pCfg) {
        std::string text = pCfg->GetCfgText().Str();
        if (PruneUpgradeSection(&text)) pCfg->SetCfgText(text.c_str());
        moduleList = BuildModuleList(pCfg);
    }

    const std::string device = Safe(m_pIAppCore->GetDeviceName());
    IAppInfo* pAppInfo = m_pIAppCore->GetAppInfo();
    const std::string machine = pAppInfo ? Safe(pAppInfo->GetMachineInfo()) : "";
    std::string phone = CfgText(pCfg, "UserData", "PhoneNum");
    if (phone.empty() && strcasecmp(device.c_str(), "KIVW") != 0) {
        char szField[512] = {};
        clibGetFieldByChar(machine.c_str(), szField, sizeof szField, 6, ';');
        phone = szField;
    }

    char szNumber[16];
    const std::vector<char> body =
        BuildIXRequest(kQueryName,
                       {
                           {"DeviceName", device},
                           {"ClientVer", m_szCurFrameworkVer},
                           {"ModuleInfo", moduleList},
                           {"GetFrame", (clibSnprintf(szNumber, sizeof szNumber, "%d", m_bGetFrame ? 1 : 0), szNumber)},
                           {"ClientType", "0"},
                           {"NetType", std::to_string(m_pIAppCore->GetNetStatus())},
                           {"MachineInfo", machine},
                           {"Account", CfgText(pCfg, "UserData", "Account")},
                           {"PhoneNum", phone},
                           {"BranchID", CfgText(pCfg, "UserData", "BranchID")},
                           {"Area", CfgText(pCfg, "Region", "region")},
                           {"City", CfgText(pCfg, "Region", "city")},
                           {"Country", CfgText(pCfg, "Region", "country")},
                           {"ISP", CfgText(pCfg, "Region", "isp")},
                       },
                       kRequestBuffer);

    if (!m_pISession) {
        FWLOG(XLOG_ERR, "回话异常");
        return;
    }
    kiv::taapi::IJob* pJob = m_pISession->CreateJob("CTAJob_InetTQL", 0, 5);
    if (!pJob) return;
    pJob->Set("Name", kQueryName);
    pJob->Set("Body", static_cast<const void*>(body.data()), static_cast<int>(body.size()));
    m_bQuerying = true;
    const int nResult = SubmitJob(pJob, 0);
    pJob->Release();
    if (nResult != 0) {
        // The session did not take the job: no answer will come.
        m_bQuerying = false;
        FWLOG(XLOG_WARN, "升级查询未发送(%d)", nResult);
        PostError(nResult, GetAppCoreErrorText(nResult), false);
    }
}

void CUpgradeService::OnQueryAnswer(const char* pBody, int nLength) {
    int nReturn = -1;
    std::string message;
    std::vector<UpgradeQueryRow> rows;
    ReadUpgradeQueryAnswer(pBody, nLength, &nReturn, &message, &rows);
    if (nReturn != 0) {
        PostError(nReturn, message.c_str(), false);
        return;
    }
    ILocalCfg* pCfg = DataCache("thepDataCacheCfg != NULL");
    CJsonRef root(pCfg ? JsonParseText(pCfg->GetCfgText().Str(), 936, 936) : nullptr);
    CJsonRef section = root.Member("Upgrade");
    for (UpgradeQueryRow& row : rows) {
        UpgradePkgInfo& pkg = row.pkg;
        CJsonRef entry = section.Member(pkg.PKGName);
        if (entry.Type() != JT_NULL && pkg.URLType != 2) {
            char szHash[64] = {};
            clibSnprintf(szHash, sizeof szHash, "%s", entry.MemberText("Hash").Str());
            CheckResume(pkg, szHash);
        }
        if (row.nVersionST == 2 && pkg.PKGType == 0 && m_bGetFrame) {
            m_nCurUpdateType = 1;
            m_nCurIndex = static_cast<int>(m_PkgList.size());
            clibSnprintf(m_szCurFile, sizeof m_szCurFile, "%s", pkg.PKGFileName);
            m_nAlreadyDownLen = pkg.AlreadyDownLen;
            m_Hash = UpgradeHash{};
            m_PkgList.push_back(pkg);
            RequestChunk();
            return;
        }
        m_PkgList.push_back(pkg);
    }
    m_nCurIndex = 0;
    m_nCurUpdateType = 0;
    if (!m_PkgList.empty()) {
        JsonVariant* hObject = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
        JsonVariant* hState = JsonVariantCreateInt(0);
        JsonVariantSetByName(hObject, "UpdateState", hState);
        JsonVariantRelease(hState);
        PostNotice("UPDS_Start", hObject, 0, "", false);
        JsonVariantRelease(hObject);
        FWLOG(XLOG_INFO, "UPDS_Start");
    }
    UpgradeStep();
}
