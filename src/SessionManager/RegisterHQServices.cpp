#include "SessionManager/RegisterHQServices.h"

#include "SessionManager/DataService_HQ.h"
#include "SessionManager/HQDataMaintain.h"
#include "SessionManager/quote/ExchangeRateSvc.h"
#include "SessionManager/quote/HQFileSvc.h"
#include "SessionManager/quote/PageReqPartitionSvc.h"
#include "SessionManager/quote/ProtocolSZSDK2KIVSrc.h"

void RegisterHQServices(kiv::mobile::IAppCore* pCore) {
    kiv::mobile::IDataModel* pModel = pCore->GetDataModel();
    for (const kiv::mobile::ServiceClassInfo* pInfo :
         {CHQDataService::ClassInfo(), CHQDataMaintainSvr::ClassInfo(), CExchangeRateSvc::ClassInfo(),
          CHQFileSvc::ClassInfo(), CProtocolSZSDK2KIVSrc::ClassInfo(), CPageReqPartitionSvc::ClassInfo()})
        pModel->RegisterService(pInfo);
}
