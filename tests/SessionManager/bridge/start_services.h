// The start services that the session layer's later parts bring, as bare
// services under their names, for the tests over the real session layer.
#pragma once

#include "SessionManager/DataServiceBase.h"

namespace bridgetest {

class StartStandIn : public CDataServiceBase {
public:
    StartStandIn(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore,
                 const kiv::mobile::ServiceClassInfo* pInfo)
        : CDataServiceBase(pClient, pCore, pInfo->pszServiceName), m_pInfo(pInfo) {}
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override { return m_pInfo; }

private:
    const kiv::mobile::ServiceClassInfo* m_pInfo;
};

template <int N>
const kiv::mobile::ServiceClassInfo* StandInInfo();

template <int N>
kiv::mobile::IDataService* CreateStandIn(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore) {
    return new StartStandIn(pClient, pCore, StandInInfo<N>());
}

// The push acknowledgement (0), quote rights (1) and short-link (2)
// services.
template <int N>
const kiv::mobile::ServiceClassInfo* StandInInfo() {
    static const char* const kNames[][2] = {
        {"CPushMsgBackSvc", "PushMsgBackSvc"}, {"CHQRightCtrl", "HQRightCtrl"}, {"CMoreLinkSvc", "MoreLinkSvc"}};
    static const kiv::mobile::ServiceClassInfo s_info{kNames[N][0], kNames[N][1], sizeof(StartStandIn), 0,
                                                      &CreateStandIn<N>};
    return &s_info;
}

inline void RegisterStartServices(kiv::mobile::IAppCore* pCore) {
    for (const kiv::mobile::ServiceClassInfo* pInfo : {StandInInfo<0>(), StandInInfo<1>(), StandInInfo<2>()})
        pCore->GetDataModel()->RegisterService(pInfo);
}

}  // namespace bridgetest
