// The server state of a TC connection: what a connect answer delivers, how
// it is kept in the host file of the site cache and restored before the
// next connect request, the server message and the section lookup.
//
// Host file items: 0 table A, 1 table B, 2 section table, 4 and 5 the
// message values, 6 to 8 the message texts (with their terminating zero),
// 9 the server public key, 10 the signature blob, 224 and 225 the code
// pages the cached texts are in.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "feature/polymer.h"
#include "security/md5.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"
#include "vezeveza/check.h"
#include "vezeveza/encoding.h"

namespace {

// Keyed parts of the connect answer.
enum : BYTE {
    kPartProbeHost = 3,
    kPartTableA = 4,
    kPartTableB = 5,
    kPartServerKey = 6,
    kPartSections = 7,
    kPartText1 = 8,
    kPartText2 = 9,
    kPartText3 = 10,
    kPartSignature = 14,
    kPartServerText = 22,
    kPartDescription = 24,
    kPartPatch = 28,
    kPartCertSignature = 29,
    kPartServerTime = 30,
    kPartSession1 = 31,
    kPartSession2 = 32,
    kPartCodePage = 33,
    kPartDictCodePage = 34,
    kPartKeyAlgorithm = 42,
    kPartCapabilities = 43,
    kPartSession3 = 45,
    kPartSession4 = 46,
    kPartSession5 = 47,
};

constexpr DWORD kTableBText = 2;
constexpr DWORD kTableBTextSize = 41;
constexpr DWORD kSectionName = 1;
constexpr DWORD kSectionNameSize = 17;
constexpr DWORD kSectionPrefix = 18;
constexpr DWORD kSectionPrefixSize = 8;
constexpr DWORD kSectionType = 26;
constexpr DWORD kSectionOption1 = 38;
constexpr DWORD kSectionOption2 = 39;

const char kNoSignature[] = "服务器端未返回对应证书签名，服务器版本太低或者没有开启证书支持。";
const char kBadSignature[] = "服务器返回的密钥经过篡改或本地证书被篡改。";

// The process-wide internet address learnt through site mode 2.
bool g_bFoundSiteAsked = false;
CIPAddr g_foundSite = {};

// A 32-bit part (its first four bytes); the default when absent or shorter.
int PartInt(const CPolymer& parts, BYTE key, int nDefault) {
    if (!parts.HasItem(key) || parts.GetItemSize(key) < 4) return nDefault;
    return static_cast<int>(TcGetDword(parts.GetItemPtr(key)));
}

// A text part: at most nMax characters, up to its first zero byte.
std::string PartText(const CPolymer& parts, BYTE key, std::size_t nMax) {
    const BYTE* p = parts.GetItemPtr(key);
    if (p == nullptr) return std::string();
    const std::size_t n = strnlen(reinterpret_cast<const char*>(p), parts.GetItemSize(key));
    return std::string(reinterpret_cast<const char*>(p), n < nMax ? n : nMax);
}

// Converts a zero-terminated text in place; unterminated bytes stay as they are.
void ConvertPartText(char* pText, DWORD dwSize, UINT nFrom, UINT nTo) {
    if (dwSize == 0 || nFrom == nTo || memchr(pText, 0, dwSize) == nullptr) return;
    clibConvertGbkBig5InPlace(pText, static_cast<int>(dwSize), nFrom, nTo, 0);
}

void ConvertString(std::string& text, UINT nFrom, UINT nTo) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    ConvertPartText(buffer.data(), static_cast<DWORD>(buffer.size()), nFrom, nTo);
    text = buffer.data();
}

// Fills the table with the whole records of the bytes and digests them.
void TakeTable(TCPEERTABLE& table, const BYTE* pData, DWORD dwLength, DWORD dwRecord) {
    table.m_dwCount = pData ? dwLength / dwRecord : 0;
    table.m_records.assign(pData, pData + table.m_dwCount * dwRecord);
    if (table.m_dwCount) {
        MD5OfBuffer(table.m_records.data(), static_cast<std::uint32_t>(table.m_records.size()),
                    table.m_abDigest);
    } else {
        std::memset(table.m_abDigest, 0, sizeof table.m_abDigest);
    }
}

void ConvertRecords(TCPEERTABLE& table, DWORD dwRecord, DWORD dwOffset, DWORD dwSize, UINT nFrom,
                    UINT nTo) {
    for (DWORD i = 0; i < table.m_dwCount; ++i) {
        ConvertPartText(reinterpret_cast<char*>(&table.m_records[i * dwRecord + dwOffset]), dwSize,
                        nFrom, nTo);
    }
}

