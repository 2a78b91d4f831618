#include "SessionManager/DataService_Util/CryptoService.h"

#include <cstring>
#include <vector>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "feature/ixcommon.h"
#include "litexml/ixverify.h"
#include "security/blowfish.h"
#include "security/wipe.h"
#include "vezeveza/check.h"
#include "vezeveza/encoding.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kCryptoServiceInfo = {"CCryptoService", "CryptoSvr", sizeof(CCryptoService), 1,
                                             &CreateDataService<CCryptoService>};

constexpr DWORD kRecordBuffer = 512;
constexpr int kWorkBuffer = 1024;

// Wipes a buffer when it goes.
struct WipedBuffer {
    explicit WipedBuffer(std::size_t n) : bytes(n, '\0') {}
    ~WipedBuffer() { security::Wipe(bytes); }
    std::vector<char> bytes;
};

}  // namespace

const ServiceClassInfo* CCryptoService::ClassInfo() { return &kCryptoServiceInfo; }

const ServiceClassInfo* CCryptoService::GetClassInfo() { return &kCryptoServiceInfo; }

CCryptoService::CCryptoService(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "CryptoSvr"), m_strCipherKey(kDefaultBlowfishCryptoKey) {
    ILocalCfg* pSystem = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    char szKey[128] = {};
    if (pSystem && *pSystem->GetString("Public", "BlowfishCryptoKey", szKey, sizeof szKey, -1, false))
        m_strCipherKey = szKey;
}

CCryptoService::~CCryptoService() { ClearTradeCrypto(nullptr); }

int CCryptoService::GetRecordCount() {
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_mapRecords.size());
}

int CCryptoService::SetOptV(const char* pszKey, va_list args) {
    const std::string key = Safe(pszKey);
    if (key == "TradeCrypto") {
        const char* pszClientID = va_arg(args, const char*);
        const char* pszPassword = va_arg(args, const char*);
        StoreTradeCrypto(pszClientID, pszPassword);
        return 0;
    }
    if (key == "ClearTradeCrypto") {
        ClearTradeCrypto(va_arg(args, const char*));
        return 0;
    }
    if (key == "BlowfishKey") {
        va_arg(args, const char*);
        m_nCipherParam = va_arg(args, int);
        return 0;
    }
    if (key == "OtherCrypto") return 0;
    return CDataServiceBase::SetOptV(pszKey, args);
}

int CCryptoService::GetOptV(const char* pszKey, va_list args) {
    const std::string key = Safe(pszKey);
    if (key == "TradeCrypto") {
        const char* pszClientID = va_arg(args, const char*);
        const int nType = va_arg(args, int);
        char* pBuffer = va_arg(args, char*);
        const int nSize = va_arg(args, int);
        return ReadTradeCrypto(pszClientID, nType, pBuffer, nSize);
    }
    if (key == "BlowfishCrypto") {
        const char* pszText = va_arg(args, const char*);
        const int nHex = va_arg(args, int);
        char* pBuffer = va_arg(args, char*);
        const int nSize = va_arg(args, int);
        BlowfishCrypto(pszText, nHex, pBuffer, nSize);
        return 0;
    }
    if (key == "OtherCrypto") return 0;
    FWLOG(XLOG_WARN, "不支持Key-->%s", key.c_str());
    return 0;
}

