// CUpgradeService: what follows a verified package or the query answer:
// installing a package of a list, finishing a single package, starting a
// module list, and building one from the server's "upgrade.json".
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SessionManager/DataService_Util/UpgradeService.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/appcore/FileUtil.h"
#include "SessionManager/appcore/ISession.h"
#include "SessionManager/quote/JsonRef.h"
#include "archive/unzipfile.h"
#include "litejson/json.h"
#include "security/md5.h"
#include "taapi/taapi.h"
#include "vezeveza/sysutil.h"

using namespace kiv::mobile;

namespace {

constexpr int kConfigXmlMax = 131072;

std::string NowText() { return std::to_string(static_cast<int>(AppClockNowSeconds())); }

// The whole file as bytes; false when it cannot be opened.
bool ReadFile(const std::string& path, std::string* pText) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *pText = text.str();
    return true;
}

// The MD5 of a whole file, 32 lower-case hex digits; empty when it cannot
// be read.
std::string FileDigest(const std::string& path) {
    std::string bytes;
    if (!ReadFile(path, &bytes)) return {};
    char szHex[33] = {};
    MD5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size()), szHex);
    return szHex;
}

// {"CurUseName": name} as the install folder's loadsetting.json.
bool WriteLoadSetting(const std::string& folder, const std::string& name) {
    JsonVariant* hRoot = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    JsonVariant* hName = JsonVariantCreateString(name.c_str());
    JsonVariantSetByName(hRoot, "CurUseName", hName);
    TClibStr strText;
    JsonVariantToString(hRoot, FALSE, strText);
    JsonVariantRelease(hName);
    JsonVariantRelease(hRoot);
    // Replaced whole: the resource reader never finds the file missing or
    // cut short, and a failed write leaves the package in use named.
    const std::string path = folder + "loadsetting.json";
    return WriteFileReplacing(path.c_str(), strText.Str(), static_cast<std::size_t>(strText.GetLength()));
}

}  // namespace

void CUpgradeService::UpgradeStep() {
    m_nAlreadyDownLen = 0;
    m_Hash = UpgradeHash{};
    FWLOG(XLOG_INFO, "m_nCurUpdateType=%d", m_nCurUpdateType);
    switch (m_nCurUpdateType) {
        case 2: {
            const UpgradePkgInfo* pPkg = Current();
            if (m_bFetchList && pPkg && std::strcmp(pPkg->PKGName, "upgrade") == 0) {
                // "upgrade.json" of this run is in place: the module list
                // comes from it.
                m_bFetchList = false;
                m_nCurUpdateType = 0;
                RunUpgradeJsonBranch();
                return;
            }
            InstallListPackage();
            return;
        }
        case 1: FinishSinglePackage(); return;
        case 0:
            if (m_bQueryFirst) {
                StartModuleList();
            } else {
                RunUpgradeJsonBranch();
            }
            return;
        default: return;
    }
}

void CUpgradeService::InstallListPackage() {
    const int nIndex = m_nCurIndex++;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_PkgList.size())) {
        FWLOG(XLOG_WARN, "错误分支!");
        return;
    }
    const UpgradePkgInfo pkg = m_PkgList[static_cast<std::size_t>(nIndex)];
    ILocalCfg* pCfg = DataCache("thepDataCacheCfg != NULL");
    const std::string section = Section(pkg.PKGName);
    if (pCfg) {
        pCfg->SetString(section.c_str(), "FileName", pkg.PKGFileName, -1, true);
        pCfg->SetString(section.c_str(), "DownCPLTime", NowText().c_str(), -1, true);
    }
    if (InstallFile(pkg, LocalPath(pkg)) && pCfg) pCfg->SetString(section.c_str(), "CurMD5", pkg.PKGMD5, -1, true);

    if (m_nCurIndex >= static_cast<int>(m_PkgList.size())) {
        JsonVariant* hDone = DoneObject(pkg.UpType == 1 ? 0 : 1, true);
        ResetState();
        PostDone(hDone);
        return;
    }
    const UpgradePkgInfo& next = m_PkgList[static_cast<std::size_t>(m_nCurIndex)];
    if (pkg.UpType == 1 && next.UpType != 1) PostDone(DoneObject(0, false));
    clibSnprintf(m_szCurFile, sizeof m_szCurFile, "%s", next.PKGFileName);
    m_nAlreadyDownLen = next.AlreadyDownLen;
    RequestChunk();
}

