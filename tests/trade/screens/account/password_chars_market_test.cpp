// End to end: the trading password of the demo account changed to
// passwords of any character and back, through the trading screens' own
// request road (the trading core's record, its mobile text, the bridge, the
// demo firm). After each change the firm takes the new password and no
// longer the old one, and the account's next request, which carries the new
// one as its current password, changes it back. (Logins with such passwords:
// tests/trade/core/core_market_test.cpp and the login window's test in
// tests/app.)
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "feature/ixwrapper.h"
#include "market/Universe.h"
#include "support/passwords.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "trade/screens/order_form/OrderFormMarketRig.h"
#include "trade/screens/order_form/OrderFormRequest.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr char kCustomer[] = "100000001";

// The return number of a 5X answer; -99 when none came or it does not read.
int ReturnOf(const QVariantMap& answer) {
    if (answer.value(kErrType).toInt() != 0) return -99;
    IXCommon rows;
    return rows.ReadInitHttp5XStr("0", answer.value(kKeyData).toString().toStdString()) ? rows.GetReturnNo() : -99;
}

class PasswordCharsMarket : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(rig.Start(), "");
        client = KivJyCoreV2::sharedInstance().GetActiveClientInfo(0);
        ASSERT_NE(client, nullptr);
    }

    // Function 106 as the password screen sends it -> the firm's return
    // number. A change that took keeps the new password for the account's
    // next requests, as the screen does.
    int ChangeTo(const char* pszFresh) {
        OrderFormRequest request;
        request.function = 106;
        request.param = QStringLiteral("0");
        request.set(125, QString::number(client->inputsave()->accoutType()));
        request.set(120, client->inputsave()->account());
        request.set(110, QStringLiteral("0"));
        request.set(136, QString::fromUtf8(pszFresh), true);
        std::vector<QVariantMap> answers;
        QObject receiver;
        if (!SendTradeRequest(KivJyCoreV2::sharedInstance(), client, request, &receiver,
                              [&](const QVariantMap& answer, const QString&) { answers.push_back(answer); }))
            return -98;
        if (!QTest::qWaitFor([&] { return !answers.empty(); }, kWaitMs)) return -97;
        const int nReturn = ReturnOf(answers[0]);
        if (nReturn >= 0) KivJyCoreV2::KeepLoginPassword(*client, QString::fromUtf8(pszFresh));
        return nReturn;
    }
    bool FirmTakes(const char* pszPassword) {
        ITcLoopbackDesk::Account account;
        return rig.Market().Desk()->CheckLogin(kCustomer, market::Gbk(pszPassword), "", &account) != FALSE;
    }

    ordertest::OrderFormMarketRig rig;
    std::shared_ptr<KivTC50ClientInfo> client;
};

TEST_F(PasswordCharsMarket, TheTradingPasswordChangesToAnyCharactersAndBack) {
    for (const kivtest::PasswordCase& c : kivtest::kAnyCharPasswords) {
        SCOPED_TRACE(c.note);
        ASSERT_EQ(ChangeTo(c.trade), 0) << "to \"" << c.trade << "\"";
        EXPECT_TRUE(FirmTakes(c.trade));
        EXPECT_FALSE(FirmTakes("111111")) << "the old one no longer opens";
        ASSERT_EQ(ChangeTo("111111"), 0) << "back, the request carrying \"" << c.trade << "\" as the current one";
        EXPECT_TRUE(FirmTakes("111111"));
        EXPECT_FALSE(FirmTakes(c.trade));
        std::printf("[ passwords ] %-22s changed to \"%s\" and back\n", c.note, c.trade);
    }
}

}  // namespace
