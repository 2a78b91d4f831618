// RegisterFWServices: files the records of the watch-list and cloud
// services with the core's data model, each with flag 1: "SelfStockDS"
// (CSelfStockDS) and "CloudSvc" (CCloudSvc). The behaviour and push-link
// services ("TPMSvc", "BehaviorAnalysisSvc") join the list in the change
// that builds them. The host calls it once, beside RegisterHQServices,
// before the core's Init.
#pragma once

#include <vector>

#include "SessionManager/appcore/IAppCore.h"

// The records in registration order.
const std::vector<const kiv::mobile::ServiceClassInfo*>& FWServiceRecords();

void RegisterFWServices(kiv::mobile::IAppCore* pCore);