const char* kKeySuffixes[] = {"(RSA-%d)", "(RSA2-%d)", "(ECC1-%d)", "(SM2-%d)", "(ECC2-%d)"};

}  // namespace

void CTcPeer::ClearFoundSite() {
    g_bFoundSiteAsked = false;
    g_foundSite = {};
}

const char* CTcPeer::GetMessageText(int nIndex) const {
    return nIndex >= 0 && nIndex < 3 ? m_astrMsgTexts[nIndex].c_str() : "";
}

BOOL CTcPeer::GetServerOption(int nBit) const {
    return nBit >= 0 && nBit < 12 && m_anOptions[nBit] != 0;
}

void CTcPeer::ResetFunctionNumbers() {
    if (m_bCapabilities & 0x04) {
        m_awFuncs[0] = 3019;
        m_awFuncs[1] = 3020;
        m_awFuncs[2] = 3021;
    } else {
        m_awFuncs[0] = 3013;
        m_awFuncs[1] = (m_bCapabilities & 0x01) ? 3017 : 3006;
        m_awFuncs[2] = (m_bCapabilities & 0x03) == 0x03 ? 3018 : 4000;
    }
}

BOOL CTcPeer::RestoreFromSiteCache(UINT* pnCodePage, UINT* pnDictCodePage) {
    CTcCliModel* pModel = GetCliModel();
    CTcClient* pClient = GetTcClient();
    if (pModel == nullptr && pClient != nullptr) pModel = pClient->GetCliModel();
    if (pClient) pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
    const UINT nLocal = pModel ? pModel->m_nLocalCodePage : 936;
    CTcCacheStorage* pStorage = pModel ? pModel->OpenHostCache(m_szHost, m_wPort) : nullptr;
    auto item = [&](BYTE key) { return pStorage ? pStorage->GetItem(key) : nullptr; };
    auto size = [&](BYTE key) { return pStorage ? pStorage->GetItemSize(key) : 0xFFFFFFFF; };
    const UINT nCached =
        pStorage ? static_cast<UINT>(pStorage->GetInt(TCHOST_CODEPAGE, nLocal)) : nLocal;
    const UINT nCachedDict =
        pStorage ? static_cast<UINT>(pStorage->GetInt(TCHOST_DICT_CODEPAGE, nLocal)) : nLocal;
    if (pnCodePage) *pnCodePage = nCached;
    if (pnDictCodePage) *pnDictCodePage = nCachedDict;

    ClearServerSite();

    struct Cached {
        BYTE key;
        TCPEERTABLE* table;
        DWORD record;
    };
    for (const Cached& c : {Cached{TCHOST_TABLE_A, &m_tableA, TC_TABLE_A_RECORD},
                            Cached{TCHOST_TABLE_B, &m_tableB, TC_TABLE_B_RECORD},
                            Cached{TCHOST_SECTIONS, &m_sections, TC_SECTION_RECORD}}) {
        const DWORD n = size(c.key);
        const bool usable = n != 0xFFFFFFFF && n != 0 && n % c.record == 0;
        TakeTable(*c.table, usable ? item(c.key) : nullptr, usable ? n : 0, c.record);
    }
    ConvertRecords(m_tableB, TC_TABLE_B_RECORD, kTableBText, kTableBTextSize, nCached, nLocal);
    ConvertRecords(m_sections, TC_SECTION_RECORD, kSectionName, kSectionNameSize, nCached, nLocal);

    m_dwMsgFirst = 0;
    m_dwMsgSecond = 0;
    for (std::string& text : m_astrMsgTexts) text.clear();
    if (pStorage && pStorage->HasItem(TCHOST_MSG_FIRST)) {
        m_dwMsgFirst = static_cast<DWORD>(pStorage->GetInt(TCHOST_MSG_FIRST, 0));
        m_dwMsgSecond = static_cast<DWORD>(pStorage->GetInt(TCHOST_MSG_SECOND, 0));
        for (int i = 0; i < 3; ++i) {
            const BYTE key = static_cast<BYTE>(TCHOST_MSG_TEXT1 + i);
            if (const BYTE* p = item(key)) {
                m_astrMsgTexts[i].assign(reinterpret_cast<const char*>(p),
                                         strnlen(reinterpret_cast<const char*>(p), size(key)));
                ConvertString(m_astrMsgTexts[i], nCached, nLocal);
            }
        }
    }

    ClearServerSecurity();
    if (size(TCHOST_SERVER_KEY) != 0xFFFFFFFF && size(TCHOST_SERVER_KEY) != 0) {
        SetServerPublicKey(item(TCHOST_SERVER_KEY), static_cast<int>(size(TCHOST_SERVER_KEY)));
    }

    const DWORD nSignature = size(TCHOST_SIGNATURE);
    if (nSignature != 0xFFFFFFFF && nSignature != 0) {
        const BYTE* p = item(TCHOST_SIGNATURE);
        m_signature.assign(p, p + nSignature);
        MD5OfBuffer(m_signature.data(), nSignature, m_abSignatureDigest);
        ConvertPartText(reinterpret_cast<char*>(m_signature.data()), nSignature, nCached, nLocal);
    } else {
        m_signature.clear();
        std::memset(m_abSignatureDigest, 0, sizeof m_abSignatureDigest);
    }
    if (pStorage) pModel->CloseCacheStorage(pStorage);
    return TRUE;
}

