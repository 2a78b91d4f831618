// CErrorService: the data service "ErrorSvc". It watches the finished jobs of
// every session (its hook is added with the core's AddSessionHook) and turns
// failures of redirect requests and of the cache's "Local:CacheNotify" into
// one local answer "ErrorNotify" per error text at most once per
// "ErrReNotifyTime" seconds (section "Public" of the system configuration;
// 0 or absent gives 4; compared strictly greater):
//   - a failed "CTAJob_Redirect" is consumed when notified, else passed on;
//   - a failed "Local:CacheNotify" is always consumed;
//   - everything else passes.
// The answer goes to the session of the failed job and the client owning it,
// which become the service's own. Times come from the core's clock.
//
// Thread-safety: the hook runs on engine threads; the map of last
// notifications and the current client are guarded by the base lock, held
// while an answer is posted (the lock is recursive: the answer passes this
// hook again).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "SessionManager/DataServiceBase.h"

class CErrorService : public CDataServiceBase {
public:
    CErrorService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CErrorService() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    // 1 takes the event (the session does not deliver it), 0 passes it.
    int OnRecvAfter(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    int OnSendBefore(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;

    int GetReNotifySeconds() const { return m_nReNotifySeconds; }

private:
    // Posts "ErrorNotify" when the text's window has passed -> whether it did.
    bool NotifyOnce(const std::string& errInfo, int nErrType);

    std::map<std::string, std::int64_t> m_mapLastNotified;
    int m_nReNotifySeconds = 4;
};
