// RegisterHQServices: files the records of the quote services with the
// core's data model, so that each is created on its first lookup by service
// or class name: "HQDataService", "HQDataMaintainSvr", "ExchangeRateSvc",
// "HQFileSvc", "ProtocolSZSDK2KIVSrc", "PageReqPartitionSvc". The host calls
// it once, before the core's Init.
#pragma once

#include "SessionManager/appcore/IAppCore.h"

void RegisterHQServices(kiv::mobile::IAppCore* pCore);