BOOL CTcPeer::ApplyConnectAnswer(CTcJob* pJob, const BYTE* pAnswer, DWORD dwLength) {
    CTcClient* pClient = GetTcClient();
    CTcCliModel* pModel = GetCliModel();
    if (pModel == nullptr && pClient != nullptr) pModel = pClient->GetCliModel();
    const UINT nLocal = pModel ? pModel->m_nLocalCodePage : 936;
    BYTE head[TC_CONNECT_ANSWER_HEAD] = {};
    if (pAnswer) std::memcpy(head, pAnswer, std::min<DWORD>(dwLength, TC_CONNECT_ANSWER_HEAD));
    CTcCacheStorage* pStorage = pModel ? pModel->OpenHostCache(m_szHost, m_wPort) : nullptr;

    // 1. The keyed parts; a size beyond the answer counts as a broken record.
    const DWORD dwExtSize = TcGetDword(head + 40);
    std::vector<BYTE> ext;
    CPolymer parts;
    if (pAnswer && dwLength >= TC_CONNECT_ANSWER_HEAD &&
        dwExtSize <= dwLength - TC_CONNECT_ANSWER_HEAD) {
        ext.assign(pAnswer + TC_CONNECT_ANSWER_HEAD, pAnswer + TC_CONNECT_ANSWER_HEAD + dwExtSize);
    }
    if (ext.empty() || !parts.Create(ext.data(), dwExtSize, dwExtSize)) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__,
                         "Polymer.Create(ansp->m_szExtData,ansp->m_dwExtSize,ansp->m_dwExtSize)");
    }

    // 2. Code pages.
    const UINT nServer = static_cast<UINT>(PartInt(parts, kPartCodePage, static_cast<int>(nLocal)));
    const UINT nServerDict =
        static_cast<UINT>(PartInt(parts, kPartDictCodePage, static_cast<int>(nLocal)));
    if (pClient) pClient->SetCodePages(nServer, nServerDict);

    // 3. Time offset and session values.
    m_nTimeOffset = 0;
    if (parts.GetItemSize(kPartServerTime) == 8) {
        const BYTE* p = parts.GetItemPtr(kPartServerTime);
        const std::int64_t server =
            static_cast<std::int64_t>(static_cast<std::uint64_t>(TcGetDword(p)) |
                                      (static_cast<std::uint64_t>(TcGetDword(p + 4)) << 32));
        m_nTimeOffset = server - static_cast<std::int64_t>(time(nullptr));
    }
    const BYTE sessionKeys[5] = {kPartSession1, kPartSession2, kPartSession3, kPartSession4,
                                 kPartSession5};
    for (int i = 0; i < 5; ++i)
        m_adwSession[i] = static_cast<DWORD>(PartInt(parts, sessionKeys[i], 0));

    // 4. Firm tag and description.
    char tag[12] = {};
    std::memcpy(tag, head + 6, 11);
    clibSnprintf(m_szFirmTag, sizeof m_szFirmTag, "%s", tag);
    std::string desc =
        parts.HasItem(kPartDescription) ? PartText(parts, kPartDescription, 127) : std::string(tag);
    ConvertPartText(m_szFirmTag, sizeof m_szFirmTag, nServer, nLocal);
    ConvertString(desc, nServer, nLocal);

    // 5. Site mode and probe address.
    m_bSiteMode = head[17];
    m_szProbeHost[0] = '\0';
    m_wProbePort = 0;
    if (parts.HasItem(kPartProbeHost)) {
        const std::string text = PartText(parts, kPartProbeHost, 259);
        const char separator = text.find(':') != std::string::npos ? ':' : ',';
        const std::size_t at = text.find(separator);
        if (at != std::string::npos && text.find(separator, at + 1) == std::string::npos) {
            clibSnprintf(m_szProbeHost, sizeof m_szProbeHost, "%s", text.substr(0, at).c_str());
            m_wProbePort = static_cast<WORD>(std::atoi(text.c_str() + at + 1));
        }
    }

    // 6. Internet address, learnt once per process through site mode 2.
    DWORD dwIPv4 = 0;
    std::memcpy(&dwIPv4, head, 4);
    m_inetAddr = clibIPv4ToIPAddr(dwIPv4);
    if (m_bSiteMode == 2 && !g_bFoundSiteAsked) {
        g_bFoundSiteAsked = true;
        CIPAddr found = {};
        TCINETQUERYPROC lpfn = pModel ? pModel->GetInetAddressQuery() : nullptr;
        if (lpfn == nullptr || !lpfn(pModel, pClient, m_szProbeHost, m_wProbePort, &found)) {
            found = {};
        }
        g_foundSite = found;
    }
    if (g_foundSite != CIPAddr{}) m_inetAddr = g_foundSite;

    // 7 to 9. The tables.
    m_wTableACompanion = TcGetWord(head + 4);
    if (parts.HasItem(kPartTableA)) {
        TakeTable(m_tableA, parts.GetItemPtr(kPartTableA), parts.GetItemSize(kPartTableA),
                  TC_TABLE_A_RECORD);
        if (pStorage)
            pStorage->SetItem(TCHOST_TABLE_A, m_tableA.m_records.data(),
                              static_cast<DWORD>(m_tableA.m_records.size()));
    }
    if (parts.HasItem(kPartTableB)) {
        TakeTable(m_tableB, parts.GetItemPtr(kPartTableB), parts.GetItemSize(kPartTableB),
                  TC_TABLE_B_RECORD);
        if (pStorage)
            pStorage->SetItem(TCHOST_TABLE_B, m_tableB.m_records.data(),
                              static_cast<DWORD>(m_tableB.m_records.size()));
        ConvertRecords(m_tableB, TC_TABLE_B_RECORD, kTableBText, kTableBTextSize, nServer, nLocal);
    }
    if (parts.HasItem(kPartSections)) {
        if (head[28] & 0x20)
            clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "!ansp->m_bScInfo2Supported");
        TakeTable(m_sections, parts.GetItemPtr(kPartSections), parts.GetItemSize(kPartSections),
                  TC_SECTION_RECORD);
        if (pStorage)
            pStorage->SetItem(TCHOST_SECTIONS, m_sections.m_records.data(),
                              static_cast<DWORD>(m_sections.m_records.size()));
        ConvertRecords(m_sections, TC_SECTION_RECORD, kSectionName, kSectionNameSize, nServer,
                       nLocal);
    }

    // 10. The connect answer reaches the host and the client's cache.
    if (pClient && pModel) {
        std::string text = PartText(parts, kPartServerText, 4095);
        ConvertString(text, nServer, nLocal);
        TCSITERESTORED record{pJob, static_cast<BYTE>((head[28] >> 3) & 1), text.c_str()};
        pModel->NotifySiteCacheRestored(this, &record);
        pClient->LoadEntryCache();
    }

    // 11. Key algorithm and the description's suffix.
    m_nKeyAlgorithm = parts.HasItem(kPartKeyAlgorithm) && parts.GetItemSize(kPartKeyAlgorithm) > 0
                          ? parts.GetItemPtr(kPartKeyAlgorithm)[0]
                          : 0;
    if (m_nKeyAlgorithm >= 0 && m_nKeyAlgorithm <= 4 && desc.size() < 127) {
        char suffix[32];
        clibSnprintf(suffix, sizeof suffix, kKeySuffixes[m_nKeyAlgorithm], head[25]);
        desc += suffix;
    }
    clibSnprintf(m_szServerDesc, sizeof m_szServerDesc, "%s", desc.c_str());

    // 12. PKI settings and the server key.
    SetPKIParams(m_nKeyAlgorithm, head[25], head[26], head[27], head[28] & 1, (head[28] >> 1) & 1,
                 head[29], nullptr);
    ExchangeSessionKey(nullptr, 0);
    if (parts.HasItem(kPartServerKey)) {
        SetServerPublicKey(nullptr, 0);
        const DWORD n = parts.GetItemSize(kPartServerKey);
        if (n != 0) SetServerPublicKey(parts.GetItemPtr(kPartServerKey), static_cast<int>(n));
        if (pStorage) pStorage->SetItem(TCHOST_SERVER_KEY, parts.GetItemPtr(kPartServerKey), n);
    }
    SetLocalKeyPair(nullptr, 0, nullptr, 0);

    // 13. Security and option flags.
    m_bSecurity = head[18];
    for (int i = 0; i < 5; ++i) m_abSecurityModes[i] = head[19 + i];
    m_abSecurityModes[5] = (head[24] >> 1) & 1;
    m_abSecurityModes[6] = (head[24] >> 2) & 1;
    m_abSecurityModes[7] = head[24] & 1;
    m_bScntrSupported = (head[28] >> 2) & 1;
    m_bScntrErrCtlOn = (head[28] >> 4) & 1;
    m_bScInfo2Supported = (head[28] >> 5) & 1;
    m_nServerFlags =
        static_cast<std::int16_t>(((head[28] >> 6) & 1) | (((head[28] >> 7) & 1) << 1));
    const WORD wOptions = TcGetWord(head + 30);
    std::memset(m_anOptions, 0, sizeof m_anOptions);
    for (int bit : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}) m_anOptions[bit] = (wOptions >> bit) & 1;

    // 14. Signature blob.
    if (parts.HasItem(kPartSignature)) {
        const BYTE* p = parts.GetItemPtr(kPartSignature);
        const DWORD n = parts.GetItemSize(kPartSignature);
        m_signature.assign(p, p + n);
        if (n) {
            MD5OfBuffer(p, n, m_abSignatureDigest);
        } else {
            std::memset(m_abSignatureDigest, 0, sizeof m_abSignatureDigest);
        }
        if (pStorage) pStorage->SetItem(TCHOST_SIGNATURE, p, n);
        ConvertPartText(reinterpret_cast<char*>(m_signature.data()), n, nServer, nLocal);
    }

    // 15. Server message.
    const std::string text1 = PartText(parts, kPartText1, 0xFFFFFFFF);
    const std::string text2 = PartText(parts, kPartText2, 0xFFFFFFFF);
    const std::string text3 = PartText(parts, kPartText3, 0xFFFFFFFF);
    SetServerMessage(pJob, TcGetDword(head + 36), TcGetDword(head + 32),
                     parts.HasItem(kPartText1) ? text1.c_str() : nullptr,
                     parts.HasItem(kPartText2) ? text2.c_str() : nullptr,
                     parts.HasItem(kPartText3) ? text3.c_str() : nullptr);

    // 16. A patch archive is kept in the cache folder and never unpacked:
    // code from a server is not installed behind the user's back.
    if (pClient && pModel && pModel->IsCacheEnabled() && parts.HasItem(kPartPatch) &&
        parts.GetItemSize(kPartPatch) != 0) {
        char name[MAX_PATH];
        clibSnprintf(name, sizeof name, "PATCH-%s(%d).ZIP", m_szHost, m_wPort);
        for (char* c = name; *c; ++c) {
            if (*c == '/' || *c == '\\') *c = '_';
        }
        std::string path = std::string(pModel->GetCachePath()) + name;
        if (FILE* pFile = std::fopen(path.c_str(), "wb")) {
            std::fwrite(parts.GetItemPtr(kPartPatch), 1, parts.GetItemSize(kPartPatch), pFile);
            std::fclose(pFile);
        }
    }

    // 17. The server key's certificate signature is always checked.
    BOOL bResult = TRUE;
    if (!parts.HasItem(kPartCertSignature)) {
        bResult = FALSE;
        if (pJob) pJob->SetLocalErrorAndComplete(TC_ERR_NO_SIGNATURE, "%s", kNoSignature);
    } else {
        const BYTE* pKey = pStorage ? pStorage->GetItem(TCHOST_SERVER_KEY) : nullptr;
        const DWORD nKey = pKey ? pStorage->GetItemSize(TCHOST_SERVER_KEY) : 0;
        const int nFirm = pClient ? pClient->GetQSID() : 0;
        if (pModel == nullptr ||
            !pModel->VerifyCertificate(nFirm, m_szFirmTag, pKey, static_cast<int>(nKey),
                                       parts.GetItemPtr(kPartCertSignature),
                                       static_cast<int>(parts.GetItemSize(kPartCertSignature)))) {
            bResult = FALSE;
            if (pJob) pJob->SetLocalErrorAndComplete(TC_ERR_BAD_SIGNATURE, "%s", kBadSignature);
        }
    }

    // 18, 19. Close the host file; function numbers from the capabilities.
    if (pStorage) pModel->CloseCacheStorage(pStorage);
    m_bCapabilities = static_cast<BYTE>(PartInt(parts, kPartCapabilities, 0) & 0x07);
    ResetFunctionNumbers();
    if (pClient) pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
    return bResult;
}

