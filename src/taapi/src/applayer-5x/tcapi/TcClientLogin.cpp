// What a TC client keeps of the server's answers about the user, the branch
// and the functions: the login information, the server message, the
// "Configs" text and the dictionaries (with their digests, so a login asks
// only for those that changed), their copies in the entry and branch files
// of the site cache, and the "ClientConfig" profile that describes the
// login, the connection, the server and the login answer's records.
//
// These run on the completion thread that carries the login, one job at a
// time per client, without the client lock.
#include <cstring>
#include <ctime>
#include <string>

#include "feature/ixcommon.h"
#include "security/md5.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcDict.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"
#include "taapi/src/applayer-5x/tcapi/TcTerminalInfo.h"
#include "vezeveza/check.h"
#include "vezeveza/datetime.h"
#include "vezeveza/encoding.h"
#include "vezeveza/netaddr.h"
#include "vezeveza/number.h"
#include "vezeveza/textsplit.h"

namespace {

// Section opening flags: find or create and empty it; find or create; add.
constexpr DWORD kReset = 19;
constexpr DWORD kKeep = 3;
constexpr DWORD kNew = 11;

// Branch file keys.
enum : BYTE {
    kBranchNumberA = 0,
    kBranchNumberB = 1,
    kBranchText1 = 2,
    kBranchConfigs = 5,
    kBranchDict0 = 6,
};

// Fields of the login answer.
enum : WORD {
    kFieldUID = 120,
    kFieldUName = 122,
    kFieldUIDType = 125,
    kFieldLoginInfo = 149,
    kFieldQXDM = 220,
    kFieldQXMC = 221,
    kFieldField110 = 110,
    kFieldBranch = 1212,
    kFieldStatus = 1215,
    kFieldXXQX = 1218,
    kFieldGTLB = 1234,
    kFieldSession = 1248,
};

constexpr WORD kClientLoginAnswer = 101;
constexpr int kMaxColumns = 260;

std::string Field(CIXCommon* pSet, WORD wField, WORD wSize) {
    std::string text(wSize, '\0');
    if (pSet->GetItemValueFromID(wField, text.data(), wSize) == nullptr) return std::string();
    text.resize(std::strlen(text.c_str()));
    return text;
}

void Copy(char* pszDest, std::size_t nSize, const std::string& text) {
    clibSnprintf(pszDest, static_cast<int>(nSize), "%s", text.c_str());
}

void ConvertText(std::string& text, UINT nFrom, UINT nTo) {
    if (nFrom == nTo) return;
    std::string buffer = text;
    buffer.push_back('\0');
    clibConvertGbkBig5InPlace(buffer.data(), static_cast<int>(buffer.size()), nFrom, nTo, 0);
    text = buffer.c_str();
}

char* DupText(const char* pszText) {
    const std::size_t n = std::strlen(pszText ? pszText : "");
    char* p = new char[n + 1];
    std::memcpy(p, pszText ? pszText : "", n + 1);
    return p;
}

}  // namespace

const char* CTcClient::GetServerText(int nIndex) const {
    if (nIndex < 0 || nIndex >= 3 || m_apszMsgTexts[nIndex] == nullptr) return "";
    return m_apszMsgTexts[nIndex];
}

void CTcClient::FreeServerTexts() {
    for (char*& p : m_apszMsgTexts) {
        delete[] p;
        p = nullptr;
    }
}

void CTcClient::ReleaseDicts() {
    for (CTcDict*& p : m_apEntryDicts) TcReplaceDict(&p, nullptr);
    for (CTcDict*& p : m_apDicts) TcReplaceDict(&p, nullptr);
}

CTcDict* CTcClient::GetFuncDict(BYTE bFuncType) {
    if (bFuncType >= TC_FUNC_TYPES) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "cFuncType<ARRAYSIZE(m_apDicts)");
        return nullptr;
    }
    return m_apDicts[bFuncType] ? m_apDicts[bFuncType]->AddRef() : nullptr;
}

CTcDict* CTcClient::GetEntryDict(int nIndex) {
    if (nIndex < 0 || nIndex > 1 || m_apEntryDicts[nIndex] == nullptr) return nullptr;
    return m_apEntryDicts[nIndex]->AddRef();
}

