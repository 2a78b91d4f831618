// RegisterUtilServices: the registrar of the utility services, the
// PFN_REGISTERSERVICES handed to CAppCore's constructor (its Init calls it
// first). It files each record of UtilServiceRecords with the core's data
// model, in that order, so that each service is created on its first lookup
// by service or class name.
//
// The order of the records is fixed:
//   "CfgService" (CCfgService), "UpgradeService" (CUpgradeService),
//   "CryptoSvr" (CCryptoService), "ErrorSvc" (CErrorService),
//   "TPConTestSvc" (CTPConTestSvc), "FileSecurityMagSvc"
//   (CFileSecurityMagSvc), "DataCache" (CDataCache), "PushMsgBackSvc"
//   (CPushMsgBackSvc), "CacheUserInfo" (CCacheUserInfo), "HQRightCtrl"
//   (CHQRightCtrl), "MoreLinkSvc" (CMoreLinkSvc).
// A service joins the list, in its place, in the change that builds it; the
// list holds only services that exist. Every record has flag 1, and every
// creator but CErrorService's passes on the client it is given.
#pragma once

#include <vector>

#include "SessionManager/appcore/IAppCore.h"

// The records in registration order.
const std::vector<const kiv::mobile::ServiceClassInfo*>& UtilServiceRecords();

void RegisterUtilServices(kiv::mobile::IAppCore* pCore);
