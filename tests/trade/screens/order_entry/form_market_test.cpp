// End to end: the order form over its model on the demo ordinary account of
// the local market. The code typed into the form is looked up by the quote
// core on the market's quote port; a stand-in for the screen controller
// hands the security to the model, whose quotes and trading calls go to
// the market. The order button confirms and sends the order; the result
// sheet shows the firm's answer.
#include <QLineEdit>
#include <QtTest/QTest>

#include "OrderEntryMarketRig.h"
#include "quote/core/core_fixture.h"
#include "trade/screens/order_entry/KivMRMCQuoteCore.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"
#include "ui/common/KivColorCfg.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace ordertest {
namespace {

using C = MrmcControl;
using kiv::platform::RecordingAlertPresenter;

// What the A-share screen does with a security the form looked up: the
// model takes it and starts its requests, the form sets itself up again.
class ScreenStandIn : public NSViewPassValueDelegate {
public:
    // Only references are kept, so the model, the form and the core must outlive this object's
    // use.
    ScreenStandIn(KivAStockManager& model, KivMRMCControlViewController& form, KivCore& core)
        : m_model(model), m_form(form), m_core(core) {}
    void passData(const QVariantMap& security) override {
        const QString code = security.value("ZQCODE").toString();
        const int setcode = security.value("ZQSETCODE").toInt();
        m_model.setSttype(1);
        // The account, the code, the market and the STAR flag are written before ReinitSjwtfs,
        // which sets up the price modes again; ReInitBjfsMenu then rebuilds the form's menu from
        // the model. Reversed, the menu would be built from the modes of the previous security.
        m_model.setHostType(0);
        m_model.setQtype_h(0);
        m_model.setStrJYMCGDDMFrom1114(QString());
        m_model.setCode(code);
        m_model.setExchangeNameCode(setcode);
        m_model.setBkcbflag(m_core.GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code) == "KCB");
        m_model.ReinitSjwtfs();
        m_form.ReInitBjfsMenu();
        // An empty code starts no requests, yet the form is still set up again below, so that it
        // follows the model in that case too.
        if (!code.isEmpty()) {
            m_model.setB_timerStart(true);
            m_model.startData();
        }
        m_form.initData();
    }

private:
    KivAStockManager& m_model;
    KivMRMCControlViewController& m_form;
    KivCore& m_core;
};

class OrderFormMarket : public OrderEntryMarketRig {
protected:
    void SetUp() override {
        OrderEntryMarketRig::SetUp();
        // A failed ASSERT in the base's SetUp returns only from that function. Without this check
        // the set-up would go on with a market that may not be there.
        if (HasFatalFailure()) return;
        // The skin and breed files are written to the test's home before the skin is chosen and
        // the core is created.
        for (const char* file :
             {"syscfg/size_set.xml", "skin/black/color_set.xml", "config/breedhq.xml", "config/breedconst.xml"})
            home.write(file, SourceFile(std::string("home/") + file));
        KivUtil::SetSkinCfg({KivColorCfg{"black", "dark", {}, 0}});
        KivColorSet::SkinListChanged();
        KivUtil::SetSkinScheme(0);
        host.bridge = &bridge;
        core = KivCore::Create(&host);
        quoteDoor = std::make_unique<KivMRMCQuoteCore>(*core);
        kiv::platform::AlertPresenter::install(&alerts);
        // Answers are held back, so an alert stays open until the test calls respond. That leaves
        // time to read the confirmation before the order goes out.
        alerts.holdResponses(true);
        // This flag is static and outlives a form. A protective mode left by an earlier test could
        // otherwise make the new form treat its first mode as a change and empty the price.
        KivMRMCFormState::setLastProtective(false);

        model.setDoors(&door, &services);
        model.setVtype(1);
        model.ReinitSjwtfs();
        model.setHostType(0);
        model.setSttype(1);
        model.setQtype_h(0);
        // The model starts without a security, so what the test finds later has come through the
        // look-up.
        model.setCode(QString(""));
        model.setExchangeNameCode(0);
        form = std::make_unique<KivMRMCControlViewController>(nullptr, nullptr, std::nullopt);
        screen = std::make_unique<ScreenStandIn>(model, *form, *core);
        form->setM_fspan(5);
        form->setManager(&model);
        form->setHostType(0);
        form->setVp_delegate(screen.get());
        form->setQuoteDoor(quoteDoor.get());
        form->view()->resize(300, 240);
        form->setNotification();
        form->view()->show();
    }
    void TearDown() override {
        // The model is wound down first. The form then goes while its delegate, quote door and
        // core still exist, and the presenter is uninstalled before the recorder it points to is
        // destroyed with the fixture.
        model.cleandata();
        model.cleanTimer();
        form.reset();
        alerts.clear();
        kiv::platform::AlertPresenter::install(nullptr);
        core.reset();
        OrderEntryMarketRig::TearDown();
    }

