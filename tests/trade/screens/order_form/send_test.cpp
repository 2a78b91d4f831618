// Confirming and sending orders: the confirmation texts and warnings, the
// requests of each kind of order, the answers' messages and what an
// accepted order does, the suitability answer and the alerts' follow-ups.
#include <functional>

#include <gtest/gtest.h>

#include "OrderFormRig.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/ManualClock.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

using C = OfControl;
using namespace std::chrono_literals;
// First argument of handleAlertResult when "确定" is pressed. The tests pass kOk + 1 for "取消", the
// second button of the same alert.
constexpr int kOk = 1000;

// Keeps what the order code adds to the watch list as one string per call,
// "code/setcode/name/group", so a test can compare the whole list at once, including that it
// stayed empty.
class RecordingWatchList : public OrderFormWatchList {
public:
    // The name and group go through one two-argument arg() call, so a "%" sign and digit inside
    // the name could not be taken for the place of the group.
    void AddZXG(const QString& code, int setcode, const QString& name, const QString& group) override {
        added << QString("%1/%2/%3/%4").arg(code).arg(setcode).arg(name, group);
    }
    QStringList added;
};

// A form ready to order: the security looked up, a price, a quantity, the
// maximum and the shareholder record of its market.
void ready(Rig& rig, const char* code, int setcode, const char* price, const char* quantity, const char* most) {
    OrderFormModel& m = rig.model;
    m.setText(C::CodeField, code);
    // The model holds the security's code and market apart from the text of the code field. Both
    // are set here, because the answer tests check afterwards that the field and m_strzqdm are
    // cleared or kept together.
    m.m_strzqdm = code;
    m.m_setcode = setcode;
    // The name depends on the market alone, so 688001 and 110030 carry the same name as 600000.
    // The expected texts below, and the endings and beginnings matched by the risk rules, rely on
    // that.
    m.setText(C::NameLabel, setcode == 0 ? "平安银行" : "浦发银行");
    m.setText(C::PriceField, price);
    m.setText(C::QtyField, quantity);
    m.setText(C::MaxField, most);
    // Takes the first shareholder record of the security's market: zhlb 0 for setcode 0, zhlb 1
    // for any other setcode. That is why the expected texts show 0012345678 for 000001 and
    // A123456789 for 600000. If no record fits, m_gdmx stays as it was.
    for (const auto& record : m.client()->gdinfo())
        if (record->zhlb() == (setcode == 0 ? 0 : 1)) {
            m.m_gdmx = record;
            break;
        }
}

QString sendFields(const OrderFormRequest& r, std::initializer_list<int> ids) {
    QStringList out;
    for (const int id : ids) out << QString("%1=%2").arg(id).arg(r.has(id) ? r.value(id) : "<none>");
    return out.join(' ');
}