const BYTE* CTcClient::GetFuncDictDigest(BYTE bFuncType) const {
    return bFuncType < TC_FUNC_TYPES ? m_amd5Dicts[bFuncType] : nullptr;
}

DWORD CTcClient::GetFuncDictSize(BYTE bFuncType) const {
    return bFuncType < TC_FUNC_TYPES ? m_adwDictSizes[bFuncType] : 0;
}

const BYTE* CTcClient::GetEntryDictDigest(int nIndex) const {
    return nIndex >= 0 && nIndex < 2 ? m_amd5EntryDicts[nIndex] : nullptr;
}

// ---- Login answer ----------------------------------------------------------------------------

void CTcClient::SetBranchInfo(CIXCommon* pAnswer) {
    if (pAnswer == nullptr) return;
    char text[1024] = {};
    const char* p = pAnswer->GetStructID() == kClientLoginAnswer
                        ? pAnswer->GetErrmsg(text, sizeof text)
                        : pAnswer->GetCookies(text, sizeof text);
    if (p == nullptr || text[0] == '\0') return;
    char fields[3][64] = {};
    for (int i = 0; i < 3; ++i) clibGetFieldByChar(text, fields[i], sizeof fields[i], i + 1, ',');
    m_dwBranch = clibStrToUInt(fields[0]);
    Copy(m_szLoginUID, sizeof m_szLoginUID, fields[1]);
    Copy(m_szName, sizeof m_szName, fields[2]);
    m_bLoginUIDType = 255;
}

void CTcClient::SetLoginInfo(CIXCommon* pAnswer) {
    if (pAnswer == nullptr) return;
    SetBranchInfo(pAnswer);
    if (pAnswer->GetStructID() == kClientLoginAnswer) {
        pAnswer->MoveToLine(1);
        Copy(m_szLoginInfo, sizeof m_szLoginInfo, Field(pAnswer, kFieldLoginInfo, 4096));
        ExportLoginInfo(pAnswer, TRUE);
        ExportSubUIDs(pAnswer);
    } else {
        char text[4096] = {};
        pAnswer->GetErrmsg(text, sizeof text);
        Copy(m_szLoginInfo, sizeof m_szLoginInfo, text);
    }
    LoadBranchCache();
    TouchUserCache();
}

void CTcClient::SetSessionText(CIXCommon* pAnswer) {
    if (pAnswer == nullptr) return;
    pAnswer->MoveToLine(1);
    Copy(m_szSessionText, sizeof m_szSessionText, Field(pAnswer, kFieldSession, 1024));
}

void CTcClient::WriteUIDAttributes(CXMLProfileSection& section, CIXCommon* pAnswer) {
    const int nColumns = std::min<int>(pAnswer->GetFieldNum(), kMaxColumns);
    for (int i = 0; i < nColumns; ++i) {
        const WORD wField = pAnswer->GetFieldIDAt(i);
        switch (wField) {
            case kFieldUID:
            case kFieldUName:
            case kFieldLoginInfo:
            case kFieldQXDM:
            case kFieldQXMC:
            case kFieldBranch:
            case kFieldStatus: continue;
            default: break;
        }
        char name[16];
        clibSnprintf(name, sizeof name, "F%d", wField);
        char value[260] = {};
        if (pAnswer->GetItemValueByExtIndex(static_cast<WORD>(i), value, sizeof value) == nullptr) {
            value[0] = '\0';
        }
        section.WriteString(name, value);
    }
}