    // The cast gives null for a control that is not a line edit, so this is for the code, price
    // and quantity fields.
    QLineEdit* Field(C c) const { return qobject_cast<QLineEdit*>(form->controlWidget(c)); }
    // The result is empty while the control has no run, which lets a wait poll it before the form
    // is filled.
    QString Run(C c) const {
        const auto& run = form->state().control(c).run;
        return run ? run->text : QString();
    }
    void Press() { QTest::mouseClick(form->controlWidget(C::BuyClickButton), Qt::LeftButton); }
    // The n-th alert, once it is shown.
    const kiv::platform::AlertRequest* Alert(std::size_t n) {
        // Counting starts at 0, and confirmations and results are counted together: the first
        // order uses 0 and 1, the second 2 and 3. The pointer leads into the recorder's list, so
        // read it before another alert is added; it is null if none came in time.
        if (!QTest::qWaitFor([&] { return alerts.records().size() > n; }, kWaitMs)) return nullptr;
        return &alerts.records()[n].request;
    }
    // The rows of today's orders at the firm.
    std::vector<std::map<int, QString>> TodaysOrders() {
        auto record = KivJyCoreV2::sharedInstance().Create5XCommon(model.clientinfo()->sessionid());
        record->AddEOL();
        record->SetEOR();
        Recorder answer;
        EXPECT_TRUE(door.TCJYCall5xHJob(1102, QString::fromStdString(record->GetDodADStr().value_or("")),
                                        model.clientinfo()->sessionid(), answer.Record()));
        // The answer arrives through a callback, and the wait runs the event loop that delivers
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !answer.calls.empty(); }, kWaitMs));
        std::vector<std::map<int, QString>> rows;
        // ASSERT cannot be used in a function that returns a value. After a timeout the EXPECT
        // above has recorded the failure, and this return avoids reading an answer that is not
        // there.
        if (answer.calls.empty()) return rows;
        OrderEntryAnswer reply(answer.calls[0]);
        // The call to row(i) moves the reply to that row as well as testing for it; field then
        // reads from there. The loop ends at the first row that does not exist.
        for (int i = 0; reply.row(i); ++i) {
            std::map<int, QString> row;
            for (const int id : {140, 130, 144, 145}) row[id] = reply.field(id, QString());
            rows.push_back(row);
        }
        return rows;
    }

    coretest::RecordingHost host;
    std::unique_ptr<KivCore> core;
    std::unique_ptr<KivMRMCQuoteCore> quoteDoor;
    RecordingAlertPresenter alerts;
    KivAStockManager model;
    std::unique_ptr<KivMRMCControlViewController> form;
    std::unique_ptr<ScreenStandIn> screen;
};