// Presses the order button on a fresh form per row and compares the whole confirmation text. The
// warnings stand in the text itself and do not stop the order: the title, buttons and tag are the
// same with or without them.
TEST(OrderFormChecks, ConfirmationTextsAndWarnings) {
    const QString tail = "\r\r(如果股东代码有误，请选择正确的股东代码.)\r\r";
    struct Row {
        const char* name;
        int tag, type;
        bool credit;
        std::function<void(Rig&)> setUp;
        QString expected;
    };
    const Row rows[] = {
        {"limitBuy", 0, 0, false, [](Rig& r) { ready(r, "000001", 0, "10.50", "1000", "5000"); },
         "请确认以下信息:\r\r操作类别:   买入\r股票代码:   000001 平安银行\r报价方式:   限价委托\r委托价格:   10.50\r"
         "委托数量:   1000股\r股东代码:   0012345678" +
             tail + "\r\r\r\r"},
        {"aboveLimitAndMaximum", 0, 0, false,
         [](Rig& r) {
             // Both limits are broken, 11.50 against an upper price limit of 11.0 and 6000 against
             // a maximum of 5000, so the two warnings appear in one sentence, price first.
             ready(r, "600000", 1, "11.50", "6000", "5000");
             r.model.fztjg = 11.0f;
             r.model.fdtjg = 9.0f;
         },
         "请确认以下信息:\r\r操作类别:   买入\r股票代码:   600000 浦发银行\r报价方式:   限价委托\r委托价格:   11.50\r"
         "委托数量:   6000股\r股东代码:   A123456789" +
             tail + "买入价格高于涨停价,买入数量大于最大可买,\r\n交易可能不会成功!\r\r\r\r"},
        {"noLimitKnownEmptyMaximum", 1, 1, false,
         [](Rig& r) {
             // An upper price limit of 0 means that none is known, so even 99.00 brings no price
             // warning. An empty maximum still counts as exceeded: 100 shares are warned about as
             // if the maximum were 0.
             ready(r, "600000", 1, "99.00", "100", "");
             r.model.fztjg = 0;
         },
         "请确认以下信息:\r\r操作类别:   卖出\r股票代码:   600000 浦发银行\r报价方式:   限价委托\r委托价格:   99.00\r"
         "委托数量:   100股\r股东代码:   A123456789" +
             tail + "卖出数量大于最大可卖,\r\n交易可能不会成功!\r\r\r\r"},
        {"marketModeSell", 1, 1, false,
         [](Rig& r) {
             ready(r, "000001", 0, "", "300", "1000");
             // The quantity and the maximum are set again after the mode is chosen, so the row
             // does not depend on what choosing a mode does to the fields. With this mode the
             // confirmation has no price line.
             r.model.comboBoxSelectionDidChange(1);
             r.model.setText(C::QtyField, "300");
             r.model.setText(C::MaxField, "1000");
         },
         ""},
        {"starProtectivePrice", 0, 0, false,
         [](Rig& r) {
             ready(r, "688001", 1, "50.00", "200", "1000");
             r.model.bkcbflag = true;
             // The names and the codes of the modes are parallel lists, so index 2 stands for
             // "本方最优价格" with code "6". Both must be replaced together.
             r.model.m_shsjwtfsmc = {"限价委托", "盘后定价委托", "本方最优价格"};
             r.model.m_nshsjwtfsdm = {"0", "10", "6"};
             r.model.comboBoxSelectionDidChange(2);
             // Set after the mode is chosen. In this mode the price field is shown as the
             // protective limit, and 60.00 against 55.0 gives the warning its own wording instead
             // of the one for a plain buy price.
             r.model.setText(C::PriceField, "60.00");
             r.model.setText(C::QtyField, "200");
             r.model.setText(C::MaxField, "1000");
             r.model.fztjg = 55.0f;
         },
         "请确认以下信息:\r\r操作类别:   买入\r股票代码:   688001 浦发银行\r报价方式:   本方最优价格\r保护限价:   60.00\r"
         "委托数量:   200股\r股东代码:   A123456789" +
             tail + "保护限价高于涨停价,\r\n交易可能不会成功!\r\r\r\r"},
        {"creditMarginBuy", 2, 2, true, [](Rig& r) { ready(r, "600000", 1, "10.00", "100", "800"); },
         "请确认以下信息:\r\r操作类别:   融资买入\r股票代码:   600000 浦发银行\r报价方式:   限价委托\r委托价格:   10.00\r"
         "委托数量:   100股\r股东代码:   A123456789" +
             tail + "\r\r\r\r"},
        {"collateralIn", 0, 8, true, [](Rig& r) { ready(r, "600000", 1, "", "100", "50"); },
         "请确认以下信息:\r\r操作类别:   担保品划入\r股票代码:   600000 浦发银行\r委托数量:   100股\r"
         "股东代码:   A123456789" +
             tail + "买入数量大于最大可买,\r\n交易可能不会成功!\r\r\r\r"},
        {"collateralOut", 1, 8, true,
         [](Rig& r) {
             ready(r, "600000", 1, "", "100", "50");
             // This row has m_nHZFX at 1 and tag 1, and both the kind of operation and the warning
             // about the maximum change to the wording for moving out. The warning here has no
             // comma before the line break, unlike the other rows.
             r.model.m_nHZFX = 1;
         },
         "请确认以下信息:\r\r操作类别:   担保品划出\r股票代码:   600000 浦发银行\r委托数量:   100股\r"
         "股东代码:   A123456789" +
             tail + "划出数量大于最大可划\r\n交易可能不会成功!\r\r\r\r"},
    };
    for (const Row& row : rows) {
        Rig rig(row.tag, row.type, row.credit);
        row.setUp(rig);
        // Drops whatever the set-up caused to be sent, so that the last check of the loop sees the
        // effect of the button alone.
        rig.trade.sent.clear();
        rig.model.doneButtonClick();
        ASSERT_EQ(rig.alerts.shown.size(), 1u) << row.name;
        const OrderFormAlert& a = rig.alerts.shown[0];
        EXPECT_EQ(a.title, "交易确认") << row.name;
        EXPECT_EQ(a.buttons, QStringList({"确定", "取消"})) << row.name;
        // Tag 0 marks the order confirmation. Passing it back to handleAlertResult with kOk is
        // what sends the order in the tests below.
        EXPECT_EQ(a.tag, 0) << row.name;
        // The mode's name comes from the model's own list, so this row's text is put together here
        // and its expected column stays empty.
        if (QString(row.name) == "marketModeSell") {
            const QString mode = rig.model.m_szsjwtfsmc.value(1);
            // value(1) gives an empty string when the list is too short; without this stop the
            // comparison would run with a blank mode name.
            ASSERT_FALSE(mode.isEmpty());
            EXPECT_EQ(a.text, "请确认以下信息:\r\r操作类别:   卖出\r股票代码:   000001 平安银行\r报价方式:   " + mode +
                                  "\r委托数量:   300股\r股东代码:   0012345678" + tail + "\r\r\r\r");
        } else {
            EXPECT_EQ(a.text, row.expected) << row.name;
        }
        EXPECT_TRUE(rig.trade.sent.empty()) << row.name << ": nothing goes before \"确定\"";
    }
}