void CTcClient::WriteConnectSections(CTcPeer* pPeer) {
    char text[260];
    CXMLProfileSection connect(&m_profile, "ConnectInfo", kReset);
    connect.WriteTime("CreateTime", time(nullptr));
    connect.WriteString("InetIp", clibIPAddrToStr(pPeer->GetInetAddress(), text, sizeof text));
    connect.WriteString("LocalIp", clibIPAddrToStr(pPeer->GetLocalAddress(), text, sizeof text));
    connect.WriteString("LocalMac", clibMacToStr(pPeer->GetLocalMac(), text, sizeof text));
    connect.WriteString("DestName", pPeer->m_szSiteName);
    connect.WriteString("DestHost", pPeer->m_szHost);
    connect.WriteInt("DestPort", pPeer->m_wPort);
    connect.WriteString("OemQstag", pPeer->GetFirmTag());
    connect.WriteString("ServDesc", pPeer->GetServerDesc());
    char tunnel[64];
    char security[64];
    TcGetSecurityTexts(pPeer->GetTunnelName()[0] != '\0', pPeer->m_nConnectMode,
                       pPeer->GetStdSslPlus(), pPeer->GetPrivateCipher(), tunnel, sizeof tunnel,
                       security, sizeof security);
    connect.WriteString("TCPTunnelInfo", tunnel);
    connect.WriteString("SSLSecurityInfo", security);

    const CSkepStdSSL& ssl = pPeer->m_stdSSL;
    if (ssl.m_szCipher[0] != '\0') {
        CXMLProfileSection section(&m_profile, "SSLInfo", kReset);
        section.WriteString("Cipher", ssl.m_szCipher);
        section.WriteString("Subject", ssl.m_szSubject);
        section.WriteString("Issuer", ssl.m_szIssuer);
        clibSnprintf(text, sizeof text, "%s - %s", ssl.m_szValidFrom, ssl.m_szValidTo);
        section.WriteString("ValidTime", text);
        section.WriteBool("Trusted", ssl.m_bTrusted != 0);
        section.WriteString("Warning", ssl.m_szWarning);
    }

    CXMLProfileSection proxy(&m_profile, "ProxyInfo", kReset);
    proxy.WriteInt("Type", pPeer->m_nProxyKind);
    proxy.WriteString("Server", pPeer->m_szProxyHost);
    proxy.WriteInt("Port", pPeer->m_wProxyPort);
    proxy.WriteBool("Authorization", pPeer->m_bProxyAuth != 0);

    CXMLProfileSection qos(&m_profile, "Qos", kReset);
    qos.WriteInt("BestSite", m_nBestSite);
    qos.WriteInt("NetworkDelay", m_nNetworkDelay);
    qos.WriteInt("BackEndDelay", m_nBackEndDelay);
    qos.WriteInt("ConnectNum", m_nConnectNum);
    qos.WriteInt("MaxConnectNum", m_nMaxConnectNum);
    qos.WriteInt("QosWeight", m_nQosWeight);
    qos.WriteUInt("ConnectUsed", pPeer->GetConnectUsedMs());
    qos.WriteInt("SSLUsed", ssl.m_szCipher[0] != '\0' ? ssl.m_nCount : 0);
}