bool CUpgradeService::InstallFile(const UpgradePkgInfo& pkg, const std::string& zip) {
    if (pkg.UNZip != 1 && pkg.UNZip != 2) {
        FWLOG(XLOG_INFO, "更新CurMD5(Name=%s;MD5=%s)", pkg.PKGName, pkg.PKGMD5);
        return true;
    }
    const char* pszHome = m_pIAppCore ? m_pIAppCore->GetHomePath() : nullptr;
    std::string folder;
    std::error_code ec;
    if (zip.empty() || !ResolveInstallFolder(pszHome, pkg.UnZipPath, &folder) ||
        (std::filesystem::create_directories(folder, ec), ec)) {
        FWLOG(XLOG_WARN, "安装目录无效(name=%s;path=%s)", pkg.PKGName, pkg.UnZipPath);
        FWLOG(XLOG_WARN, "解压文件失败(zip=%s;file=%s)", zip.c_str(), folder.c_str());
        return false;
    }
    if (pkg.UNZip == 1) {
        if (!UnzipToFolder(zip.c_str(), folder.c_str())) {
            FWLOG(XLOG_WARN, "解压文件失败(zip=%s;file=%s)", zip.c_str(), folder.c_str());
            return false;
        }
        FWLOG(XLOG_DEBUG, "解压文件成功(zip=%s;file=%s)", zip.c_str(), folder.c_str());
        ReloadEngineConfig(pkg.PKGName);
        return true;
    }
    // A copy replaces exactly its own file; the link or file standing there
    // goes first, so nothing is written through a link.
    const std::string name = UpgradeLocalFileName(pkg.PKGFileName);
    const std::string target = folder + name;
    std::filesystem::remove(target, ec);
    std::filesystem::copy_file(zip, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        FWLOG(XLOG_WARN, "复制文件失败(zip=%s;file=%s)", zip.c_str(), folder.c_str());
        return false;
    }
    std::filesystem::permissions(target, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
    FWLOG(XLOG_DEBUG, "复制文件成功(zip=%s;file=%s)", zip.c_str(), folder.c_str());
    char szExt[MAX_PATH] = {};
    clibGetFileExt(zip.c_str(), szExt, sizeof szExt);
    if (strcasecmp(szExt, "zip") == 0 && !WriteLoadSetting(folder, name)) {
        FWLOG(XLOG_WARN, "写入loadsetting.json失败(%s)", folder.c_str());
        return false;
    }
    return true;
}

void CUpgradeService::ReloadEngineConfig(const char* pszPkgName) {
    std::string name = Safe(pszPkgName);
    if (name.size() > 31) name.resize(31);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.find("taapi") == std::string::npos || !m_pIAppCore) return;
    ILocalCfg* pTaapi = m_pIAppCore->GetTaapiCfg();
    ISessionManager* pManager = m_pIAppCore->GetSessionManager();
    kiv::taapi::IEngine* pEngine = pManager ? pManager->GetEngine() : nullptr;
    if (!pTaapi || !pEngine) return;
    pTaapi->ReloadCfg(true);
    std::vector<char> text(kConfigXmlMax + 1, '\0');
    int nLength = pTaapi->GetCfgData(text.data(), kConfigXmlMax);
    if (nLength < 0 || nLength > kConfigXmlMax) nLength = 0;
    text[static_cast<std::size_t>(nLength)] = '\0';
    FWLOG(XLOG_INFO, "重新加载引擎配置(%d)", nLength);
    pEngine->Set("ConfigXml", text.data(), nLength);
}

void CUpgradeService::FinishSinglePackage() {
    const UpgradePkgInfo* pPkg = Current();
    if (!pPkg) return;
    JsonVariant* hDone = DoneObject(0, false);
    if (ILocalCfg* pCfg = DataCache("thepDataCacheCfg != NULL")) {
        const std::string section = Section(pPkg->PKGName);
        pCfg->SetString(section.c_str(), "CurFrameworkVer", pPkg->PKGMD5, -1, true);
        pCfg->SetString(section.c_str(), "DownCPLTime", NowText().c_str(), -1, true);
        pCfg->SetString(section.c_str(), "CurMD5", pPkg->PKGMD5, -1, true);
    }
    ResetState();
    PostDone(hDone);
}