void CTcPeer::SetServerMessage(CTcJob* pJob, DWORD dwFirst, DWORD dwSecond, const char* pszText1,
                               const char* pszText2, const char* pszText3) {
    m_dwMsgFirst = dwFirst;
    m_dwMsgSecond = dwSecond;
    CTcClient* pClient = GetTcClient();
    CTcCliModel* pModel = GetCliModel();
    if (pModel == nullptr && pClient != nullptr) pModel = pClient->GetCliModel();
    if (pszText1 != nullptr) {
        m_astrMsgTexts[0] = pszText1;
        m_astrMsgTexts[1] = pszText2 ? pszText2 : "";
        m_astrMsgTexts[2] = pszText3 ? pszText3 : "";
        if (pModel) {
            CTcCacheStorage* pStorage = pModel->OpenHostCache(m_szHost, m_wPort);
            pStorage->SetInt(TCHOST_MSG_FIRST, static_cast<int>(dwFirst));
            pStorage->SetInt(TCHOST_MSG_SECOND, static_cast<int>(dwSecond));
            for (int i = 0; i < 3; ++i) {
                pStorage->SetItem(static_cast<BYTE>(TCHOST_MSG_TEXT1 + i),
                                  m_astrMsgTexts[i].c_str(),
                                  static_cast<DWORD>(m_astrMsgTexts[i].size() + 1));
            }
            pModel->CloseCacheStorage(pStorage);
        }
        const UINT nFrom =
            pClient ? pClient->GetServerCodePage() : (pModel ? pModel->m_nLocalCodePage : 936);
        const UINT nTo = pModel ? pModel->m_nLocalCodePage : 936;
        for (std::string& text : m_astrMsgTexts) ConvertString(text, nFrom, nTo);
    }
    if (pClient && pModel) {
        TCSERVERMESSAGE record{pJob,
                               static_cast<BYTE>(dwFirst != 0),
                               dwFirst,
                               dwSecond,
                               m_astrMsgTexts[0].c_str(),
                               m_astrMsgTexts[1].c_str(),
                               m_astrMsgTexts[2].c_str()};
        pModel->NotifyServerMessage(this, &record);
    }
    if (pClient) pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
}