void CTcClient::ExportLoginInfo(CIXCommon* pAnswer, BOOL bFull) {
    CTcPeer* pPeer = GetTcPeer();
    if (pAnswer == nullptr || pPeer == nullptr) return;
    pAnswer->MoveToLine(1);
    if (bFull) {
        m_dwBranch = clibStrToUInt(Field(pAnswer, kFieldBranch, 64).c_str());
        Copy(m_szLoginUID, sizeof m_szLoginUID, Field(pAnswer, kFieldUID, 64));
        const std::string type = Field(pAnswer, kFieldUIDType, 16);
        m_bLoginUIDType = type.empty() ? 255 : static_cast<BYTE>(clibStrToUInt(type.c_str()));
        Copy(m_szName, sizeof m_szName, Field(pAnswer, kFieldUName, 64));
    }
    Copy(m_szSessionText, sizeof m_szSessionText, Field(pAnswer, kFieldSession, 1024));
    Copy(m_szField110, sizeof m_szField110, Field(pAnswer, kFieldField110, 16));

    CXMLProfileSection login(&m_profile, "LoginInfo", kReset);
    login.WriteTime("CreateTime", m_tCreated);
    login.WriteInt("Qsid", m_nQSID);
    login.WriteInt("Branch", m_wEntryPoint);
    login.WriteString("UID", m_szAccount);
    login.WriteInt("UIDType", m_bAccountType);

    WriteConnectSections(pPeer);

    CXMLProfileSection status(&m_profile, "ServerStatus", kReset);
    status.WriteTime("StartupTime", static_cast<time_t>(m_dwServerStartTime));
    status.WriteString("Status", Field(pAnswer, kFieldStatus, 256).c_str());
    status.WriteBool("VipHost", pPeer->GetServerOption(7));
    status.WriteBool("ScntrSupported", pPeer->IsScntrSupported() != 0);
    status.WriteBool("ScntrErrCtlOn", pPeer->IsScntrErrCtlOn() != 0);

    CXMLProfileSection option(&m_profile, "ServerOption", kReset);
    option.WriteBool("IsHasScntr", pPeer->GetServerOption(1));
    option.WriteBool("IsHasIcntr", pPeer->GetServerOption(2));
    option.WriteBool("IsHasCcntr", pPeer->GetServerOption(3));
    option.WriteBool("Is4XStyle", pPeer->GetServerOption(4));

    CXMLProfileSection modes(&m_profile, "SecurityMode", kReset);
    for (int i = 0; i < 8; ++i) {
        char name[8];
        clibSnprintf(name, sizeof name, "T%d", i);
        modes.WriteInt(name, pPeer->GetSecurityModes()[i]);
    }

    CXMLProfileSection summary(&m_profile, "Summary", kReset);
    summary.WriteUInt("Branch", m_dwBranch);
    summary.WriteString("UID", m_szLoginUID);
    summary.WriteInt("UIDType", m_bLoginUIDType);
    summary.WriteString("Name", m_szName);
    summary.WriteString("BranchName", "");
    summary.WriteString("QXDM", Field(pAnswer, kFieldQXDM, 16).c_str());
    summary.WriteString("QXMC", Field(pAnswer, kFieldQXMC, 16).c_str());
    summary.WriteString("XXQX", Field(pAnswer, kFieldXXQX, 1024).c_str());
    summary.WriteString("GTLB", Field(pAnswer, kFieldGTLB, 16).c_str());
    summary.WriteString("L2USER", "");
    summary.WriteString("L2PASS", "");

    pAnswer->MoveToLine(1);
    CXMLProfileSection uid(&m_profile, "UID", kReset);
    uid.WriteString("Branch", Field(pAnswer, kFieldBranch, 260).c_str());
    uid.WriteString("UID", Field(pAnswer, kFieldUID, 260).c_str());
    uid.WriteString("UName", Field(pAnswer, kFieldUName, 260).c_str());
    WriteUIDAttributes(uid, pAnswer);
}

void CTcClient::ExportSubUIDs(CIXCommon* pAnswer) {
    if (pAnswer == nullptr) return;
    CXMLProfileSection subs(&m_profile, "SubUIDs", kReset);
    const DWORD nRows = pAnswer->GetLineCount();
    const DWORD nFirst = pAnswer->GetStructID() == kClientLoginAnswer ? 2 : 1;
    for (DWORD row = nFirst; row <= nRows; ++row) {
        if (!pAnswer->MoveToLine(row)) break;
        CXMLProfileSection sub(subs, "SubUID", kNew);
        std::string branch = Field(pAnswer, kFieldBranch, 260);
        if (branch.empty()) branch = std::to_string(static_cast<int>(m_dwBranch));
        std::string name = Field(pAnswer, kFieldUName, 260);
        if (name.empty()) name = m_szName;
        sub.WriteString("Branch", branch.c_str());
        sub.WriteString("UID", Field(pAnswer, kFieldUID, 260).c_str());
        sub.WriteString("UName", name.c_str());
        WriteUIDAttributes(sub, pAnswer);
    }
}

// ---- Server message and configuration ------------------------------------------------------

