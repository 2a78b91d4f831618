#include "SessionManager/DataService_Util/RegisterUtilServices.h"

#include "SessionManager/DataCache.h"
#include "SessionManager/DataService_Util/CacheUserInfo.h"
#include "SessionManager/DataService_Util/CfgService.h"
#include "SessionManager/DataService_Util/CryptoService.h"
#include "SessionManager/DataService_Util/ErrorService.h"
#include "SessionManager/DataService_Util/FileSecurityMagSvc.h"
#include "SessionManager/DataService_Util/HQRightCtrl.h"
#include "SessionManager/DataService_Util/MoreLinkSvc.h"
#include "SessionManager/DataService_Util/PushMsgBackSvc.h"
#include "SessionManager/DataService_Util/TPConTestSvc.h"
#include "SessionManager/DataService_Util/UpgradeService.h"

const std::vector<const kiv::mobile::ServiceClassInfo*>& UtilServiceRecords() {
    static const std::vector<const kiv::mobile::ServiceClassInfo*> s_records = {
        CCfgService::ClassInfo(),   CUpgradeService::ClassInfo(), CCryptoService::ClassInfo(),
        CErrorService::ClassInfo(), CTPConTestSvc::ClassInfo(),   CFileSecurityMagSvc::ClassInfo(),
        CDataCache::ClassInfo(),    CPushMsgBackSvc::ClassInfo(), CCacheUserInfo::ClassInfo(),
        CHQRightCtrl::ClassInfo(),  CMoreLinkSvc::ClassInfo(),
    };
    return s_records;
}

void RegisterUtilServices(kiv::mobile::IAppCore* pCore) {
    kiv::mobile::IDataModel* pModel = pCore ? pCore->GetDataModel() : nullptr;
    if (!pModel) return;
    for (const kiv::mobile::ServiceClassInfo* pInfo : UtilServiceRecords()) pModel->RegisterService(pInfo);
}