// Covers two forms with confirmations of their own: the cash repayment, which has no security, and
// the subscription, which shows its own price field. Each is first pressed with unusable input,
// then with usable input.
TEST(OrderFormChecks, RepaymentAndSubscriptionConfirmations) {
    Rig repay(0, 22, true);
    // 0.001 is refused and 0.01 accepted, which places the smallest amount that passes between the
    // two.
    repay.model.setText(C::RepayField, "0.001");
    repay.model.doneButtonClick();
    repay.model.setText(C::RepayField, "0.01");
    repay.model.doneButtonClick();
    ASSERT_EQ(repay.alerts.shown.size(), 2u);
    EXPECT_EQ(repay.alerts.shown[0], (OrderFormAlert{"提示", "请输入正确的还款金额", {"确定"}, 1}));
    EXPECT_EQ(repay.alerts.shown[1].text, "请确认以下信息:\r\r操作类别:   现金还款\r还款金额:   0.01 元");

    Rig subscribe(24, 24);
    subscribe.model.setText(C::CodeField, "732001");
    subscribe.model.setText(C::NameLabel, "新股申购");
    subscribe.model.setText(C::SgjgField, "12.30");
    // The quantity is still empty at this press, so a prompt comes instead of a confirmation. The
    // second press, after 1000 is entered, gets through.
    subscribe.model.doneButtonClick();
    subscribe.model.setText(C::QtyField, "1000");
    subscribe.model.doneButtonClick();
    ASSERT_EQ(subscribe.alerts.shown.size(), 2u);
    EXPECT_EQ(subscribe.alerts.shown[0].text, "请输入申购数量");
    EXPECT_EQ(subscribe.alerts.shown[1].text,
              "请确认以下信息:\r\r操作类别:   新股申购\r股票代码:   732001 新股申购\r申购价格:   12.30 元\r"
              "申购数量:   1000 股\r");
}