void CTcClient::SetServerMessage(CTcJob* pJob, DWORD dwNumberA, DWORD dwNumberB,
                                 const char* pszText1, const char* pszText2, const char* pszText3) {
    CTcCliModel* pModel = GetCliModel();
    m_dwMsgA = dwNumberA;
    m_dwMsgB = dwNumberB;
    if (pszText1 != nullptr) {
        FreeServerTexts();
        const char* texts[3] = {pszText1, pszText2, pszText3};
        for (int i = 0; i < 3; ++i) m_apszMsgTexts[i] = DupText(texts[i]);
        CTcCacheStorage* pStorage =
            pModel->OpenBranchCache(GetQSID(), static_cast<int>(m_dwBranch));
        pStorage->SetInt(kBranchNumberA, static_cast<int>(dwNumberA));
        pStorage->SetInt(kBranchNumberB, static_cast<int>(dwNumberB));
        for (int i = 0; i < 3; ++i) {
            pStorage->SetItem(static_cast<BYTE>(kBranchText1 + i), m_apszMsgTexts[i],
                              static_cast<DWORD>(std::strlen(m_apszMsgTexts[i]) + 1));
        }
        pModel->CloseCacheStorage(pStorage);
        for (char* p : m_apszMsgTexts) {
            clibConvertGbkBig5InPlace(p, static_cast<int>(std::strlen(p) + 1), m_nServerCodePage,
                                      pModel->m_nLanguageCodePage, 0);
        }
    }
    TCSERVERMESSAGE record{pJob,
                           static_cast<BYTE>(dwNumberA != 0),
                           dwNumberA,
                           dwNumberB,
                           GetServerText(0),
                           GetServerText(1),
                           GetServerText(2)};
    pModel->NotifyServerTexts(this, &record);
}

void CTcClient::SetConfigs(const char* pszText, int nLength) {
    CTcCliModel* pModel = GetCliModel();
    if (pszText != nullptr && nLength > 0) {
        MD5OfBuffer(pszText, static_cast<std::uint32_t>(nLength), m_abConfigsDigest);
        CXMLProfileSection configs(&m_profile, "Configs", kReset);
        configs.ImportIniText(pszText, nLength, m_nServerCodePage);
    }
    CTcCacheStorage* pStorage = pModel->OpenBranchCache(GetQSID(), static_cast<int>(m_dwBranch));
    pStorage->SetItem(kBranchConfigs, pszText ? pszText : "",
                      pszText && nLength > 0 ? static_cast<DWORD>(nLength) : 0);
    pModel->CloseCacheStorage(pStorage);
}

void CTcClient::SetBranchName(const char* pszName) {
    Copy(m_szBranchName, sizeof m_szBranchName, pszName ? pszName : "");
    CXMLProfileSection summary(&m_profile, "Summary", kKeep);
    summary.WriteString("BRANCHNAME", m_szBranchName);
}

void CTcClient::UpdateSessionUsed() {
    const std::int64_t used = clibGetTimeMs() - m_nSessionStartMs;
    CXMLProfileSection session(&m_profile, "Session", kReset);
    session.WriteUInt64("SessionUsed", used < 0 ? 0 : static_cast<std::uint64_t>(used));
}

// ---- Dictionaries and the cache files ---------------------------------------------------------

namespace {

// A new dictionary from the bytes (empty for none) and the digest of the
// bytes, whether or not they import.
CTcDict* NewDict(const void* pBuffer, DWORD dwLength, UINT nServer, UINT nLocal,
                 BYTE abDigest[16]) {
    CTcDict* pDict = new CTcDict;
    std::memset(abDigest, 0, 16);
    if (pBuffer != nullptr && dwLength != 0) {
        pDict->Import(pBuffer, dwLength, nServer, nLocal);
        MD5OfBuffer(pBuffer, dwLength, abDigest);
    }
    return pDict;
}

}  // namespace

void CTcClient::SetFuncDict(BYTE bFuncType, const void* pBuffer, DWORD dwLength) {
    if (bFuncType >= TC_FUNC_TYPES) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "cFuncType<ARRAYSIZE(m_amd5Dicts)");
        return;
    }
    CTcCliModel* pModel = GetCliModel();
    CTcDict* pDict = NewDict(pBuffer, dwLength, m_nDictCodePage, pModel->m_nLanguageCodePage,
                             m_amd5Dicts[bFuncType]);
    if (pBuffer != nullptr && dwLength != 0) m_adwDictSizes[bFuncType] = dwLength;
    TcReplaceDict(&m_apDicts[bFuncType], pDict);
    if (bFuncType < 4) {
        CTcCacheStorage* pStorage =
            pModel->OpenBranchCache(GetQSID(), static_cast<int>(m_dwBranch));
        pStorage->SetItem(static_cast<BYTE>(kBranchDict0 + bFuncType), pBuffer ? pBuffer : "",
                          pBuffer ? dwLength : 0);
        pModel->CloseCacheStorage(pStorage);
    }
}

