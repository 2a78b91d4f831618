#include "SessionManager/DataService_FW/RegisterFWServices.h"

#include "SessionManager/DataService_FW/BehaviorAnalysisSvc.h"
#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/TPMSvc.h"

const std::vector<const kiv::mobile::ServiceClassInfo*>& FWServiceRecords() {
    static const std::vector<const kiv::mobile::ServiceClassInfo*> s_records = {
        CSelfStockDS::ClassInfo(),
        CCloudSvc::ClassInfo(),
        CBehaviorAnalysisSvc::ClassInfo(),
        CTPMSvc::ClassInfo(),
    };
    return s_records;
}

void RegisterFWServices(kiv::mobile::IAppCore* pCore) {
    kiv::mobile::IDataModel* pModel = pCore ? pCore->GetDataModel() : nullptr;
    if (!pModel) return;
    for (const kiv::mobile::ServiceClassInfo* pInfo : FWServiceRecords()) pModel->RegisterService(pInfo);
}
