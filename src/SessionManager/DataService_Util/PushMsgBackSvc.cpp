#include "SessionManager/DataService_Util/PushMsgBackSvc.h"

#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kPushMsgBackSvcInfo = {"CPushMsgBackSvc", "PushMsgBackSvc", sizeof(CPushMsgBackSvc), 1,
                                              &CreateDataService<CPushMsgBackSvc>};

constexpr int kPushTypeMessage = 105;

}  // namespace

std::string PushAckBody(const char* pBody, int nLength) {
    if (!pBody || nLength <= 0) return {};
    CJsonRef push(JsonParseBuffer(pBody, nLength, 936, 936));
    if (push.Type() != JT_OBJECT || push.MemberInt("recv_type") != 1) return {};
    CJsonRef content = push.Member("content");
    TClibStr id;
    const int nType = content.Type();
    if (nType == JT_OBJECT || nType == JT_ARRAY) JsonVariantToString(content.Get(), TRUE, id);
    else if (content.Get() && nType != JT_NULL) id = content.Text();
    CJsonRef acks(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    CJsonRef ack(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    ack.SetMember("msg_id", JsonVariantCreateString(id.Str()));
    JsonVariantAddChild(acks.Get(), ack.Get());
    TClibStr text;
    JsonVariantToString(acks.Get(), TRUE, text);
    return std::string(text.Str(), static_cast<std::size_t>(text.GetLength()));
}

const ServiceClassInfo* CPushMsgBackSvc::ClassInfo() { return &kPushMsgBackSvcInfo; }

const ServiceClassInfo* CPushMsgBackSvc::GetClassInfo() { return &kPushMsgBackSvcInfo; }

CPushMsgBackSvc::CPushMsgBackSvc(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "PushMsgBackSvc") {
    if (m_pIAppCore) m_pIAppCore->AddSessionHook(this);
}

CPushMsgBackSvc::~CPushMsgBackSvc() {
    if (m_pIAppCore) m_pIAppCore->RemoveSessionHook(this);
}

int CPushMsgBackSvc::OnSessionLoginSuccess(ISession* pSession) {
    if (pSession) {
        pSession->AddRef();
        pSession->Release();
    }
    return 0;
}

bool CPushMsgBackSvc::OnError(kiv::taapi::IJob*, const char*, const char*, int, const char*, std::int64_t) {
    return false;
}

int CPushMsgBackSvc::OnRecvAfter(ISession* pSession, SessionEvent* pEvent) {
    if (!pSession || !pEvent) return 0;
    pSession->AddRef();
    if (pEvent->nEvent == E_Push && pEvent->pJob) {
        const char* pBody = nullptr;
        int nLength = 0;
        int nPushType = 0;
        pEvent->pJob->Get("PushBody", &pBody, &nLength);
        pEvent->pJob->Get("PushType", &nPushType);
        if (nPushType == kPushTypeMessage) {
            const std::string body = PushAckBody(pBody, nLength);
            if (!body.empty()) Acknowledge(pSession, body);
        }
    }
    const int nResult = CDataServiceBase::OnRecvAfter(pSession, pEvent);
    pSession->Release();
    return nResult;
}

void CPushMsgBackSvc::Acknowledge(ISession* pSession, const std::string& body) {
    {
        CAutoLock lock(&m_lock);
        if (pSession != m_pISession) {
            pSession->AddRef();
            if (m_pISession) m_pISession->Release();
            m_pISession = pSession;
        }
    }
    kiv::taapi::IJob* pJob = pSession->CreateJob("CTAJob_InetTQL", m_nCallerData, 5);
    if (!pJob) return;
    pJob->Set("Name", "CMS.1040");
    pJob->Set("Body", static_cast<const void*>(body.data()), static_cast<int>(body.size()));
    SendJob(pJob, 0);
}