// Skips the confirmation and answers it directly, then compares chosen fields of the single
// request that results. Pairs of rows differ in one thing to show its effect: the sale of 000001
// carries the seat in field 173 under edition KIV but leaves the field out under MERF, and tag 0
// instead of 2 on a margin form changes field 362 but not 130.
TEST(OrderFormSend, RequestsOfEachKindOfOrder) {
    struct Row {
        const char* name;
        int tag, type;
        bool credit;
        const char* edition;
        std::function<void(Rig&)> setUp;
        int function;
        // The numbers behind this list live as long as the row because the rows are initialized in
        // place with braces. Copying a Row would not extend their life, so the loop takes rows by
        // reference.
        std::initializer_list<int> ids;
        QString expected;
    };
    const Row rows[] = {
        {"limitBuy",
         0,
         0,
         false,
         "KIV",
         [](Rig& r) { ready(r, "000001", 0, "10.50", "1000", "5000"); },
         202,
         {123, 125, 1302, 130, 140, 145, 133, 144, 166, 110, 362, 173},
         "123=0012345678 125=0 1302=39 130=0 140=000001 145=10.50 133=0 144=1000 166=0 110=0 362=MAC.Stock.Buy "
         "173=<none>"},
        {"marketModeBuy",
         0,
         0,
         false,
         "KIV",
         [](Rig& r) {
             // No price is entered, and the request still carries 145=1.000. Field 130 becomes 67
             // where the limit buy has 0.
             ready(r, "000001", 0, "", "1000", "5000");
             r.model.comboBoxSelectionDidChange(1);
             r.model.setText(C::QtyField, "1000");
         },
         202,
         {130, 145, 166},
         ""},
        {"bondInHands",
         0,
         0,
         false,
         "KIV",
         [](Rig& r) {
             // With m_bolzq set and m_ngzdw at 1, the typed 12 goes out as 144=120, ten for each
             // one typed, and 133 is 2 where the limit buy sends 0.
             ready(r, "110030", 1, "101.200", "12", "100");
             r.model.m_bolzq = true;
             r.model.m_ngzdw = 1;
         },
         202,
         {144, 133},
         "144=120 133=2"},
        {"sellSeatFromRecord",
         1,
         1,
         false,
         "KIV",
         [](Rig& r) { ready(r, "000001", 0, "10.50", "100", "500"); },
         202,
         {130, 173, 362},
         "130=1 173=077700 362=MAC.Stock.Sell"},
        {"sellNoSeatInMERF",
         1,
         1,
         false,
         "MERF",
         [](Rig& r) { ready(r, "000001", 0, "10.50", "100", "500"); },
         202,
         {130, 173},
         "130=1 173=<none>"},
        {"starAfterHoursSell",
         28,
         1,
         false,
         "KIV",
         [](Rig& r) {
             // The after-hours mode is the single entry of the list, and its code 10 goes out in
             // field 166. The order also leaves by function 1384 instead of 202 and with 130=103
             // instead of a sale's usual 1.
             ready(r, "688001", 1, "50.00", "200", "500");
             r.model.bkcbflag = true;
             r.model.m_shsjwtfsmc = {"盘后定价委托"};
             r.model.m_nshsjwtfsdm = {"10"};
         },
         1384,
         {130, 166, 1307, 362},
         "130=103 166=10 1307=SKIPTOMODEL 362=MAC.Stock.Kcb_phdjmc"},
        {"starAfterHoursSellPELW",
         28,
         1,
         false,
         "PELW",
         [](Rig& r) {
             // The same order as in the row above under another edition; the beginning of field
             // 362 changes from "MAC" to "PC".
             ready(r, "688001", 1, "50.00", "200", "500");
             r.model.bkcbflag = true;
             r.model.m_shsjwtfsmc = {"盘后定价委托"};
             r.model.m_nshsjwtfsdm = {"10"};
         },
         1384,
         {362},
         "362=PC.Stock.Kcb_phdjmc"},
        {"marginBuy",
         2,
         2,
         true,
         "KIV",
         [](Rig& r) { ready(r, "600000", 1, "10.00", "100", "800"); },
         202,
         {130, 110, 362},
         "130=69 110=N 362=MAC.Credit.Rzbuy"},
        {"collateralBuyOnTagZero",
         0,
         2,
         true,
         "KIV",
         [](Rig& r) { ready(r, "600000", 1, "10.00", "100", "800"); },
         202,
         {130, 362},
         "130=69 362=MAC.Credit.dbpmr"},
        {"cashRepayment",
         0,
         22,
         true,
         "KIV",
         [](Rig& r) { r.model.setText(C::RepayField, "1234.5"); },
         202,
         {130, 144, 5265, 362},
         "130=75 144=1234.5 5265=XYJY 362=MAC.Credit.hk"},
        {"collateralTransferOut",
         8,
         8,
         true,
         "KIV",
         [](Rig& r) {
             // The values put into saveDate reach the request unchanged: the ptgddm value as field
             // 244, dfkhh as 298 and dfmm as 158. The price is empty, as a transfer has none, and
             // the quantity 300 goes out in 144.
             ready(r, "600000", 1, "", "300", "500");
             r.model.m_nHZFX = 1;
             r.model.saveDate.setDBPHZ_ptgddm("A000000009");
             r.model.saveDate.setDBPHZ_zhlb("1");
             r.model.saveDate.setDBPHZ_dfkhh("10001");
             r.model.saveDate.setDBPHZ_dfmm("111111");
         },
         202,
         {110, 130, 144, 166, 245, 244, 298, 158, 362},
         "110=7 130=74 144=300 166=1 245=1 244=A000000009 298=10001 158=111111 362=MAC.Credit.Dbphz"},
    };
    for (const Row& row : rows) {
        Rig rig(row.tag, row.type, row.credit, row.edition);
        row.setUp(rig);
        // Clears requests left by the set-up, so that sent[0] is the order itself.
        rig.trade.sent.clear();
        rig.model.handleAlertResult(kOk, 0);
        ASSERT_EQ(rig.trade.sent.size(), 1u) << row.name;
        const OrderFormRequest& r = rig.trade.sent[0];
        EXPECT_EQ(r.function, row.function) << row.name;
        // The form stays busy from sending until an answer arrives; AnswersOfAnOrder checks the
        // other end.
        EXPECT_TRUE(rig.model.isBusy()) << row.name;
        // The code of the mode is read from the model's list at the chosen index, so the expected
        // text can only be built once the rig exists.
        if (QString(row.name) == "marketModeBuy") {
            const int index = 1;
            EXPECT_EQ(sendFields(r, row.ids),
                      QString("130=67 145=1.000 166=%1").arg(rig.model.m_nszsjwtfsdm.value(index)))
                << row.name;
            // "0" is what the limit buy sends in 166, so a choice of mode that was ignored would
            // be caught here.
            EXPECT_NE(rig.model.m_nszsjwtfsdm.value(index), "0");
        } else {
            EXPECT_EQ(sendFields(r, row.ids).toStdString(), row.expected.toStdString()) << row.name;
        }
        // Looks at every field of the request, not just the listed ones: field 158 must be marked
        // secure wherever it occurs, and no other field may be.
        for (const OrderFormField& f : r.fields) EXPECT_EQ(f.secure, f.id == 158) << row.name << " " << f.id;
    }
}

