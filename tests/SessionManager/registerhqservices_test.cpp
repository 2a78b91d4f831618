#include "SessionManager/RegisterHQServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataServiceBase.h"
#include "fakes.h"
#include "support/temp_dir.h"
#include "test_util.h"

using namespace kiv::mobile;

namespace {

// After registration each quote service is created on its first lookup by
// service name or by class name, from its own record.
TEST(RegisterHQServices, EveryQuoteServiceIsFoundByServiceAndClassName) {
    kivtest::TempDir dir;
    kivtest::FakeAppInfo host(dir.path());
    CSysRSManager rs;
    kivtest::managerState() = {};
    kivtest::managerState().rsManager = &rs;
    kivtest::FrameworkLogCapture log;
    auto core = std::make_unique<CAppCore>(&kivtest::CreateFakeSessionManager);
    RegisterHQServices(core.get());
    ASSERT_EQ(core->Init(&host), 0);

    struct Row {
        const char* service;
        const char* cls;
        DWORD flag;
    };
    for (const Row& row : {Row{"HQDataService", "CHQDataService", 1}, Row{"HQDataMaintainSvr", "CHQDataMaintainSvr", 1},
                           Row{"ExchangeRateSvc", "CExchangeRateSvc", 1}, Row{"HQFileSvc", "CHQFileSvc", 0},
                           Row{"ProtocolSZSDK2KIVSrc", "CProtocolSZSDK2KIVSrc", 1},
                           Row{"PageReqPartitionSvc", "CPageReqPartitionSvc", 1}}) {
        for (const char* name : {row.service, row.cls}) {
            auto* service = dynamic_cast<CDataServiceBase*>(core->GetDataService(nullptr, name));
            ASSERT_NE(service, nullptr) << name;
            EXPECT_STREQ(service->GetClassInfo()->pszClassName, row.cls);
            EXPECT_STREQ(service->GetClassInfo()->pszServiceName, row.service);
            EXPECT_EQ(service->GetClassInfo()->dwFlag, row.flag) << name;
        }
    }
    EXPECT_EQ(core->GetDataService(nullptr, "SelfStockDS"), nullptr);
}

}  // namespace
