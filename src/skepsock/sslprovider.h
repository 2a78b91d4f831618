// The secure-connection provider interfaces of a client model.
//
// ISSLProviderAPI is what a provider of standard secure channels offers;
// this system installs only CSSLProviderAPI, whose every operation fails
// with the text "ssl not support". ISSLProviderCore is what a provider asks
// of the client model: the sites of a server group, a connect object, and
// one HTTP request to the fastest site. ISSLProviderSPI is how a client
// model holds its provider.
//
// The request and answer records of SSLRequest are packed as a provider
// passes them.
#pragma once

#include <cstdint>

#include "clibmiscadv/sockutil.h"
#include "vezeveza/gnu2win.h"
#include "vezeveza/optrec.h"

class CSkepClient;
class ISSLProviderCore;

// An opaque connect object of the core.
using HSSLCONNECT = void*;
// An opaque channel of the provider.
using HSSLCHANNEL = void*;

#pragma pack(push, 1)
struct CSSLRequestRecord {
    std::int32_t m_nValue;
    const char* m_pszMethod;       // null: keep the access's
    const char* m_pszPath;         // null: keep the access's
    const char* m_pszExtraHeader;  // null: keep the access's
    const char* m_pszBody;         // null: no body
};

struct CSSLAnswerRecord {
    std::int32_t m_nValue;
    char* m_pBody;
    std::uint32_t m_dwCapacity;
    std::int32_t m_nStatus;
    char m_szStatusText[64];
    std::uint32_t m_dwBodyLength;
};
#pragma pack(pop)

class ISSLProviderAPI {
public:
    virtual ~ISSLProviderAPI() = default;
    // Each false or null writes its reason into the buffer (cut, always
    // terminated; nothing for a null buffer or a size below 1).
    virtual BOOL Initialize(ISSLProviderCore* pCore, char* lpszError, int nSize) = 0;
    virtual void Terminate() = 0;
    virtual HSSLCHANNEL CreateChannel(const char* lpszSite, const char* lpszHost, WORD wPort,
                                      int nMode, const void* pSettings, char* lpszError,
                                      int nSize) = 0;
    virtual BOOL Handshake(HSSLCHANNEL hChannel, SOCKET hSocket, char* lpszError, int nSize) = 0;
    virtual int Encrypt(HSSLCHANNEL hChannel, const void* pData, int nLength, void* pOut,
                        int nCapacity) = 0;
    virtual int Decrypt(HSSLCHANNEL hChannel, const void* pData, int nLength, void* pOut,
                        int nCapacity) = 0;
    virtual void DestroyChannel(HSSLCHANNEL hChannel) = 0;
};

class ISSLProviderCore {
public:
    // The interface level of the core.
    virtual int GetCoreLevel() = 0;
    virtual int GetGroupSiteCount(int nGroupID) = 0;
    virtual BOOL GetGroupSite(int nGroupID, int nIndex, char* lpszHost, int nSize,
                              WORD* pwPort) = 0;
    virtual HSSLCONNECT CreateSSLConnect() = 0;
    virtual void SetSSLKeepAlive(HSSLCONNECT hConnect, BOOL bKeepAlive) = 0;
    virtual void ResetSSLConnect(HSSLCONNECT hConnect) = 0;
    virtual BOOL SetSSLConnectGroup(HSSLCONNECT hConnect, int nGroupID, const OptString* pOptText,
                                    const OptIntPair* pOptPair, int nValue) = 0;
    virtual BOOL SetSSLConnectClient(HSSLCONNECT hConnect, int nGroupID, CSkepClient* pClient) = 0;
    virtual BOOL SSLRequest(HSSLCONNECT hConnect, const CSSLRequestRecord* pRequest,
                            CSSLAnswerRecord* pAnswer, char* lpszError, int nSize) = 0;
    virtual void CloseSSLConnect(HSSLCONNECT hConnect) = 0;
    virtual void DestroySSLConnect(HSSLCONNECT hConnect) = 0;

protected:
    ~ISSLProviderCore() = default;
};

class ISSLProviderSPI {
public:
    // Installs the provider (not owned; null restores the stub).
    virtual void SetSSLProvider(ISSLProviderAPI* pProvider) = 0;
    virtual ISSLProviderAPI* GetSSLProvider() = 0;

protected:
    ~ISSLProviderSPI() = default;
};

// The provider installed in every client model: no secure channel.
class CSSLProviderAPI : public ISSLProviderAPI {
public:
    static constexpr char kNotSupported[] = "ssl not support";

    BOOL Initialize(ISSLProviderCore* pCore, char* lpszError, int nSize) override;
    void Terminate() override;
    HSSLCHANNEL CreateChannel(const char* lpszSite, const char* lpszHost, WORD wPort, int nMode,
                              const void* pSettings, char* lpszError, int nSize) override;
    BOOL Handshake(HSSLCHANNEL hChannel, SOCKET hSocket, char* lpszError, int nSize) override;
    // -1.
    int Encrypt(HSSLCHANNEL hChannel, const void* pData, int nLength, void* pOut,
                int nCapacity) override;
    int Decrypt(HSSLCHANNEL hChannel, const void* pData, int nLength, void* pOut,
                int nCapacity) override;
    void DestroyChannel(HSSLCHANNEL hChannel) override;
};

// Copies a text into a caller's buffer, cut to nSize - 1 and terminated;
// nothing for a null buffer or nSize below 1.
void clibCopyErrorText(char* lpszBuffer, int nSize, const char* lpszText);