// The answers of an order: (edition, answer) -> message, and whether the
// order counted as accepted.
TEST(OrderFormSend, AnswersOfAnOrder) {
    // ERR_TYPE 6 is a definite refusal that carries the firm's reason. The last row uses ERR_TYPE
    // 7, where the order may have reached the firm, so its message says that the outcome is
    // unknown instead of failed.
    const auto refused = [](const char* reason) {
        return QVariantMap{{"ERR_CODE", -24}, {"ERR_TYPE", 6}, {"ERR_INFO", reason}};
    };
    struct Row {
        const char* edition;
        QVariantMap answer;
        QString message;
        bool accepted;
    };
    // The contract number from column 146 goes into the standard message. A text in column 149
    // replaces that message entirely, except "(null)", which counts as no text: the answer with 13
    // reads like one without the column. TIRB words both success and refusal differently, while
    // NEVT refuses in the same words as KIV.
    const Row rows[] = {
        {"KIV", webtest::Answer(AnswerText({{146, "合同号"}}, {{"12"}}, 1)), "委托已提交,合同号是12", true},
        {"TIRB", webtest::Answer(AnswerText({{146, "合同号"}}, {{"12"}}, 1)), "您的申请已提交,合同号是12", true},
        {"KIV", webtest::Answer(AnswerText({{146, "合同号"}, {149, "说明"}}, {{"12", "已报交易所"}}, 1)), "已报交易所",
         true},
        {"KIV", webtest::Answer(AnswerText({{146, "合同号"}, {149, "说明"}}, {{"13", "(null)"}}, 1)),
         "委托已提交,合同号是13", true},
        {"KIV", refused("可卖数量不足"), "委托失败,证券系统返回的原因:\r可卖数量不足", false},
        {"NEVT", refused("可卖数量不足"), "委托失败,证券系统返回的原因:\r可卖数量不足", false},
        {"TIRB", refused("可卖数量不足"), "您的申请处理失败,原因是:\r可卖数量不足", false},
        {"KIV",
         {{"ERR_CODE", -1}, {"ERR_TYPE", 7}, {"ERR_INFO", "请求超时"}},
         "委托结果未知,请到当日委托中查询确认:\r请求超时",
         false},
    };
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    int posted = 0;
    QObject observer;
    // One observer serves all rows and counts through a reference to posted. It has to be removed
    // before observer and posted go out of scope, because the centre is shared by the whole
    // process.
    centre.addObserver(&observer, QString::fromLatin1(kiv::notifications::MSG_WT_SEND),
                       [&](const kiv::platform::Notification&) { ++posted; });
    for (const Row& row : rows) {
        Rig rig(1, 1, false, row.edition);
        RecordingWatchList watch;
        rig.chain.orders().setWatchList(&watch);
        ready(rig, "600000", 1, "10.00", "100", "500");
        rig.model.startanimate();
        // Reset after the set-up, so the count covers this row's answers alone.
        posted = 0;
        rig.answer(std::string(), "0");  // another parameter: nothing
        // The second argument tells which request is being answered. "9" is the order's; the
        // answer given under "0" just before must not raise an alert, which the count of exactly
        // one confirms.
        rig.chain.OnTradeAnswer(row.answer, "9");
        ASSERT_EQ(rig.alerts.shown.size(), 1u) << row.edition << row.message.toStdString();
        // A lost answer is neither accepted nor refused. It shows the warning icon and keeps the
        // form like a refusal, yet posts the notification like an acceptance.
        const bool lost = row.answer.value("ERR_TYPE").toInt() == 7;
        EXPECT_EQ(rig.alerts.shown[0],
                  (OrderFormAlert{
                      "提示", row.message, {"确定"}, 4, row.accepted ? AlertIcon::Information : AlertIcon::Warning}));
        EXPECT_FALSE(rig.model.isBusy());
        // An order the firm may hold asks the lists beside the form again.
        EXPECT_EQ(posted, row.accepted || lost ? 1 : 0) << row.message.toStdString();
        // The form is a sale, so an accepted order puts its security on the watch list in group
        // "zxg" whether or not it is a buy.
        EXPECT_EQ(watch.added, row.accepted ? QStringList{"600000/1/浦发银行/zxg"} : QStringList{});
        // An accepted order clears the form; any other answer keeps it.
        EXPECT_EQ(rig.model.text(C::CodeField), row.accepted ? "" : "600000");
        EXPECT_EQ(rig.model.text(C::QtyField), row.accepted ? "" : "100");
        EXPECT_EQ(rig.model.m_strzqdm, row.accepted ? "" : "600000");
    }
    centre.removeObserver(&observer);
}

