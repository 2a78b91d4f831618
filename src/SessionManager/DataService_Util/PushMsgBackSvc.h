// CPushMsgBackSvc: the data service "PushMsgBackSvc", which acknowledges
// server pushes that ask for a receipt. Its hook sits on every session (the
// core's AddSessionHook): a push (event 23) of type 105 whose JSON body has
// "recv_type" 1 makes it send "CMS.1040" on the same session with the body
// [{"msg_id": id}] (id: the member "content", a text unchanged, an object or
// array as compact JSON text, "" when absent). The push itself still goes on
// to the caller; the answers of "CMS.1040" are the service's own jobs and
// are consumed (a failure comes back as the base's local error answer).
//
// Thread-safety: the hook runs on engine threads; the base lock guards the
// job table and the current session.
#pragma once

#include <string>

#include "SessionManager/DataServiceBase.h"

// The acknowledgement body of a push body, or "" when the push asks for
// none (not JSON, no "recv_type" 1).
std::string PushAckBody(const char* pBody, int nLength);

class CPushMsgBackSvc : public CDataServiceBase {
public:
    CPushMsgBackSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CPushMsgBackSvc() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    int OnRecvAfter(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    int OnSessionLoginSuccess(kiv::mobile::ISession* pSession) override;
    // A failed acknowledgement is answered locally by the base.
    bool OnError(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, int nErrorType,
                 const char* pszErrorText, std::int64_t nCallerData) override;

private:
    void Acknowledge(kiv::mobile::ISession* pSession, const std::string& body);
};
