// CTAClient5X: the engine client of the 5X trading family ("CT_5X", packet
// family 14; "CT_5XH", the same carried in HTTP POST, family 14000). It owns
// one TC client of the engine's TC model and the TC connection that client
// is bound to, so that TC50 jobs build their requests and read their
// answers with the TC API while the client's link carries them.
//
// Keys, beyond the common client keys (a key it does not know goes to them):
//
//   Set "BranchID", "EntryPointID"  int: the TC client's entry point
//   Set "QSID"                      int, const char*: firm id and tag (both
//                                   the TC client's and the common key)
//   Set "ClientType"                int, const char* dotted version
//   Set "IdentityInfo"              the common key; the TC client also takes
//                                   its client type (value 3) and version
//   Set "CliType"                   int (a byte): terminal kind
//   Set "ClientLong"                int item, std::uintptr_t value: client
//                                   information (item 0 a number, 1 to 4 the
//                                   address of a text)
//   Set "KivPName", "KivUName", "KivUToken"  const char*: client
//                                   information items 2, 3, 4 ("KivPName"
//                                   is also the common key)
//   Set "FuncID_KHJY"               int: the login's identity-check function
//   Set "InitQueryOn"               int 0 or 1: the model's initial queries
//   Get "ClientType", "ClientVer"   int*: the TC client's (version as
//                                   major << 8 | minor)
//
// With no TC model (TCAPI Enable 0) there is no TC client: those keys are
// refused and TC50 jobs fail with 10004.
//
// The first 5X client installs QueryInetAddress as the model's address
// query. When its link changes the TC client is bound to the TC connection (or to
// none) and its connection state set to 5. Idle links send the TC
// heartbeat (function 3001) instead of the engine's.
//
// Thread-safety: as CTAClient; the TC client has its own lock.
#pragma once

#include "taapi/src/taclient.h"

class CTcClient;
class CTcCliModel;
class CTcPeerEx;

class CTAClient5X : public CTAClient {
public:
    CTAClient5X(CTAEngine* pEngine, const char* pszClassName, int nFamily, int nClusterID);

    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    void BuildHeartbeat(CTAFrame& frame) override;

    // Null without a TC model.
    CTcClient* GetTcClient() const { return m_pTcClient; }
    CTcPeerEx* GetTcPeer() const { return m_pTcPeer; }
    CTcCliModel* GetTcCliModel() const { return m_pModel; }

protected:
    ~CTAClient5X() override;
    void OnLinkChanged(CTAPeer* pLink) override;

private:
    BOOL SetTcKey(const char* pszKey, va_list args);

    CTcCliModel* m_pModel;
    CTcClient* m_pTcClient = nullptr;
    CTcPeerEx* m_pTcPeer = nullptr;
};