// A repayment's answer comes under "114", not "9", and leaves the amount standing until the
// message is confirmed. The confirmation, not the answer, starts the new query.
TEST(OrderFormSend, RepaymentAnswerKeepsTheFormAndAsksTheFiguresAgain) {
    Rig rig(0, 22, true, "VOLQ");
    rig.model.setText(C::RepayField, "100.00");
    rig.chain.OnTradeAnswer(webtest::Answer(AnswerText({{146, "合同号"}}, {{"7"}}, 1)), "114");
    ASSERT_EQ(rig.alerts.shown.size(), 1u);
    EXPECT_EQ(rig.alerts.shown[0].text, "委托已提交,合同号是7");
    EXPECT_EQ(rig.model.text(C::RepayField), "100.00");
    // Its "确定" empties the amount and asks the amounts owed again.
    rig.trade.sent.clear();
    rig.model.handleAlertResult(kOk, 4);
    EXPECT_EQ(rig.model.text(C::RepayField), "");
    ASSERT_EQ(rig.trade.sent.size(), 1u);
    EXPECT_EQ(rig.trade.sent[0].function, 110);
    // The query for the amounts owed carries 130=75, the same value as the repayment order, and is
    // told apart by its function, 110 instead of 202.
    EXPECT_EQ(sendFields(rig.trade.sent[0], {166, 130, 125, 110}), "166=0 130=75 125=0 110=7");
    // The figures come back under "113": column 301 fills the available amount and column 201 the
    // amount owed.
    rig.chain.OnTradeAnswer(webtest::Answer(AnswerText({{301, "可用"}, {201, "应还"}}, {{"5000.00", "1200.50"}}, 1)),
                            "113");
    EXPECT_EQ(rig.model.text(C::KyjeField), "5000.00");
    EXPECT_EQ(rig.model.text(C::XhkeField), "1200.50");
}