BOOL CTcPeer::FindSectionRecord(const char* pszCode, BYTE* pRecord) {
    if (pRecord) std::memset(pRecord, 0, TC_SECTION_RECORD);
    const char* code = pszCode ? pszCode : "";
    const BYTE* pBest = nullptr;
    std::size_t nBest = 0;
    for (DWORD i = 0; i < m_sections.m_dwCount; ++i) {
        const BYTE* p = &m_sections.m_records[i * TC_SECTION_RECORD];
        const char* prefix = reinterpret_cast<const char*>(p + kSectionPrefix);
        const std::size_t n = strnlen(prefix, kSectionPrefixSize);
        if (std::strncmp(code, prefix, n) != 0) continue;
        if (pBest == nullptr || n > nBest) {
            pBest = p;
            nBest = n;
        }
    }
    if (pBest == nullptr) return FALSE;
    if (pRecord) std::memcpy(pRecord, pBest, TC_SECTION_RECORD);
    return TRUE;
}

BOOL CTcPeer::FindSection(const char* pszCode, BYTE* pbMarket, WORD* pwType, BYTE* pbOption1,
                          BYTE* pbOption2) {
    if (pbMarket) *pbMarket = 0;
    if (pwType) *pwType = 2;
    if (pbOption1) *pbOption1 = 0;
    if (pbOption2) *pbOption2 = 255;
    BYTE record[TC_SECTION_RECORD];
    if (!FindSectionRecord(pszCode, record)) return FALSE;
    if (pbMarket) *pbMarket = record[0];
    if (pwType) *pwType = TcGetWord(record + kSectionType);
    if (pbOption1) *pbOption1 = record[kSectionOption1];
    if (pbOption2) *pbOption2 = record[kSectionOption2];
    return TRUE;
}
