#include "SessionManager/LocalCfg.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "SessionManager/XLog.h"
#include "SessionManager/appcore/FileUtil.h"
#include "litejson/json.h"
#include "litexml/xml.h"
#include "security/blowfish.h"
#include "vezeveza/sysutil.h"

using kiv::mobile::ICfgHook;
using kiv::mobile::ILocalCfg;

namespace {

std::mutex g_daxKeyMutex;
std::string& DaxKey() {
    static std::string s_key = LOCALCFG_DAX_DEFAULT_KEY;
    return s_key;
}

void KeyDaxContext(BlowfishContext* pCtx) {
    TClibStr strKey = LocalCfgGetDaxKey();
    BlowfishInit(pCtx, strKey.Str(), strKey.GetLength());
}

// A missing or unreadable file reads as this many zero bytes.
constexpr int kMissingFileBytes = 128;

}  // namespace

void LocalCfgSetDaxKey(const char* pszKey) {
    std::lock_guard<std::mutex> guard(g_daxKeyMutex);
    DaxKey() = (pszKey && *pszKey) ? pszKey : LOCALCFG_DAX_DEFAULT_KEY;
}

TClibStr LocalCfgGetDaxKey() {
    std::lock_guard<std::mutex> guard(g_daxKeyMutex);
    return TClibStr(DaxKey().c_str());
}

CLocalCfgBase::CLocalCfgBase(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack)
    : m_CFGType(dwType), m_bEncrypted(bEncrypted), m_bNoWriteBack(bNoWriteBack) {
    InitCriticalSection(TRUE, &m_lock);
    m_arHook.reserve(2);
    clibSnprintf(m_szPath, sizeof m_szPath, "%s", pszPath ? pszPath : "");
    clibGetFileTitle(m_szPath, m_szName, sizeof m_szName);
}

CLocalCfgBase::~CLocalCfgBase() {
    {
        CAutoLock lock(&m_lock);
        delete m_pJson;
        m_pJson = nullptr;
        delete m_pCXMLPro;
        m_pCXMLPro = nullptr;
        m_arHook.clear();
        JsonVariantReleaseAndClear(&m_hRoot);
    }
    DeleteCriticalSection(&m_lock);
}

int CLocalCfgBase::SetOpt(const char*, ...) { return 0; }
int CLocalCfgBase::GetOpt(const char*, ...) { return 0; }

void CLocalCfgBase::AddCfgHook(ICfgHook* pHook) {
    CAutoLock lock(&m_lock);
    FWVERIFY(pHook != nullptr, "pIConfigHook!=NULL");
    if (!pHook) return;
    if (std::find(m_arHook.begin(), m_arHook.end(), pHook) != m_arHook.end()) return;
    m_arHook.push_back(pHook);
}

void CLocalCfgBase::RemoveCfgHook(ICfgHook* pHook) {
    CAutoLock lock(&m_lock);
    FWVERIFY(pHook != nullptr, "pIConfigHook!=NULL");
    if (!pHook) return;
    auto it = std::find(m_arHook.begin(), m_arHook.end(), pHook);
    if (it != m_arHook.end()) m_arHook.erase(it);
}

void CLocalCfgBase::RemoveAllCfgHooks() {
    CAutoLock lock(&m_lock);
    m_arHook.clear();
}

// The hooks may add or remove hooks of this file while they run: the walk
// goes over a copy taken before the first call.
void CLocalCfgBase::NotifyCfgDelete(ILocalCfg* pCfg, const char* pszSection, const char* pszKey) {
    CAutoLock lock(&m_lock);
    std::vector<ICfgHook*> hooks = m_arHook;
    for (ICfgHook* pHook : hooks) pHook->OnCfgDelete(pCfg, pszSection, pszKey);
    m_bChanged = true;
}

void CLocalCfgBase::NotifyCfgChange(ILocalCfg* pCfg, const char* pszSection, const char* pszKey, const char* pszValue) {
    CAutoLock lock(&m_lock);
    std::vector<ICfgHook*> hooks = m_arHook;
    for (ICfgHook* pHook : hooks) pHook->OnCfgChange(pCfg, pszSection, pszKey, pszValue);
    m_bChanged = true;
}

void CLocalCfgBase::NotifyCfgChangeInt(ILocalCfg* pCfg, const char* pszSection, const char* pszKey, int nValue) {
    char szValue[32];
    clibSnprintf(szValue, sizeof szValue, "%d", nValue);
    NotifyCfgChange(pCfg, pszSection, pszKey, szValue);
}

void CLocalCfgBase::NotifyCfgChangeFloat(ILocalCfg* pCfg, const char* pszSection, const char* pszKey, float fValue) {
    char szValue[32];
    clibSnprintf(szValue, sizeof szValue, "%f", static_cast<double>(fValue));
    NotifyCfgChange(pCfg, pszSection, pszKey, szValue);
}

void CLocalCfgBase::NotifyCfgReplace(ILocalCfg* pCfg) {
    CAutoLock lock(&m_lock);
    std::vector<ICfgHook*> hooks = m_arHook;
    for (ICfgHook* pHook : hooks) pHook->OnCfgReplace(pCfg);
    m_bChanged = true;
}