TEST_F(OrderFormMarket, ACodeTypedFillsTheFormAndAnOrderIsConfirmedSentAndAnswered) {
    const QString code = QString::fromStdString(stock->m_strCode);
    QTest::keyClicks(Field(C::CodeField), code);
    // The look-up, the model's chain and its quote fill the form.
    const auto most = [&] { return Run(C::BuyAmountLable).section(' ', 1, 1).toLongLong(); };
    // The lambda takes the second word of the label, so "a 500 b" gives 500 and a missing or
    // non-numeric word gives 0. Both conditions are awaited because the quantity and the price
    // need not be filled at the same moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return most() > 0 && !Field(C::PriceField)->text().isEmpty(); }, kWaitMs))
        << Run(C::BuyAmountLable).toStdString();
    const market::Quote q = QuoteOf(*stock);
    EXPECT_EQ(form->state().text(C::CodeLabel).toStdString(), stock->m_strName);
    EXPECT_EQ(Run(C::UpLabel), "涨停 " + QString::number(q.m_fUpLimit, 'f', 2));
    EXPECT_EQ(Run(C::DownLabel), "跌停 " + QString::number(q.m_fDownLimit, 'f', 2));
    // The front level holds the best ask, which a buy form is expected to offer as its price.
    const QString ask = QString::number(q.m_levels.front().m_fSellPrice, 'f', 2);
    EXPECT_EQ(Field(C::PriceField)->text(), ask);
    EXPECT_EQ(Run(C::BuyMoneyLable), QStringLiteral("可用 100000.00 元"));

    // 100 shares at the ask: the confirmation (no warning: the ask lies
    // inside the limits), then the order.
    QTest::keyClicks(Field(C::BuyAmountField), "100");
    Press();
    const kiv::platform::AlertRequest* confirm = Alert(0);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->messageText, QStringLiteral("交易确认"));
    EXPECT_EQ(confirm->buttons, (QStringList{"确定", "取消"}));
    EXPECT_EQ(confirm->window, form->view()->window());
    EXPECT_EQ(confirm->informativeText,
              QStringLiteral(
                  "请确认以下信息:\r\r操作类别:   普通买入\r证券代码:   %1  %2\r委托价格:   %3\r委托数量:   100股\r"
                  "股东代码:   沪A A000000001\r")
                  .arg(QString::fromStdString(stock->m_strName), code, ask));
    // The holding is read before the confirmation is answered, since the order is sent only after
    // that.
    const long long before = m->Desk()->Quantity("10001", market::kSH, stock->m_strCode);
    // The first button is 确定 in the list checked above.
    ASSERT_TRUE(alerts.respond(kiv::platform::kAlertFirstButtonReturn));
    const kiv::platform::AlertRequest* result = Alert(1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->informativeText, QStringLiteral("委托成功"));
    EXPECT_TRUE(result->messageText.startsWith(QStringLiteral("您的申请已提交,合同号是:")))
        << result->messageText.toStdString();
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, stock->m_strCode), before + 100);
    // The firm took a buy of 100 at the ask.
    const auto orders = TodaysOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].at(140), code);
    EXPECT_EQ(orders[0].at(130), QStringLiteral("0"));
    EXPECT_EQ(orders[0].at(144), QStringLiteral("100"));
    // The firm's text may have another number of decimals than the form's, so the prices are
    // compared as numbers.
    EXPECT_NEAR(orders[0].at(145).toDouble(), ask.toDouble(), 1e-6);
    EXPECT_EQ(result->messageText, QStringLiteral("您的申请已提交,合同号是:") + QString::number(1));
    alerts.respond(kiv::platform::kAlertFirstButtonReturn);

    // A price above the limit-up price: the firm's refusal in the sheet.
    const QString beyond = QString::number(q.m_fUpLimit + 1.0, 'f', 2);
    // Typing adds to what a field holds, so the old price and quantity are cleared first.
    Field(C::PriceField)->clear();
    QTest::keyClicks(Field(C::PriceField), beyond);
    Field(C::BuyAmountField)->clear();
    QTest::keyClicks(Field(C::BuyAmountField), "100");
    Press();
    ASSERT_NE(Alert(2), nullptr);
    EXPECT_TRUE(Alert(2)->informativeText.contains("委托价格:   " + beyond));
    // The warning does not stop the order: once confirmed it is still sent, and the refusal below
    // is the firm's.
    EXPECT_TRUE(
        Alert(2)->informativeText.endsWith(QStringLiteral("价格低于跌停价格或者高于涨停价格,交易可能不会成功!\r")))
        << "a price outside the limits is warned of";
    ASSERT_TRUE(alerts.respond(kiv::platform::kAlertFirstButtonReturn));
    const kiv::platform::AlertRequest* refused = Alert(3);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->informativeText, QStringLiteral("委托失败"));
    EXPECT_EQ(refused->messageText, QStringLiteral("委托价格超出涨跌停范围"));
    // The count stays at 1, so the refused order left no entry beside the first.
    EXPECT_EQ(m->Desk()->OrderCount("10001"), 1);
}

}  // namespace
}  // namespace ordertest
