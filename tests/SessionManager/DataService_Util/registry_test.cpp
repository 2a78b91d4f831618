// The registrars of the utility and the watch-list and cloud services.
#include "SessionManager/DataService_Util/RegisterUtilServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_FW/fw_host.h"

namespace {

// Every utility service in its registration order.
const std::vector<std::string> kUtilOrder = {
    "CfgService", "UpgradeService", "CryptoSvr",     "ErrorSvc",    "TPConTestSvc", "FileSecurityMagSvc",
    "DataCache",  "PushMsgBackSvc", "CacheUserInfo", "HQRightCtrl", "MoreLinkSvc",
};

// Checks the records three ways: flag 1 with a creating function, the exact list of service names,
// and the same names as positions in the full registration order. Class names are compared in the
// same sequence, which ties each class to its service.
TEST(UtilRegistry, RecordsThatExistKeepTheirOrderAndFlag) {
    std::vector<std::string> names;
    for (const auto* pInfo : UtilServiceRecords()) {
        names.push_back(pInfo->pszServiceName);
        EXPECT_EQ(pInfo->dwFlag, 1u) << pInfo->pszServiceName;
        EXPECT_NE(pInfo->pfnCreate, nullptr);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CfgService", "UpgradeService", "CryptoSvr", "ErrorSvc", "TPConTestSvc",
                                               "FileSecurityMagSvc", "DataCache", "PushMsgBackSvc", "CacheUserInfo",
                                               "HQRightCtrl", "MoreLinkSvc"}));
    // Each name is turned into its index in kUtilOrder, with CfgService at 0 and MoreLinkSvc at
    // 10. A name that is not listed gets the list's size, 11.
    std::vector<std::size_t> positions;
    for (const std::string& name : names)
        positions.push_back(
            static_cast<std::size_t>(std::find(kUtilOrder.begin(), kUtilOrder.end(), name) - kUtilOrder.begin()));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // In a sorted list the last position is the largest, so this one comparison shows that every
    // name was found.
    EXPECT_LT(positions.back(), kUtilOrder.size());
    std::vector<std::string> classes;
    for (const auto* pInfo : UtilServiceRecords()) classes.push_back(pInfo->pszClassName);
    EXPECT_EQ(classes, (std::vector<std::string>{"CCfgService", "CUpgradeService", "CCryptoService", "CErrorService",
                                                 "CTPConTestSvc", "CFileSecurityMagSvc", "CDataCache",
                                                 "CPushMsgBackSvc", "CCacheUserInfo", "CHQRightCtrl", "CMoreLinkSvc"}));
}

// Joining class and service name with a slash checks the pairing and the order in one comparison;
// two separate lists could each be right in content and still be matched wrongly.
TEST(UtilRegistry, WatchListAndCloudRecordsHaveFlagOne) {
    std::vector<std::string> classes;
    for (const auto* pInfo : FWServiceRecords()) {
        classes.push_back(std::string(pInfo->pszClassName) + "/" + pInfo->pszServiceName);
        EXPECT_EQ(pInfo->dwFlag, 1u);
    }
    EXPECT_EQ(classes, (std::vector<std::string>{"CSelfStockDS/SelfStockDS", "CCloudSvc/CloudSvc",
                                                 "CBehaviorAnalysisSvc/BehaviorAnalysisSvc", "CTPMSvc/TPMSvc"}));
}

// Both names must lead to a service. The utility services are only checked for existing, while the
// watch-list and cloud services must also report the record they were registered with.
TEST(UtilRegistry, TheCoreCreatesEachServiceByServiceOrClassName) {
    kivtest::FWHost host;
    for (const auto* pInfo : UtilServiceRecords()) {
        kiv::mobile::IDataService* pByName = host.Service(pInfo->pszServiceName);
        ASSERT_NE(pByName, nullptr) << pInfo->pszServiceName;
        kiv::mobile::IDataService* pByClass = host.Service(pInfo->pszClassName);
        ASSERT_NE(pByClass, nullptr) << pInfo->pszClassName;
    }
    for (const auto* pInfo : FWServiceRecords()) {
        // The cast gives null both for a service that was not created and for one that does not
        // derive from CDataServiceBase, so the assertion below covers both.
        auto* pService = dynamic_cast<CDataServiceBase*>(host.Service(pInfo->pszServiceName));
        ASSERT_NE(pService, nullptr) << pInfo->pszServiceName;
        // Compares addresses: the service must return the registered record itself, not another
        // one with equal contents.
        EXPECT_EQ(pService->GetClassInfo(), pInfo);
        EXPECT_STREQ(pService->GetServiceName(), pInfo->pszServiceName);
    }
    auto* pCfg = dynamic_cast<CDataServiceBase*>(host.Service("CfgService"));
    // Index 0 because CfgService comes first in the registration order; a service put before it
    // would break this line.
    EXPECT_EQ(pCfg->GetClassInfo(), UtilServiceRecords()[0]);
}

}  // namespace