void CTcClient::SetEntryDict(int nIndex, const void* pBuffer, DWORD dwLength) {
    if (nIndex < 0 || nIndex > 1) return;
    CTcCliModel* pModel = GetCliModel();
    CTcDict* pDict = NewDict(pBuffer, dwLength, m_nDictCodePage, pModel->m_nLanguageCodePage,
                             m_amd5EntryDicts[nIndex]);
    TcReplaceDict(&m_apEntryDicts[nIndex], pDict);
    CTcClient* pLast = GetLastClient();
    const int nEntry = pLast->m_wEntryPoint ? pLast->m_wEntryPoint : pLast->m_wServerEntry;
    CTcCacheStorage* pStorage = pModel->OpenEntryCache(GetQSID(), nEntry);
    pStorage->SetItem(static_cast<BYTE>(nIndex), pBuffer ? pBuffer : "", pBuffer ? dwLength : 0);
    pModel->CloseCacheStorage(pStorage);
}

namespace {

// A file written under other code pages than the client's is emptied and
// marked with the client's, so that what is stored next is kept.
void CheckCodePages(CTcCacheStorage* pStorage, UINT nLocal, UINT nServer, UINT nDict) {
    const UINT a = static_cast<UINT>(pStorage->GetInt(TCHOST_CODEPAGE, static_cast<int>(nLocal)));
    const UINT b =
        static_cast<UINT>(pStorage->GetInt(TCHOST_DICT_CODEPAGE, static_cast<int>(nLocal)));
    if (a == nServer && b == nDict) return;
    pStorage->Clear();
    pStorage->SetInt(TCHOST_CODEPAGE, static_cast<int>(nServer));
    pStorage->SetInt(TCHOST_DICT_CODEPAGE, static_cast<int>(nDict));
}

}  // namespace

BOOL CTcClient::LoadEntryCache() {
    CTcCliModel* pModel = GetCliModel();
    CTcClient* pLast = GetLastClient();
    const int nEntry = pLast->m_wEntryPoint ? pLast->m_wEntryPoint : pLast->m_wServerEntry;
    CTcCacheStorage* pStorage = pModel->OpenEntryCache(GetQSID(), nEntry);
    CheckCodePages(pStorage, pModel->m_nLocalCodePage, m_nServerCodePage, m_nDictCodePage);
    for (int i = 0; i < 2; ++i) {
        const BYTE key = static_cast<BYTE>(i);
        const DWORD n = pStorage->HasItem(key) ? pStorage->GetItemSize(key) : 0;
        CTcDict* pDict = NewDict(pStorage->GetItem(key), n, m_nDictCodePage,
                                 pModel->m_nLanguageCodePage, m_amd5EntryDicts[i]);
        TcReplaceDict(&m_apEntryDicts[i], pDict);
    }
    pModel->CloseCacheStorage(pStorage);
    return TRUE;
}