bool CLocalCfgBase::LoadFile(char* pBuffer, int nSize) {
    TArray<BYTE> arData(0);
    bool bMissing = !ReadWholeFile(arData, m_szPath) || arData.m_nSize == 0;
    if (bMissing) {
        arData.SetSize(kMissingFileBytes);
        std::memset(arData.m_pData, 0, kMissingFileBytes);
    }
    int nLength = arData.m_nSize;
    char* pText = reinterpret_cast<char*>(arData.m_pData);
    // A missing file is empty text in either form: its zero bytes are not
    // deciphered into noise.
    if (m_bEncrypted && !bMissing) {
        BlowfishContext ctx;
        KeyDaxContext(&ctx);
        BlowfishDecryptBuffer(&ctx, pText, static_cast<std::uint32_t>(nLength / 8 * 8));
    }
    if (pBuffer && nSize > 0) std::memcpy(pBuffer, pText, std::min(nSize, nLength));

    // The text ends at its first zero byte or at the end of the file.
    bool bResult = ParseText(std::string(pText, strnlen(pText, static_cast<std::size_t>(nLength))));
    m_bChanged = false;
    m_bSetAside = false;
    // On as without the file when the kind can start afresh (an XML
    // document needs its root from a text): the fresh document is written
    // at the next flush.
    if (!bResult && !bMissing && !m_bNoWriteBack && ParseText(std::string()) && SetAside()) {
        bResult = true;
        m_bChanged = true;
        m_bSetAside = true;
    }
    m_bLoadFailed = !bResult;
    return bResult;
}

bool CLocalCfgBase::ParseText(std::string text) {
    if (m_CFGType == kiv::mobile::CfgType_Json || m_CFGType == kiv::mobile::CfgType_MemCache) {
        if (text.empty() || text == "null") text = "{}";
        // Sections are members of the root: any other root is no
        // configuration.
        return m_pJson && m_pJson->LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936, 936) &&
               JsonVariantGetType(m_pJson->m_hRoot) == JT_OBJECT;
    }
    if (m_CFGType == kiv::mobile::CfgType_XML)
        return m_pCXMLPro && m_pCXMLPro->LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936);
    return true;
}

bool CLocalCfgBase::SetAside() {
    // The first free name of "<file>.damaged", "<file>.damaged2", ... (as
    // the home folder's damaged files are kept): an earlier damaged copy is
    // never overwritten.
    constexpr int kMaxCopies = 100;
    for (int n = 1; n <= kMaxCopies; ++n) {
        std::string aside = std::string(m_szPath) + ".damaged";
        if (n > 1) aside += std::to_string(n);
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(m_szPath, aside.c_str()) != 0) break;
        FWLOG(XLOG_ERR, "配置文件(%s)无法解析,已改名为(%s),重新生成", m_szPath, aside.c_str());
        return true;
    }
    FWLOG(XLOG_ERR, "配置文件(%s)无法解析,且无法改名保留,不再写入", m_szPath);
    return false;
}

bool CLocalCfgBase::UsableTextBuffer(const char* pszBuffer, int& nSize) {
    if (nSize > 0xFFFF) nSize = 0xFFFF;
    return pszBuffer && nSize >= 1;
}

char* CLocalCfgBase::FillTextBuffer(char* pszBuffer, int nSize, const char* pszValue, const char* pszDefault) {
    clibSnprintf(pszBuffer, nSize, "%s", pszValue ? pszValue : (pszDefault ? pszDefault : ""));
    if (std::strcmp(pszBuffer, "null") == 0 || std::strcmp(pszBuffer, "<null>") == 0) {
        pszBuffer[0] = '\0';
    }
    return pszBuffer;
}

bool CLocalCfgBase::SaveFile(const char* pszText) {
    if (m_bNoWriteBack || !m_bChanged) return true;
    if (m_bLoadFailed) return false;
    TClibStr strText;
    if (pszText && *pszText) strText = pszText;
    else strText = GetCfgText();
    std::size_t n = static_cast<std::size_t>(strText.GetLength());
    bool bOk;
    if (m_bEncrypted) {
        // The text, its terminator and zero padding: at least 3 bytes beyond
        // the text, in whole blocks.
        std::size_t nBlocks = (n + 10) / 8 * 8;
        std::vector<char> data(nBlocks, '\0');
        std::memcpy(data.data(), strText.Str(), n);
        BlowfishContext ctx;
        KeyDaxContext(&ctx);
        BlowfishEncryptBuffer(&ctx, data.data(), static_cast<std::uint32_t>(nBlocks));
        bOk = WriteFileReplacing(m_szPath, data.data(), nBlocks);
    } else {
        bOk = WriteFileReplacing(m_szPath, strText.Str(), n);
    }
    if (!bOk) {
        FWLOG(XLOG_NOTICE, "配置文件(%s)打开失败", m_szPath);
        return false;
    }
    m_bChanged = false;
    return true;
}
