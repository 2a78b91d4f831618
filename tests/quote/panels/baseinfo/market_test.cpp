// End to end: the base-information panel made by its host controller over
// the program's quote core, against the local market, and its watch-list
// button against the real watch-list service over a temporary home.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "market/AfterHours.h"
#include "quote/core/core_fixture.h"
#include "quote/panels/BaseInfoCore.h"
#include "quote/panels/EKivBaseInfoView.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/CustomSetting.h"

using namespace kiv::mobile;
using namespace kiv::baseinfo;

namespace {

constexpr int kWaitMs = 20000;

class BaseInfoMarket : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CopyShipped(home, {"config/breedhq.xml", "config/breedconst.xml", "syscfg/size_set.xml",
                                     "skin/white/color_set.xml"});
        home.write("syscfg.json", bridgetest::QuoteSysCfg(1500));
        home.write("syscfg/taapi.xml", bridgetest::QuoteEngineCfg(rig->QuotePort()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
        host.bridge = &bridge;
        SessionCallParam connected;
        connected.CallBackObj = &bridge;
        connected.Sel = [this](const QVariant&, const QVariant&) { ++nConnects; };
        ASSERT_TRUE(bridge.ConnectSession(0, connected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return nConnects > 0; }, kWaitMs));
        core = std::make_unique<KivCoreBaseInfoCore>(Core());
        KivBaseInfoViewController::SetDisplayFactory(BaseInfoDisplayFactory(core.get()));
    }
    void TearDown() override {
        KivBaseInfoViewController::SetDisplayFactory({});
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }

    // The controller showing a security, once its panel has the price.
    std::unique_ptr<KivBaseInfoViewController> Show(const market::Security& s) {
        auto controller = std::make_unique<KivBaseInfoViewController>(nullptr, nullptr, std::nullopt, core.get());
        controller->InitWithGGInfos(
            {QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)}, {"ZQSETCODE", s.m_nSetcode}}});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Panel(*controller)->labelWithTag(0)->text().isEmpty(); }, kWaitMs))
            << "no quote";
        return controller;
    }
    static EKivBaseInfoView* Panel(KivBaseInfoViewController& controller) {
        return qobject_cast<EKivBaseInfoView*>(controller.view());
    }
    const market::Security& StarStock() {
        for (const market::Security& s : rig->Universe().All()) {
            if (market::HasAfterHoursTrading(s)) return s;
        }
        ADD_FAILURE() << "the market lists no STAR stock";
        return rig->Universe().All().front();
    }
    QVariant Op(const char* type, const QString& group, const QString& code = QString(), int setcode = 1) {
        return bridge.OperateZXG({{"MSGTYPE", type}, {"GroupName", group}, {"ZQCODE", code}, {"ZQSETCODE", setcode}});
    }

    bridgetest::MarketRig rig;
    SessionMgrBridge bridge;
    std::unique_ptr<KivCoreBaseInfoCore> core;
    int nConnects = 0;
};

using BaseInfoIntakeMarket = BaseInfoMarket;
using BaseInfoZxgMarket = BaseInfoMarket;

TEST_F(BaseInfoIntakeMarket, AShareFillsPriceChangeAndGrid) {
    const market::Security& stock = rig.ShanghaiStock();
    const market::Quote quote = rig->Data().QuoteAt(stock, rig->Answers().Now(), 1);
    const auto controller = Show(stock);
    EKivBaseInfoView* panel = Panel(*controller);
    EXPECT_EQ(panel->m_gglb(), "AGG");
    EXPECT_NEAR(panel->labelWithTag(0)->text().toDouble(), quote.m_fLast, 0.006);
    const QString change = panel->labelWithTag(2)->text();
    EXPECT_TRUE(change.contains("  ")) << change.toStdString();
    EXPECT_TRUE(change.endsWith('%')) << change.toStdString();
    // The grid of the shipped configuration: 成交量 first.
    EXPECT_EQ(panel->labelWithTag(11)->text(), "成交量");
    EXPECT_FALSE(panel->labelWithTag(12)->text().isEmpty());
    EXPECT_EQ(panel->labelWithTag(13)->text(), "成交额");
}

TEST_F(BaseInfoIntakeMarket, StarShareShowsItsPhaseAndBadge) {
    const auto controller = Show(StarStock());
    EKivBaseInfoView* panel = Panel(*controller);
    EXPECT_EQ(panel->m_gglb(), "KCB");
    // Half past ten: continuous trading.
    EXPECT_TRUE(panel->pyslabel()->text().startsWith("连续竞价")) << panel->pyslabel()->text().toStdString();
    EXPECT_EQ(qobject_cast<KivNSImageView*>(panel->viewWithTag(743))->alpha(), 1);
}

TEST_F(BaseInfoIntakeMarket, DelayedMarketShowsTheDelayNotice) {
    const market::Security* hk = nullptr;
    for (const market::Security& s : rig->Universe().All()) {
        if (s.m_nSetcode == 31 && s.m_kind == market::Kind::kStock) {
            hk = &s;
            break;
        }
    }
    ASSERT_NE(hk, nullptr) << "the market lists no Hong Kong share";
    const auto controller = Show(*hk);
    EXPECT_EQ(controller->GetDelayHqNum2(), 15);
    EXPECT_EQ(Panel(*controller)->pyslabel()->text(), "行情延时最少15分钟");
    // A Shanghai share is real time.
    const auto live = Show(rig.ShanghaiStock());
    EXPECT_EQ(live->GetDelayHqNum2(), 0);
    EXPECT_NE(Panel(*live)->pyslabel()->text(), "行情延时最少15分钟");
}

TEST_F(BaseInfoZxgMarket, ButtonAgainstTheWatchListService) {
    const market::Security& stock = rig.ShanghaiStock();
    const QString code = QString::fromStdString(stock.m_strCode);
    ASSERT_TRUE(Op("CreateGroup", QStringLiteral("银行")).toBool());
    QString group;
    for (const QVariant& g : bridge.OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList())
        if (g.toMap().value("Name").toString() == QStringLiteral("银行")) group = g.toMap().value("GroupName").toString();
    ASSERT_FALSE(group.isEmpty());
    Op("AddZXG", group, code);
    const auto first = Show(stock);
    const auto second = Show(stock);
    const auto image = [&](KivBaseInfoViewController& c) {
        auto* view = qobject_cast<KivNSImageView*>(Panel(c)->viewWithTag(kTagZxgImage));
        return view ? view->image() : QImage();
    };
    const QImage cancel = core->GetKivSkinImg2("KivCore", "ggcancel");
    const QImage add = core->GetKivSkinImg2("KivCore", "ggadd");
    ASSERT_FALSE(Panel(*first)->viewWithTag(kTagZxgImage) == nullptr);
    EXPECT_EQ(image(*first), cancel);
    Panel(*first)->OnDelZxg();
    QCoreApplication::processEvents();
    EXPECT_EQ(core->IsRealInZxg(code, stock.m_nSetcode), 0);
    EXPECT_EQ(image(*first), add);
    EXPECT_EQ(image(*second), add);
    Core().GetCustomSetting()->setM_zxgGroupName(group);
    Panel(*second)->OnAddZxg();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Op("ExistZXG", group, code, stock.m_nSetcode).toBool());
    EXPECT_FALSE(Op("ExistZXG", "zxg", code, stock.m_nSetcode).toBool());
    EXPECT_EQ(image(*first), cancel);
}

}  // namespace
