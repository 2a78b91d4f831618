// CCryptoService: the data service "CryptoSvr". It keeps trading passwords
// for the session bridge, one per client id, and enciphers texts with
// Blowfish.
//
// SetOpt keys: "TradeCrypto" (client id, password) stores an IX
// "TradeCrypto" record holding "ClientID" plain and "PWD" enciphered by the
// IX field cipher, replacing (and wiping) an earlier one; "ClearTradeCrypto"
// (client id, or null for every record) wipes and drops records, which the
// bridge does at logout; "BlowfishKey" (unused, int) keeps the number;
// "OtherCrypto" does nothing. Other keys go to the base.
// GetOpt keys: "TradeCrypto" (client id, int type, char* buffer, int size,
// the low 16 bits counting): type 1 reads the plain password (the login
// path's read; the bridge decides who may make it), any other type the
// enciphered form -> 0, or 1 when nothing is stored for the id.
// "BlowfishCrypto" (text, int hex flag, char* buffer, int size): "<text>_end"
// (at most 1,023 bytes), zero-padded to whole 8-byte blocks with at least one
// zero byte, enciphered in ECB with the key "Public"/"BlowfishCryptoKey" of
// the system configuration, as upper-case hex (flag not 0) or Base64,
// bounded by the size -> 0. "OtherCrypto" -> 0; other keys are logged.
//
// Plain passwords are never kept, logged or put into a report; stored
// records are wiped when replaced, cleared or destroyed.
//
// Thread-safety: the records are guarded by the base lock.
#pragma once

#include <map>
#include <string>

#include "SessionManager/DataServiceBase.h"

// The default of "Public"/"BlowfishCryptoKey".
constexpr const char* kDefaultBlowfishCryptoKey = "qe!{^4$k8vb]pm!ru--{";

class CCryptoService : public CDataServiceBase {
public:
    CCryptoService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CCryptoService() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    int SetOptV(const char* pszKey, va_list args) override;
    int GetOptV(const char* pszKey, va_list args) override;

    // Records held now.
    int GetRecordCount();

private:
    void StoreTradeCrypto(const char* pszClientID, const char* pszPassword);
    int ReadTradeCrypto(const char* pszClientID, int nType, char* pBuffer, int nSize);
    void ClearTradeCrypto(const char* pszClientID);
    void BlowfishCrypto(const char* pszText, int nHex, char* pBuffer, int nSize);

    std::map<std::string, std::string> m_mapRecords;
    std::string m_strCipherKey;
    int m_nCipherParam = 0;
};