TEST(OrderFormSend, SuitabilityAnswerAndAlertFollowUps) {
    kiv::platform::ManualClock clock;
    // The delayed steps run on this clock, so it is installed before a rig is made. The rigs live
    // in inner blocks and are gone before the clock is taken out at the end.
    kiv::platform::Clock::install(&clock);
    {
        Rig rig(0, 8, true, "VOLQ");
        ready(rig, "600000", 1, "", "100", "500");
        // On this form the button does not open the confirmation at once. It first sends a
        // suitability check by function 198, and the confirmation waits for the answer under
        // "158".
        rig.model.doneButtonClick();
        ASSERT_EQ(rig.trade.sent.size(), 1u);
        EXPECT_EQ(rig.trade.sent[0].function, 198);
        // The comma after CHECK_RISK_PRODUCTCODE belongs to the value of field 1217; sendFields
        // separates fields with a space.
        EXPECT_EQ(sendFields(rig.trade.sent[0], {130, 1217, 391}),
                  "130=74 1217=SDX.CHECK_RISK_PRODUCTCODE, 391=600000");
        // A risk text the server asks to show comes first; its "确定"
        // leads to the confirmation 0.021 s later.
        rig.chain.OnTradeAnswer(webtest::Answer(AnswerText({{1223, "标志"}, {149, "提示"}}, {{"1", "高风险产品"}}, 1)),
                                "158");
        ASSERT_EQ(rig.alerts.shown.size(), 1u);
        EXPECT_EQ(rig.alerts.shown[0], (OrderFormAlert{"提示", "高风险产品", {"确定"}, 6}));
        rig.model.handleAlertResult(kOk, 6);
        // Stops one millisecond short of the delay, so the next step of 1 ms shows that the
        // confirmation comes at 21 ms and not earlier.
        clock.advance(20ms);
        EXPECT_EQ(rig.alerts.shown.size(), 1u);
        clock.advance(1ms);
        ASSERT_EQ(rig.alerts.shown.size(), 2u);
        EXPECT_EQ(rig.alerts.shown[1].title, "交易确认");
        // Without a risk text the confirmation follows by itself.
        rig.chain.OnTradeAnswer(webtest::Answer(AnswerText({{1223, "标志"}, {149, "提示"}}, {{"0", ""}}, 1)), "158");
        // Column 1223 is "0" this time, so the third alert is the confirmation itself, with no
        // risk text before it and no button to press.
        clock.advance(21ms);
        EXPECT_EQ(rig.alerts.shown.size(), 3u);
        // A failed check shows the server's text and goes no further.
        rig.chain.OnTradeAnswer({{"ERR_CODE", -5}, {"ERR_TYPE", 6}, {"ERR_INFO", "适当性不匹配"}}, "158");
        // Well past the 21 ms delay, so a confirmation started by mistake would have shown as a
        // fifth alert.
        clock.advance(100ms);
        ASSERT_EQ(rig.alerts.shown.size(), 4u);
        EXPECT_EQ(rig.alerts.shown[3], (OrderFormAlert{"提示", "适当性不匹配", {"确定"}, 4}));
    }
    {
        // A check's message moves the focus to its field 0.1 s after "确定";
        // "取消" or another tag does nothing.
        Rig rig(0, 0);
        // Taking a request also empties it. This removes any request left from building the form,
        // so the later reads see only what the alerts caused.
        rig.model.takeFocusRequest();
        rig.model.handleAlertResult(kOk, 2);
        clock.advance(99ms);
        EXPECT_EQ(rig.model.takeFocusRequest(), std::nullopt);
        clock.advance(1ms);
        EXPECT_EQ(rig.model.takeFocusRequest(), C::PriceField);
        // kOk + 1 with tag 3 is "取消" on a check's message, and tag 16 with kOk is a tag that moves
        // no focus. Both must leave the focus and the requests alone.
        rig.model.handleAlertResult(kOk + 1, 3);
        rig.model.handleAlertResult(kOk, 16);
        clock.advance(200ms);
        EXPECT_EQ(rig.model.takeFocusRequest(), std::nullopt);
        EXPECT_TRUE(rig.trade.sent.empty());
    }
    kiv::platform::Clock::install(nullptr);
}

