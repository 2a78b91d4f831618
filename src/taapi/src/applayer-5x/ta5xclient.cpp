#include "taapi/src/applayer-5x/ta5xclient.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "taapi/src/applayer-5x/ta5xinetaddr.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcjobex.h"
#include "taapi/src/applayer-5x/tcpeerex.h"
#include "taapi/src/taoptkey.h"
#include "taapi/taengine.h"

namespace {

// Takes the request a heartbeat job writes instead of sending it.
class CHeartbeatCapture final : public ITcJobCarrier {
public:
    explicit CHeartbeatCapture(CTAFrame& frame) : m_frame(frame) {}
    BOOL SendTalk(CTcJobEx*, CSkepTransaction* pTrans, BOOL) override {
        m_bTaken = TA5XFrameOfRequest(pTrans, m_frame);
        m_pPeer->FreeTransaction(pTrans);
        return m_bTaken;
    }
    void OnTcJobEnded(CTcJobEx*) override {}

    CTcPeer* m_pPeer = nullptr;
    BOOL m_bTaken = FALSE;

private:
    CTAFrame& m_frame;
};

}  // namespace

CTAClient5X::CTAClient5X(CTAEngine* pEngine, const char* pszClassName, int nFamily, int nClusterID)
    : CTAClient(pEngine, pszClassName, nFamily, nClusterID), m_pModel(pEngine->GetTcCliModel()) {
    if (m_pModel == nullptr) return;
    m_pModel->SetInetAddressQuery(&QueryInetAddress);
    // The engine's TC model is never started, so the certificates that
    // verify a server's key at login are read here.
    m_pModel->LoadPfxFiles((std::string(m_pModel->GetHomePath()) + "Certificate/").c_str());
    m_pTcClient = m_pModel->CreateClient(0);
    m_pTcPeer = new CTcPeerEx(m_pModel);
}

CTAClient5X::~CTAClient5X() {
    if (m_pTcClient) m_pModel->DestroyClient(m_pTcClient);
    if (m_pTcPeer) m_pTcPeer->DelRef();
}

void CTAClient5X::OnLinkChanged(CTAPeer* pLink) {
    if (m_pTcClient == nullptr) return;
    m_pTcClient->BindPeer(pLink ? m_pTcPeer : nullptr, m_pTcClient->GetLock());
    m_pTcClient->SetState(TC_STATE_RECONNECTING);
}

BOOL CTAClient5X::SetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    if (Is(pszKey, "QSID") || Is(pszKey, "KivPName") || Is(pszKey, "IdentityInfo")) {
        // Keys the common client keeps too.
        va_list mine;
        va_copy(mine, args);
        const BOOL bCommon = CTAClient::SetV(pszKey, args);
        const BOOL bTc = SetTcKey(pszKey, mine);
        va_end(mine);
        return bCommon && bTc;
    }
    static const char* const kTcKeys[] = {"BranchID",  "EntryPointID", "ClientType",
                                          "CliType",   "ClientLong",   "KivUName",
                                          "KivUToken", "FuncID_KHJY",  "InitQueryOn"};
    for (const char* pszTcKey : kTcKeys) {
        if (Is(pszKey, pszTcKey)) return SetTcKey(pszKey, args);
    }
    return CTAClient::SetV(pszKey, args);
}

BOOL CTAClient5X::SetTcKey(const char* pszKey, va_list args) {
    CTcClient* pTc = m_pTcClient;
    if (pTc == nullptr) return FALSE;
    if (Is(pszKey, "BranchID") || Is(pszKey, "EntryPointID")) {
        pTc->SetEntryPoint(static_cast<WORD>(va_arg(args, int)));
    } else if (Is(pszKey, "QSID")) {
        const int nQSID = va_arg(args, int);
        pTc->SetQSID(nQSID, va_arg(args, const char*));
    } else if (Is(pszKey, "ClientType")) {
        const int nType = va_arg(args, int);
        pTc->SetClientType(static_cast<WORD>(nType), va_arg(args, const char*));
    } else if (Is(pszKey, "IdentityInfo")) {
        va_arg(args, const char*);
        va_arg(args, const char*);
        const int nType = va_arg(args, int);
        pTc->SetClientType(static_cast<WORD>(nType), va_arg(args, const char*));
    } else if (Is(pszKey, "CliType")) {
        pTc->SetCliType(static_cast<BYTE>(va_arg(args, int)));
    } else if (Is(pszKey, "ClientLong")) {
        const int nItem = va_arg(args, int);
        return pTc->SetClientInfo(nItem, va_arg(args, std::uintptr_t));
    } else if (Is(pszKey, "KivPName")) {
        pTc->SetClientInfo(TC_INFO_PRODUCT,
                           reinterpret_cast<std::uintptr_t>(va_arg(args, const char*)));
    } else if (Is(pszKey, "KivUName")) {
        pTc->SetClientInfo(TC_INFO_USER,
                           reinterpret_cast<std::uintptr_t>(va_arg(args, const char*)));
    } else if (Is(pszKey, "KivUToken")) {
        pTc->SetClientInfo(TC_INFO_TOKEN,
                           reinterpret_cast<std::uintptr_t>(va_arg(args, const char*)));
    } else if (Is(pszKey, "FuncID_KHJY")) {
        pTc->SetCheckFuncID(static_cast<WORD>(va_arg(args, int)));
    } else if (Is(pszKey, "InitQueryOn")) {
        m_pModel->m_bInitQueryOn = va_arg(args, int) != 0 ? 1 : 0;
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL CTAClient5X::GetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    if (m_pTcClient && Is(pszKey, "ClientType")) {
        *va_arg(args, int*) = m_pTcClient->GetClientType();
        return TRUE;
    }
    if (m_pTcClient && Is(pszKey, "ClientVer")) {
        *va_arg(args, int*) = m_pTcClient->GetClientVersion();
        return TRUE;
    }
    return CTAClient::GetV(pszKey, args);
}

void CTAClient5X::BuildHeartbeat(CTAFrame& frame) {
    if (m_pTcClient == nullptr) {
        CTAClient::BuildHeartbeat(frame);
        return;
    }
    CHeartbeatCapture capture(frame);
    capture.m_pPeer = m_pTcPeer;
    CTcJobEx job(255, 0, TCJF_SUSPENDED, &capture);
    job.SetClientAndPeer(m_pTcClient, m_pTcPeer);
    job.SendHeartbeat();
    job.DetachCarrier();
    if (!capture.m_bTaken) CTAClient::BuildHeartbeat(frame);
}
