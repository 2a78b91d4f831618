// The allow-list the home folder ships: no remote origin, every trading
// function the authored pages call, none that changes an account, and a
// confirmation for each function that does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "web/bridge/WebPageTrust.h"

namespace {

const QString kShippedHome = QStringLiteral(KIV_SOURCE_DIR "/home/");

struct AccountChange {
    const char* what;
    int funcId;
};

constexpr AccountChange kAccountChanges[] = {
    {"order", 202},         {"STAR-market order", 1384}, {"Hong Kong connect order", 1450},
    {"cancellation", 200},  {"trading password", 106},   {"fund password", 108},
    {"bank transfer", 900},
};

TEST(WebBridgeTrust, ShippedAllowListConfirmsEveryAccountChange) {
    const kiv::web::WebBridgeAllowList allow = kiv::web::WebBridgeAllowList::Load(kShippedHome);
    EXPECT_TRUE(allow.origins.isEmpty()) << "no remote page reaches the account as shipped";
    EXPECT_TRUE(allow.optionFunctions.isEmpty());
    for (const AccountChange& change : kAccountChanges) {
        SCOPED_TRACE(change.what);
        EXPECT_EQ(allow.confirmFunctions.count(change.funcId), 1u) << "sent only after the user confirms";
        EXPECT_EQ(allow.tradeFunctions.count(change.funcId), 0u) << "the shipped pages only query";
    }
}

// Every trading function an authored page sends is listed; an unlisted one
// would leave the page without an answer.
TEST(WebBridgeTrust, ShippedPagesCallOnlyListedTradingFunctions) {
    const kiv::web::WebBridgeAllowList allow = kiv::web::WebBridgeAllowList::Load(kShippedHome);
    const std::regex call(R"(KivBridge\.trade\((\d+))");
    int nCalls = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(KIV_SOURCE_DIR) + "/home/webApp/app")) {
        if (entry.path().extension() != ".html") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string page = text.str();
        for (auto it = std::sregex_iterator(page.begin(), page.end(), call); it != std::sregex_iterator(); ++it) {
            ++nCalls;
            EXPECT_EQ(allow.tradeFunctions.count(std::stoi((*it)[1])), 1u)
                << entry.path().filename() << " calls " << (*it)[1];
        }
    }
    EXPECT_GT(nCalls, 0) << "the trading page queries its holdings";
}

}  // namespace