BOOL CTcClient::LoadBranchCache() {
    CTcCliModel* pModel = GetCliModel();
    CTcCacheStorage* pStorage = pModel->OpenBranchCache(GetQSID(), static_cast<int>(m_dwBranch));
    CheckCodePages(pStorage, pModel->m_nLocalCodePage, m_nServerCodePage, m_nDictCodePage);
    m_dwMsgA = 0;
    m_dwMsgB = 0;
    FreeServerTexts();
    const bool bMessage = pStorage->HasItem(kBranchNumberA);
    if (bMessage) {
        m_dwMsgA = static_cast<DWORD>(pStorage->GetInt(kBranchNumberA, 0));
        m_dwMsgB = static_cast<DWORD>(pStorage->GetInt(kBranchNumberB, 0));
    }
    for (int i = 0; i < 3; ++i) {
        const BYTE key = static_cast<BYTE>(kBranchText1 + i);
        std::string text;
        if (bMessage && pStorage->HasItem(key)) {
            const char* p = reinterpret_cast<const char*>(pStorage->GetItem(key));
            text.assign(p, strnlen(p, pStorage->GetItemSize(key)));
            ConvertText(text, m_nServerCodePage, pModel->m_nLanguageCodePage);
        }
        m_apszMsgTexts[i] = DupText(text.c_str());
    }
    std::memset(m_abConfigsDigest, 0, sizeof m_abConfigsDigest);
    if (pStorage->HasItem(kBranchConfigs) && pStorage->GetItemSize(kBranchConfigs) != 0) {
        const DWORD n = pStorage->GetItemSize(kBranchConfigs);
        const char* p = reinterpret_cast<const char*>(pStorage->GetItem(kBranchConfigs));
        MD5OfBuffer(p, n, m_abConfigsDigest);
        CXMLProfileSection configs(&m_profile, "Configs", kReset);
        configs.ImportIniText(p, static_cast<int>(n), m_nServerCodePage);
    }
    for (int t = 0; t < TC_FUNC_TYPES; ++t) {
        const BYTE key = static_cast<BYTE>(kBranchDict0 + t);
        const bool cached = t < 4 && pStorage->HasItem(key);
        const DWORD n = cached ? pStorage->GetItemSize(key) : 0;
        CTcDict* pDict = NewDict(cached ? pStorage->GetItem(key) : nullptr, n, m_nDictCodePage,
                                 pModel->m_nLanguageCodePage, m_amd5Dicts[t]);
        m_adwDictSizes[t] = n;
        TcReplaceDict(&m_apDicts[t], pDict);
    }
    pModel->CloseCacheStorage(pStorage);
    return TRUE;
}

BOOL CTcClient::TouchUserCache() {
    CTcCliModel* pModel = GetCliModel();
    pModel->CloseCacheStorage(
        pModel->OpenUserCache(GetQSID(), static_cast<int>(m_dwBranch), m_szLoginUID));
    return TRUE;
}

// ---- The profile -----------------------------------------------------------------------------

void CTcClient::ExportDataSet(CIXCommon* pDataSet, const char* pszSection) {
    if (pDataSet == nullptr || pszSection == nullptr) return;
    CXMLProfileSection section(&m_profile, pszSection, kReset);
    section.WriteTime("TimeStamp", time(nullptr));
    CXMLProfileSection fields(section, "Fields", kKeep);
    const int nColumns = pDataSet->GetFieldNum();
    for (int i = 0; i < nColumns; ++i) {
        const IXFIELDINFO* pInfo = pDataSet->GetFieldInfoAt(i);
        if (pInfo == nullptr) {
            clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "pFieldInfo!=NULL");
            continue;
        }
        CXMLProfileSection field(fields, "Field", kNew);
        field.WriteWord("ID", pInfo->wFieldID);
        field.WriteByte("Type", pInfo->byType);
        field.WriteByte("Align", pInfo->byAlign);
        field.WriteWord("Width", pInfo->wWidth);
        field.WriteString("Name", pInfo->szName);
        field.WriteByte("Hiden", pInfo->byHidden);
    }
    CXMLProfileSection values(section, "Values", kKeep);
    if (pDataSet->GetReturnNo() < 0) return;
    const DWORD nRows = pDataSet->GetLineCount();
    for (DWORD row = 1; row <= nRows; ++row) {
        if (!pDataSet->MoveToLine(row)) break;
        CXMLProfileSection value(values, "Value", kNew);
        for (int i = 0; i < nColumns; ++i) {
            char name[16];
            clibSnprintf(name, sizeof name, "F%d", pDataSet->GetFieldIDAt(i));
            char text[2048] = {};
            if (pDataSet->GetItemValueByExtIndex(static_cast<WORD>(i), text, sizeof text) ==
                nullptr) {
                text[0] = '\0';
            }
            value.WriteString(name, text);
        }
    }
    pDataSet->MoveToLine(1);
}

int CTcClient::SaveConfigXml(char* pszBuffer, int nSize) {
    const UINT nCodePage = GetCliModel()->m_nLanguageCodePage;
    int nLength = 0;
    if (!m_profile.GetXML()->SaveToBuffer(pszBuffer, nSize, &nLength, nCodePage, nCodePage)) {
        return 0;
    }
    return nLength;
}

void CTcClient::ClearConfigXml() { m_profile.GetXML()->ClearRoot(); }