void CUpgradeService::StartModuleList() {
    if (m_PkgList.empty()) {
        ResetState();
        PostDone(DoneObject(0, false));
        return;
    }
    FWLOG(XLOG_INFO, "模块升级开始(%d)", static_cast<int>(m_PkgList.size()));
    if (m_PkgList.front().UpType != 1) PostDone(DoneObject(0, false));
    m_nCurUpdateType = 2;
    const UpgradePkgInfo* pPkg = Current();
    if (!pPkg) return;
    clibSnprintf(m_szCurFile, sizeof m_szCurFile, "%s", pPkg->PKGFileName);
    m_Hash = pPkg->ResumeHash;
    m_nAlreadyDownLen = pPkg->AlreadyDownLen;
    RequestChunk();
}

void CUpgradeService::RunUpgradeJsonBranch() {
    FWLOG(XLOG_INFO, "老逻辑分支");
    const std::string tmp = Safe(m_pIAppCore->GetTmpPath());
    ILocalCfg* pCfg = DataCache("thepDataCacheCfg != NULL");
    std::string listText;
    if (!ReadFile(tmp + "upgrade.json", &listText))
        FWLOG_CODE(XLOG_ERR, -1, "%s %s", "thepUpGradeCfg != NULL", "Must be True");
    std::vector<UpgradeJsonModule> modules;
    if (!ReadUpgradeJson(listText.c_str(), m_pIAppCore->GetDeviceName(), &modules))
        FWLOG_CODE(XLOG_ERR, -1, "%s %s", "!thepJsonUpGradeCfg.IsNull()", "Must be True");
    CJsonRef cache(pCfg ? JsonParseText(pCfg->GetCfgText().Str(), 936, 936) : nullptr);
    if (cache.Type() == JT_NULL) FWLOG_CODE(XLOG_ERR, -1, "%s %s", "!thepJsonSysCfg.IsNull()", "Must be True");
    CJsonRef installed = cache.Member("Upgrade");
    ResetState();

    if (modules.empty()) {
        FWLOG(XLOG_ERR, "升级失败,请检查服务端upgrade.json配合和客户端syscfg.json/Public.DeviceName,名字是否一致");
        PostError(-1, kDeviceMismatch, true);
        return;
    }
    for (std::int64_t nPass : {1, 2}) {
        for (const UpgradeJsonModule& module : modules) {
            if (module.nUpType != nPass) continue;
            UpgradePkgInfo pkg{};
            clibSnprintf(pkg.PKGName, sizeof pkg.PKGName, "%s", module.strName.c_str());
            clibSnprintf(pkg.PKGMD5, sizeof pkg.PKGMD5, "%s", module.strMD5.c_str());
            clibSnprintf(pkg.PKGFileName, sizeof pkg.PKGFileName, "%s", module.strFileName.c_str());
            clibSnprintf(pkg.UnZipPath, sizeof pkg.UnZipPath, "%s", module.strUnZipPath.c_str());
            pkg.UpType = module.nUpType;
            CJsonRef entry = installed.Member(pkg.PKGName);
            CJsonRef current = entry.Member("CurMD5");
            std::string digest;
            if (current.Type() == JT_NULL) {
                const std::string local = UpgradeLocalFileName(pkg.PKGFileName);
                if (!local.empty()) digest = FileDigest(tmp + local);
            } else {
                digest = current.Text();
                if (digest.size() > 63) digest.resize(63);
                pkg.PKGSize = entry.MemberInt("FileLen");
                CheckResume(pkg, pkg.PKGMD5);
            }
            const bool bDigestDiffers = strcasecmp(pkg.PKGMD5, digest.c_str()) != 0;
            const bool bNeeded = bDigestDiffers || pkg.PKGSize != pkg.AlreadyDownLen || pkg.PKGSize <= 0;
            if (bDigestDiffers) {
                pkg.PKGSize = 0;
                pkg.AlreadyDownLen = 0;
                pkg.ResumeHash = UpgradeHash{};
            }
            if (!bNeeded) continue;
            pkg.UNZip = 1;
            m_PkgList.push_back(pkg);
        }
    }
    StartModuleList();
}