// Tests the rule text in two steps: first the search itself through RiskWarning, then the path
// from the confirmation through the warning to the order.
TEST(OrderFormState, RiskRulesOfTheAccountBeforeABuy) {
    // rules: lowest@highest@text@-@active@endings@beginnings
    const QString rules =
        "head#600000@600000@高风险警示@x@1@@#000001@000999@退市整理@x@1@退,ST@#"
        "300000@300999@不活跃@x@0@A@";
    // No value means no warning at all, which is different from a warning with an empty text.
    struct Row {
        const char* rules;
        int code;
        const char* name;
        std::optional<QString> warning;
    };
    // The rows keep plain pointers into this array, so it must outlive them and stay unchanged.
    const QByteArray all = rules.toUtf8();
    const Row rows[] = {
        {all.constData(), 600000, "浦发银行", QString("高风险警示")},  // exact, no beginnings: whatever the name
        {all.constData(), 600001, "邯郸钢铁", std::nullopt},
        {all.constData(), 2, "某某退", QString("退市整理")},  // a range warns by an ending only
        {all.constData(), 2, "平安银行", std::nullopt},
        {all.constData(), 300001, "创业A", std::nullopt},                       // not active
        {"#600000@600000@高风险警示@x@1@@", 600000, "浦发银行", std::nullopt},  // empty first piece
        {"", 600000, "浦发银行", std::nullopt},
        {"h#600000@600000@@x@1@@", 600000, "浦发银行", std::nullopt},  // exact rule without text ends the search
        {"h#600000@600000@注意@x@1@@银行,#1@999999@范围@x@1@行@", 600000, "浦发银行", std::nullopt},
        {"h#600000@600000@注意@x@1@@浦发,#1@999999@范围@x@1@行@", 600000, "浦发银行", QString("注意")},
    };
    // Rules start after the first "#", and the piece before it must not be empty. A rule whose
    // lowest and highest code are equal decides alone: in the row with beginnings "银行," the name
    // does not begin that way, and the following range 1 to 999999 with ending "行" is not tried
    // although it would fit. With "浦发," the beginning fits and the text "注意" is returned.
    for (const Row& r : rows)
        EXPECT_EQ(OrderFormOrders::RiskWarning(QString::fromUtf8(r.rules), r.code, QString::fromUtf8(r.name)),
                  r.warning)
            << r.rules << " " << r.code;

    kiv::platform::ManualClock clock;
    kiv::platform::Clock::install(&clock);
    {
        Rig rig(0, 0, false, "MERF");
        // The rules are read from the client's text, so they are set before the order is
        // confirmed.
        rig.model.client()->setM_straxinfo(rules);
        ready(rig, "600000", 1, "10.00", "100", "500");
        rig.model.handleAlertResult(kOk, 0);
        EXPECT_TRUE(rig.trade.sent.empty());
        // The warning is queued with no delay, so it appears when the clock next runs, not inside
        // handleAlertResult. Until then there is neither a request nor an alert.
        clock.advance(0ms);
        ASSERT_EQ(rig.alerts.shown.size(), 1u);
        EXPECT_EQ(rig.alerts.shown[0], (OrderFormAlert{"提示", "高风险警示", {"确定", "取消"}, 18}));
        rig.model.handleAlertResult(kOk + 1, 18);
        EXPECT_TRUE(rig.trade.sent.empty()) << "\"取消\" sends nothing";
        // "确定" on tag 18 sends the order directly. The rules are not searched again, otherwise the
        // same warning would return and nothing would be sent.
        rig.model.handleAlertResult(kOk, 18);
        ASSERT_EQ(rig.trade.sent.size(), 1u);
        EXPECT_EQ(rig.trade.sent[0].function, 202);
        // Without a rule for the code the order goes at once.
        ready(rig, "600001", 1, "10.00", "100", "500");
        // 600001 lies outside the exact rule for 600000 and outside both ranges, so the request
        // goes out within this call, without moving the clock.
        rig.model.handleAlertResult(kOk, 0);
        EXPECT_EQ(rig.trade.sent.size(), 2u);
    }
    kiv::platform::Clock::install(nullptr);
}

}  // namespace
