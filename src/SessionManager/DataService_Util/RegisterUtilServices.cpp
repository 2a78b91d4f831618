#include "SessionManager/DataService_Util/RegisterUtilServices.h"

#include "SessionManager/DataCache.h"
#include "SessionManager/DataService_Util/CfgService.h"

const std::vector<const kiv::mobile::ServiceClassInfo*>& UtilServiceRecords() {
    static const std::vector<const kiv::mobile::ServiceClassInfo*> s_records = {
        CCfgService::ClassInfo(),
        CDataCache::ClassInfo(),
    };
    return s_records;
}

void RegisterUtilServices(kiv::mobile::IAppCore* pCore) {
    kiv::mobile::IDataModel* pModel = pCore ? pCore->GetDataModel() : nullptr;
    if (!pModel) return;
    for (const kiv::mobile::ServiceClassInfo* pInfo : UtilServiceRecords()) pModel->RegisterService(pInfo);
}