void CCryptoService::StoreTradeCrypto(const char* pszClientID, const char* pszPassword) {
    WipedBuffer record(kRecordBuffer);
    CIXCommon ix(nullptr, nullptr);
    if (!ix.CreateStructToNodeWrite("TradeCrypto", record.bytes.data(), kRecordBuffer))
        IXVerifyFailed(__FILE__, __LINE__, "IXReq.CreateStructToNodeWrite()");
    ix.ModifyPkgOpt(512, 0);
    ix.InitBuffer();
    if (!ix.SetItemValue("ClientID", Safe(pszClientID)))
        IXVerifyFailed(__FILE__, __LINE__, "IXReq.SetItemValue(\"ClientID\")");
    if (!ix.SetItemValue("PWD", Safe(pszPassword), TRUE))
        IXVerifyFailed(__FILE__, __LINE__, "IXReq.SetItemValue(\"PWD\")");
    ix.AddEOL();
    if (!ix.SetEOR()) IXVerifyFailed(__FILE__, __LINE__, "IXReq.SetEOR()");
    CAutoLock lock(&m_lock);
    std::string& stored = m_mapRecords[Safe(pszClientID)];
    security::Wipe(stored);
    stored.assign(record.bytes.data(), strnlen(record.bytes.data(), kRecordBuffer));
}

int CCryptoService::ReadTradeCrypto(const char* pszClientID, int nType, char* pBuffer, int nSize) {
    WipedBuffer text(kRecordBuffer + 1);
    {
        CAutoLock lock(&m_lock);
        auto it = m_mapRecords.find(Safe(pszClientID));
        if (it == m_mapRecords.end()) return 1;
        std::memcpy(text.bytes.data(), it->second.data(), std::min<std::size_t>(it->second.size(), kRecordBuffer));
    }
    CIXCommon ix(nullptr, nullptr);
    if (!ix.CreateStructToHostRead("TradeCrypto", text.bytes.data(),
                                   static_cast<DWORD>(strnlen(text.bytes.data(), kRecordBuffer))))
        IXVerifyFailed(__FILE__, __LINE__, "IXRecord.CreateStructToHostRead()");
    ix.ModifyPkgOpt(512, 0);
    ix.InitBuffer();
    if (pBuffer && (nSize & 0xFFFF) > 0 &&
        !ix.GetItemValueFromKey("PWD", pBuffer, static_cast<WORD>(nSize & 0xFFFF), nType == 1 ? TRUE : FALSE))
        IXVerifyFailed(__FILE__, __LINE__, "IXRecord.GetItemValueFromKey(\"PWD\")");
    return 0;
}

void CCryptoService::ClearTradeCrypto(const char* pszClientID) {
    CAutoLock lock(&m_lock);
    if (!pszClientID) {
        for (auto& [id, record] : m_mapRecords) security::Wipe(record);
        m_mapRecords.clear();
        return;
    }
    auto it = m_mapRecords.find(pszClientID);
    if (it == m_mapRecords.end()) return;
    security::Wipe(it->second);
    m_mapRecords.erase(it);
}

void CCryptoService::BlowfishCrypto(const char* pszText, int nHex, char* pBuffer, int nSize) {
    BlowfishContext context;
    BlowfishInit(&context, m_strCipherKey.data(), static_cast<int>(m_strCipherKey.size()));
    WipedBuffer work(kWorkBuffer);
    clibSnprintf(work.bytes.data(), kWorkBuffer, "%s_end", Safe(pszText));
    const int nLength = static_cast<int>(std::strlen(work.bytes.data())) / 8 * 8 + 8;
    BlowfishEncryptBuffer(&context, work.bytes.data(), static_cast<std::uint32_t>(nLength));
    // Room for the whole hex form of the largest block run (2 x 1,024 digits).
    std::vector<char> out(2 * kWorkBuffer + 1, '\0');
    if (nHex != 0) {
        static const char kDigits[] = "0123456789ABCDEF";
        for (int i = 0; i < nLength; ++i) {
            const auto byte = static_cast<unsigned char>(work.bytes[static_cast<std::size_t>(i)]);
            out[static_cast<std::size_t>(2 * i)] = kDigits[byte >> 4];
            out[static_cast<std::size_t>(2 * i + 1)] = kDigits[byte & 15];
        }
    } else {
        clibBase64Encode(work.bytes.data(), nLength, out.data(), static_cast<int>(out.size()));
    }
    security::Wipe(&context, sizeof context);
    if (pBuffer && nSize > 0) clibSnprintf(pBuffer, nSize, "%s", out.data());
}
