// The bank transfer screen: its rows by mode and password flag, the
// capital reading of the amount, the checks in order with their focus,
// the confirmation, the transfer request and its answers, the balance by
// edition with its poll and follow-up, and what a resize keeps.
#include <gtest/gtest.h>

#include "AccountRig.h"
#include "trade/screens/account/BankCapitalAmount.h"

namespace {

using accounttest::Fields;
using accounttest::Rig;
using C = BankControl;

// The bank links answer: one row per bank (code, name, currency, in, out,
// balance flags).
std::string Banks(const std::vector<std::vector<std::string>>& banks) {
    // Turns the six texts of a bank into the eight columns named below, in the same order. The
    // account number is made from the code, so bank 1001 gets 62221001, and the fund account is
    // the same for all rows.
    std::vector<std::vector<std::string>> rows;
    for (const auto& b : banks) rows.push_back({b[0], b[1], "6222" + b[0], b[2], "1000001", b[3], b[4], b[5]});
    // The last argument is the number of rows, so an empty list makes a successful answer with no
    // banks in it.
    return accounttest::AnswerText({{1101, "银行代码"},
                                    {1102, "银行名称"},
                                    {1103, "银行账号"},
                                    {132, "币种"},
                                    {121, "资金帐号"},
                                    {1120, "转入"},
                                    {1121, "转出"},
                                    {1123, "余额"}},
                                   rows, int(rows.size()));
}

// Brings the screen to the state after its bank list has arrived, with the first bank chosen. The
// three flags belong to that bank and are read by mode: the first in mode 10, the second in 11,
// the third in 13. A flag of 1 asks for the fund password (zjmmText), 2 for the bank password
// (yhmmText), 3 for both and 0 for none.
struct BankRig : Rig {
    explicit BankRig(int mode = 10, const char* edition = "KIV",
                     const std::vector<std::string>& flags = {"3", "3", "3"}, const char* currency = "0")
        : Rig(edition), model(0, &custom, home.colors(), accounts()) {
        // The links are set before any data comes in, so that what the model sends, shows or
        // focuses during the set-up already reaches the fakes.
        model.setTradeLink(&trade);
        model.setAlertSink(&alerts);
        model.setInputs(&inputs);
        model.setTag(mode);
        model.setFrame({800, 400});
        model.viewDidAppear();
        // The kind "3" marks this as the answer to the query for the bank links. The second bank
        // is fixed: currency 1 and no passwords.
        model.OnReceiveData(Answer(Banks({{"1001", "模拟银行", currency, flags[0], flags[1], flags[2]},
                                          {"1002", "外币银行", "1", "0", "0", "0"}})),
                            "3");
        // Drops what was sent during the set-up, so a test can count its own requests from zero.
        trade.sent.clear();
    }
    // Writes to the fake field without telling the model. A test that needs the capital reading
    // has to call controlTextDidChange as well.
    void type(C field, const char* text) { inputs.texts[field] = QString::fromUtf8(text); }
    QString lastAlert() const { return alerts.shown.empty() ? QString() : alerts.shown.back().text; }
    // -99 means that no alert has come; it differs from the tags the tests expect.
    int lastTag() const { return alerts.shown.empty() ? -99 : alerts.shown.back().tag; }
    void answer(const std::string& text, int kind) { model.OnReceiveData(Answer(text), QString::number(kind)); }

    // Declared before the model, which keeps a pointer to it, so it is destroyed after the model.
    accounttest::FakeBankInputs inputs;
    BankTransferModel model;
};

// The balance answer: 113, 1106, 1109, 149.
std::string Balance(const char* pending, const char* serial, const char* balance, const char* message = "") {
    // The first column decides how the answer is taken: "1" means the balance is still to come
    // under the serial number, "0" that it is here. TEVO takes the balance in either case.
    return accounttest::AnswerText({{113, "标志"}, {1106, "流水号"}, {1109, "余额"}, {149, "信息"}},
                                   {{pending, serial, balance, message}}, 1);
}

TEST(BankTransferCapital, TheCapitalReadingOfAnAmount) {
    // The value is rounded as printf would round the double. 12.345 is stored slightly above and
    // reads as 12.35, while 1.005 is stored slightly below and reads as 1.00. A run of zeros
    // inside the number is read as a single 零, as in 10001. Sixteen integer digits are the most
    // that can be read; beyond that, and for zero, negative values or other formats, the reading
    // is empty.
    const struct {
        double value;
        const char* format;
        const char* reading;
    } cases[] = {
        {1234.56, "%.2f", "(壹仟贰佰叁拾肆元伍角陆分)"},
        {10001, "%.2f", "(壹万零壹元)"},
        {100100, "%.2f", "(壹拾万零壹佰元)"},
        {20300.07, "%.2f", "(贰万零叁佰元零柒分)"},
        {100000000, "%.2f", "(壹亿元)"},
        {0.5, "%.2f", "(伍角)"},
        {0.05, "%.2f", "(零伍分)"},
        {0, "%.2f", ""},
        {12.345, "%.2f", "(壹拾贰元叁角伍分)"},
        {1.005, "%.2f", "(壹元)"},
        {10.05, "%.2f", "(壹拾元零伍分)"},
        {0.105, "%.3f", "(壹角零伍厘)"},
        {10000000, "%.2f", "(壹仟万元)"},
        {1234567890123456.0, "%.2f", "(壹仟贰佰叁拾肆兆伍仟陆佰柒拾捌亿玖仟零壹拾贰万叁仟肆佰伍拾陆元)"},
        // Beyond the units: 17 and 27 integer digits read as nothing.
        {12345678901234567.0, "%.2f", ""},
        {123456789012345678901234567.0, "%.2f", ""},
        {-5, "%.2f", ""},
        {5, "%s", ""},
        {5, "%.6f", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHanMoney(c.value, c.format, true), c.reading) << c.value << " " << c.format;
}

TEST(BankTransferCapital, TheAmountFieldShowsItsReading) {
    BankRig r;
    // The third decimal is rounded into the second, as in the table above with two decimals.
    r.model.controlTextDidChange("12.345");
    EXPECT_EQ(r.model.capitalText(), "(壹拾贰元叁角伍分)");
    // Follows a valid amount on purpose, so that an old reading left standing would show.
    r.model.controlTextDidChange(".");
    EXPECT_EQ(r.model.capitalText(), "") << "a lone point reads 0";
    r.model.controlTextDidChange("");
    EXPECT_EQ(r.model.capitalText(), "");
}

// Rows are 25 high and start at 15, so row n lies at 15 + 25 * (n - 1) and row 6 at 140. A field
// that isn't asked for takes no row, and those below move up. The button's right edge, 330 + 70,
// meets that of the fields, 100 + 300.
TEST(BankTransferLayout, RowsByModeAndPasswordFlag) {
    // Mode 10, both passwords, the currency row (edition VOLQ): rows 1 to 6.
    BankRig both(10, "VOLQ", {"3", "0", "0"});
    const BankScreenLayout& a = both.model.layout();
    EXPECT_EQ(a.frames.at(C::zzfsComboBox), QRectF(100, 15, 300, 25));
    EXPECT_EQ(a.frames.at(C::xzyhComboBox), QRectF(100, 40, 300, 25));
    EXPECT_EQ(a.frames.at(C::zjmmText), QRectF(100, 65, 300, 25));
    EXPECT_EQ(a.frames.at(C::yhmmText), QRectF(100, 90, 300, 25));
    EXPECT_EQ(a.frames.at(C::xzbzComboBox), QRectF(100, 115, 300, 25)) << "the currency in row 5";
    EXPECT_EQ(a.frames.at(C::zzjeText), QRectF(100, 140, 300, 25)) << "the amount in row 6";
    EXPECT_EQ(a.frames.at(C::zzjehzText), QRectF(410, 140, 600, 25));
    EXPECT_EQ(a.frames.at(C::zzjeLabel), QRectF(30, 140, 70, 25));
    EXPECT_EQ(a.frames.at(C::doneButton), QRectF(330, 170, 70, 25)) << "30 below the amount";
    EXPECT_EQ(a.buttonText, "转 账");
    EXPECT_EQ(a.focus, C::zjmmText);
    // The chain holds the text fields alone: the currency box lies between them on the screen, but
    // Return skips it.
    EXPECT_EQ(a.keyChain, (std::vector<C>{C::zjmmText, C::yhmmText, C::zzjeText}));
    // Absent controls are tested with count, because at() throws for a key that isn't there.
    EXPECT_EQ(a.frames.count(C::yhyeText), 0u);
    EXPECT_EQ(both.model.directionTitle(), "银行转证券(转入)");
    EXPECT_EQ(both.model.bankTitle(), "1001  模拟银行");

    // Mode 11, the bank password only, no currency row (another edition).
    BankRig bank(11, "KIV", {"0", "2", "0"});
    // Mode 11 reads the second flag. Its value 2 asks for the bank password, which takes the row
    // the fund password would have had.
    const BankScreenLayout& b = bank.model.layout();
    EXPECT_EQ(b.frames.at(C::yhmmText), QRectF(100, 65, 300, 25)) << "row 3";
    EXPECT_EQ(b.frames.count(C::zjmmText), 0u);
    EXPECT_EQ(b.frames.count(C::xzbzComboBox), 0u);
    EXPECT_EQ(b.frames.at(C::zzjeText), QRectF(100, 90, 300, 25));
    EXPECT_EQ(b.focus, C::yhmmText);
    EXPECT_EQ(b.keyChain, (std::vector<C>{C::yhmmText, C::zzjeText}));
    EXPECT_EQ(bank.model.directionTitle(), "证券转银行(转出)");

    // Mode 13 without passwords: the bank, the balance, the button.
    BankRig balance(13, "KIV", {"3", "3", "0"});
    // Without the direction box the bank moves up to row 1 at 15 and the balance to 40, with the
    // button 30 below it.
    const BankScreenLayout& c = balance.model.layout();
    EXPECT_EQ(c.frames.count(C::zzfsComboBox), 0u);
    EXPECT_EQ(c.frames.at(C::xzyhComboBox), QRectF(100, 15, 300, 25));
    EXPECT_EQ(c.frames.at(C::yhyeText), QRectF(100, 40, 300, 25));
    EXPECT_EQ(c.frames.count(C::zzjeText), 0u);
    EXPECT_EQ(c.frames.at(C::doneButton), QRectF(330, 70, 70, 25));
    // With no password to type, the focus goes straight to the button.
    EXPECT_EQ(c.focus, C::doneButton);
    EXPECT_EQ(c.buttonText, "查 询");

    // Mode 13 in edition MERF: no balance, the hint under the button.
    BankRig merf(13, "MERF", {"0", "0", "1"});
    const BankScreenLayout& d = merf.model.layout();
    EXPECT_EQ(d.frames.at(C::zjmmText), QRectF(100, 40, 300, 25));
    EXPECT_EQ(d.frames.count(C::yhyeText), 0u);
    EXPECT_EQ(d.frames.at(C::xzbzComboBox), QRectF(100, 65, 300, 25)) << "MERF chooses the currency";
    // The row at 90, where the balance would be, stays empty but still counts: 90 + 30 gives 120.
    // The hint follows 45 below the button.
    EXPECT_EQ(d.frames.at(C::doneButton), QRectF(330, 120, 70, 25));
    EXPECT_EQ(d.frames.at(C::yhyecxInfoLabel), QRectF(30, 165, 350, 25));

    // Any other mode lays nothing out.
    BankRig none(12);
    // The banks have arrived here as well, so it is the mode that leaves the layout empty.
    EXPECT_TRUE(none.model.layout().frames.empty());
}

TEST(BankTransferLayout, NoBankYetAsksNoPassword) {
    // A plain Rig is used because BankRig would already have delivered a bank list.
    Rig rig;
    accounttest::FakeBankInputs inputs;
    BankTransferModel model(0, &rig.custom, rig.home.colors(), rig.accounts());
    model.setInputs(&inputs);
    model.setTag(10);
    model.setFrame({800, 400});
    EXPECT_EQ(model.layout().frames.count(C::zjmmText), 0u);
    EXPECT_EQ(model.layout().frames.count(C::yhmmText), 0u);
    EXPECT_EQ(model.bankTitle(), "");
    // With no bank to give a currency, the title falls back to renminbi.
    EXPECT_EQ(model.currencyTitle(), "人民币");
    // A successful list without rows chooses none and lays nothing out.
    const std::size_t focused = inputs.focused.size();
    model.OnReceiveData(Rig::Answer(Banks({})), "3");
    EXPECT_FALSE(model.chosenBank().has_value());
    // An empty list still counts as an answered query.
    EXPECT_TRUE(model.m_bqueryyhflag);
    EXPECT_EQ(inputs.focused.size(), focused) << "no new layout moves the focus";
}

// What was typed survives a new frame, but not a change in what the screen asks for. Secrets and
// an amount entered for one direction must not be carried into the other.
TEST(BankTransferLayout, AResizeKeepsTheInputsAndAChangeOfModeEmptiesThem) {
    BankRig r;
    r.type(C::zjmmText, "111111");
    r.type(C::zzjeText, "100");
    r.model.controlTextDidChange("100");
    r.model.setFrame({900, 500});
    EXPECT_EQ(r.inputs.text(C::zjmmText), "111111") << "a mere resize keeps what was typed";
    EXPECT_EQ(r.inputs.text(C::zzjeText), "100");
    EXPECT_EQ(r.model.capitalText(), "(壹佰元)");
    // The first argument names the box: 1 the direction, 2 the bank, 3 the currency. The second is
    // the index chosen, so this picks the second direction, mode 11.
    r.model.comboBoxSelectionDidChange(1, 1);
    EXPECT_EQ(r.model.tag(), 11);
    EXPECT_EQ(r.inputs.text(C::zjmmText), "");
    EXPECT_EQ(r.inputs.text(C::zzjeText), "");
    EXPECT_EQ(r.model.capitalText(), "");
    // The change of mode has just emptied the field, so it is filled again to show what the
    // currency choice does.
    r.type(C::zzjeText, "5");
    r.model.comboBoxSelectionDidChange(3, 1);
    EXPECT_EQ(r.inputs.text(C::zzjeText), "") << "choosing a currency empties the inputs";
    EXPECT_EQ(r.model.currencyTitle(), "美元");
    EXPECT_EQ(r.model.tag(), 11) << "and changes nothing else";
}

// The answer to a second ask of the links that lists the same banks
// keeps the bank chosen and what was typed; other links start afresh.
TEST(BankTransferLayout, TheSameLinksAgainKeepTheInputsAndOtherLinksEmptyThem) {
    BankRig r;
    // Picks the second bank, so that a fall back to the first one after the repeated answer would
    // be seen.
    r.model.comboBoxSelectionDidChange(2, 1);
    r.type(C::zjmmText, "111111");
    r.type(C::zzjeText, "100");
    // Must match the list delivered by BankRig's default arguments, as the model keeps the inputs
    // only for equal links.
    const std::string same =
        Banks({{"1001", "模拟银行", "0", "3", "3", "3"}, {"1002", "外币银行", "1", "0", "0", "0"}});
    r.answer(same, 3);
    EXPECT_EQ(r.inputs.text(C::zzjeText), "100") << "a late answer wiped the amount";
    EXPECT_EQ(r.inputs.text(C::zjmmText), "111111");
    EXPECT_EQ(r.model.bankTitle(), QStringLiteral("1002  外币银行")) << "the bank chosen";

    // The bank chosen before isn't in this list, so the choice moves to the first one listed.
    r.answer(Banks({{"1003", "另一银行", "0", "3", "3", "3"}}), 3);
    EXPECT_EQ(r.inputs.text(C::zzjeText), "");
    EXPECT_EQ(r.model.bankTitle(), QStringLiteral("1003  另一银行"));
}

// The checks stop at the first missing entry, and the alert's tag names the field to go back to: 1
// the bank, 2 the bank password, 3 the fund password, 4 the amount. The passwords are checked at
// once, the amount only after run() lets the next turn happen.
TEST(BankTransferChecks, TheChecksInOrderAndWhereTheFocusGoes) {
    BankRig r(10, "KIV", {"3", "1", "0"});
    r.model.doneButtonClick();
    EXPECT_EQ(r.lastAlert(), "请输入银行密码");
    EXPECT_EQ(r.lastTag(), 2);
    r.type(C::yhmmText, "123456");
    r.model.doneButtonClick();
    EXPECT_EQ(r.lastAlert(), "请输入资金密码");
    EXPECT_EQ(r.lastTag(), 3);
    r.type(C::zjmmText, "111111");
    r.model.doneButtonClick();
    EXPECT_EQ(r.alerts.shown.size(), 2u) << "the amount is checked on the next turn";
    r.run();
    EXPECT_EQ(r.lastAlert(), "请输入转账金额");
    EXPECT_EQ(r.lastTag(), 4);
    // Not an empty text, so this shows the amount is judged by its value. A confirmation would
    // have carried another tag.
    r.type(C::zzjeText, "0.00");
    r.model.doneButtonClick();
    r.run();
    EXPECT_EQ(r.lastTag(), 4) << "an amount of 0.00 is no amount";
    for (const auto& [tag, focus] :
         std::vector<std::pair<int, C>>{{1, C::xzyhComboBox}, {2, C::yhmmText}, {3, C::zjmmText}, {4, C::zzjeText}}) {
        // Cleared for each tag, so the list holds just the focus that this answer caused.
        r.inputs.focused.clear();
        r.model.handleResult(1000, tag);
        EXPECT_TRUE(r.inputs.focused.empty()) << "the focus moves 0.1 s later";
        // Moves the manual clock by the 100 ms after which the focus is set.
        r.run(100);
        EXPECT_EQ(r.inputs.focused, std::vector<C>{focus}) << tag;
    }
    EXPECT_TRUE(r.trade.sent.empty());

    // Mode 11 asking the fund password only passes without a bank password.
    BankRig out(11, "KIV", {"0", "1", "0"});
    out.type(C::zjmmText, "111111");
    out.type(C::zzjeText, "100");
    out.model.doneButtonClick();
    out.run();
    // A single alert, the confirmation, shows that none of the checks complained before it.
    ASSERT_EQ(out.alerts.shown.size(), 1u);
    EXPECT_EQ(out.alerts.shown[0].title, "转帐提示");
    EXPECT_EQ(out.alerts.shown[0].buttons, (QStringList{"确定", "取消"}));

    // No bank chosen: the bank box is named.
    Rig bare;
    BankTransferModel none(0, &bare.custom, bare.home.colors(), bare.accounts());
    none.setAlertSink(&bare.alerts);
    none.setTag(10);
    none.doneButtonClick();
    ASSERT_EQ(bare.alerts.shown.size(), 1u);
    EXPECT_EQ(bare.alerts.shown[0].text, "没有对应的银行信息");
    EXPECT_EQ(bare.alerts.shown[0].tag, 1);
}

TEST(BankTransferChecks, TheConfirmationNamesTheBanksUnit) {
    BankRig r(10, "KIV", {"0", "0", "0"});
    // The confirmation quotes the amount as typed, with its closing zero, and breaks its lines
    // with \r alone.
    r.type(C::zzjeText, "1000.50");
    r.model.doneButtonClick();
    r.run();
    EXPECT_EQ(r.lastAlert(),
              "请确认以下信息:\r\r操作类别:   银行转证券(转入)\r银      行:   模拟银行\r转入金额:   1000.50 元");
    // The dollar bank's unit, though the currency box says renminbi (VOLQ
    // shows the box); the request carries the box's currency.
    BankRig usd(11, "VOLQ", {"0", "0", "0"}, "1");
    // Sets the currency box to its first entry, renminbi, although the bank itself has currency 1.
    usd.model.comboBoxSelectionDidChange(3, 0);
    usd.type(C::zzjeText, "20");
    usd.model.doneButtonClick();
    usd.run();
    EXPECT_EQ(usd.lastAlert(),
              "请确认以下信息:\r\r操作类别:   证券转银行(转出)\r银      行:   模拟银行\r转出金额:   20 美元");
    usd.model.handleResult(1000, BankTransferModel::kConfirmTag);
    ASSERT_EQ(usd.trade.sent.size(), 1u);
    // Field 132 follows the box, so it is "0" here even though the confirmation said dollars.
    EXPECT_EQ(usd.trade.sent[0].value(132), "0");
}

// Goes through a transfer twice up to the confirmation, first refused by the user and then
// accepted. Afterwards the answers are tried for several editions.
TEST(BankTransferRequests, TheTransferItsFieldsAndItsAnswers) {
    BankRig r(10, "KIV", {"3", "3", "3"});
    r.type(C::zjmmText, "111111");
    r.type(C::yhmmText, "123456");
    r.type(C::zzjeText, "500");
    r.model.doneButtonClick();
    r.run();
    // 1000 is the first button of an alert and 1001 the second, here the one that cancels.
    r.model.handleResult(1001, BankTransferModel::kConfirmTag);
    EXPECT_TRUE(r.trade.sent.empty()) << "取消 sends nothing";
    EXPECT_FALSE(r.model.isBusy());
    // Cancelling left the entries alone, so the same transfer can be confirmed again without
    // typing.
    r.model.doneButtonClick();
    r.run();
    r.model.handleResult(1000, BankTransferModel::kConfirmTag);
    ASSERT_EQ(r.trade.sent.size(), 1u);
    EXPECT_EQ(r.trade.sent[0].function, 900);
    // The param comes back as the kind of the answer, which is how the model tells a transfer's
    // answer from the others.
    EXPECT_EQ(r.trade.sent[0].param, "14");
    // Fields marks a secure value with an asterisk, so both passwords must carry one. 1103 is the
    // account number built by Banks, and 1107 is the amount as typed.
    EXPECT_EQ(Fields(r.trade.sent[0]), QStringList({"135*=111111", "1101=1001", "1104*=123456", "1103=62221001",
                                                    "1108=0", "1107=500", "132=0", "113=0"}))
        << "both passwords under the field cipher";
    // The screen stays busy from the sending until an answer arrives.
    EXPECT_TRUE(r.model.isBusy());
    r.answer(accounttest::AnswerText({{1106, "流水号"}, {149, "信息"}}, {{"YZ0001", "转账成功"}}, 1), 14);
    EXPECT_EQ(r.lastAlert(), "转帐请求已提交,请在转帐查询中查看转帐结果!流水号:YZ0001");
    EXPECT_EQ(r.lastTag(), 1);
    EXPECT_EQ(r.inputs.text(C::zjmmText), "");
    EXPECT_EQ(r.inputs.text(C::yhmmText), "");
    EXPECT_EQ(r.inputs.text(C::zzjeText), "");
    EXPECT_FALSE(r.model.isBusy());

    // Makes a complete transfer in the given edition and returns the last alert. The bank asks for
    // no password, so an amount is enough. If the answer raised no alert, the confirmation's text
    // would come back and the comparison would fail.
    const auto outcome = [](const char* edition, const QVariantMap& answer) {
        BankRig b(10, edition, {"0", "0", "0"});
        b.type(C::zzjeText, "10");
        b.model.doneButtonClick();
        b.run();
        b.model.handleResult(1000, BankTransferModel::kConfirmTag);
        b.model.OnReceiveData(answer, "14");
        EXPECT_FALSE(b.model.isBusy());
        return b.lastAlert();
    };
    const QVariantMap serial = Rig::Answer(accounttest::AnswerText({{1106, "流水号"}, {149, "信息"}}, {{"9", "x"}}, 1));
    const QVariantMap noSerial =
        Rig::Answer(accounttest::AnswerText({{1106, "流水号"}, {149, "信息"}}, {{"", "已受理"}}, 1));
    EXPECT_EQ(outcome("CIRM", serial), "银行流水号9,请在转帐查询中查看转帐结果");
    EXPECT_EQ(outcome("KIV", noSerial), "已受理") << "without a serial number, the firm's text";
    for (const char* edition : {"KIV", "NEVT", "TIRB"}) {
        // The same refusal goes through three editions, since an edition's wording for success
        // must not be used for an answer that carries an error number.
        EXPECT_EQ(outcome(edition, Rig::Refusal("银行余额不足")), "转帐请求失败,证券系统返回的原因:\r银行余额不足")
            << "a refusal reads as one: " << edition;
    }
    // When the failure brings no text, a fixed reason takes its place.
    EXPECT_EQ(outcome("KIV", Rig::Failure("")), "转帐请求失败,证券系统返回的原因:\r转账失败");

    // DOVH empties the amount as soon as the request is out.
    BankRig dovh(10, "DOVH", {"0", "0", "0"});
    dovh.type(C::zzjeText, "10");
    dovh.model.controlTextDidChange("10");
    dovh.model.doneButtonClick();
    dovh.run();
    dovh.model.handleResult(1000, BankTransferModel::kConfirmTag);
    // No answer has been given yet, so it is the sending that empties the field, and the capital
    // reading goes with it.
    EXPECT_EQ(dovh.inputs.text(C::zzjeText), "");
    EXPECT_EQ(dovh.model.capitalText(), "");

    // A transfer that cannot go out leaves the screen usable.
    BankRig refused(10, "KIV", {"0", "0", "0"});
    refused.type(C::zzjeText, "10");
    // Makes the fake link turn the request down. No answer can follow then, so the busy state has
    // to end at once or it would stay for good.
    refused.trade.refuse = true;
    refused.model.doneButtonClick();
    refused.run();
    refused.model.handleResult(1000, BankTransferModel::kConfirmTag);
    EXPECT_EQ(refused.trade.refused, 1);
    EXPECT_FALSE(refused.model.isBusy());
}

TEST(BankTransferBalance, TheBalanceByEdition) {
    // Every other edition: the first sender, 113 "1", shown at once.
    BankRig r(13, "KIV", {"0", "0", "3"});
    // The third flag is 3, so in mode 13 both passwords are asked for and go out with the query.
    r.type(C::zjmmText, "111111");
    r.type(C::yhmmText, "123456");
    r.model.doneButtonClick();
    r.run();
    // sent() writes a request as its function and its param, so "904/16" expects an answer of kind
    // 16.
    ASSERT_EQ(r.sent(), QStringList{"904/16"});
    EXPECT_EQ(Fields(r.trade.sent[0]),
              QStringList({"135*=111111", "1101=1001", "1104*=123456", "1103=62221001", "132=0", "113=1"}));
    EXPECT_TRUE(r.model.isBusy());
    r.answer(Balance("0", "", "88000.00"), 16);
    EXPECT_EQ(r.model.balanceText(), "88000.00");
    EXPECT_EQ(r.inputs.text(C::zjmmText), "");
    EXPECT_FALSE(r.model.isBusy());
    // The balance appears in its field alone, without an alert.
    EXPECT_TRUE(r.alerts.shown.empty());

    BankRig tirb(13, "TIRB", {"0", "0", "0"});
    tirb.model.doneButtonClick();
    tirb.run();
    EXPECT_EQ(tirb.trade.sent[0].value(113), "0");

    // TEVO: the second sender, but the first answer is the balance.
    BankRig tevo(13, "TEVO", {"0", "0", "0"});
    tevo.model.doneButtonClick();
    tevo.run();
    // The passwords are sent even when the bank asks for none, as empty values. This form also
    // carries 1106, empty as there is no serial number yet.
    EXPECT_EQ(Fields(tevo.trade.sent[0]),
              QStringList({"135*=", "1101=1001", "1104*=", "1103=62221001", "132=0", "113=0", "1106="}));
    // Marked as pending and given a serial number, which starts a poll in VOLQ; here the balance
    // in the same answer is taken at once.
    tevo.answer(Balance("1", "S1", "500.00"), 16);
    EXPECT_EQ(tevo.model.balanceText(), "500.00");
    EXPECT_EQ(tevo.trade.sent.size(), 1u) << "no poll";
    EXPECT_FALSE(tevo.model.isBusy());

    // MERF: the firm's text, then the follow-up 948.
    BankRig merf(13, "MERF", {"0", "0", "0"});
    merf.model.doneButtonClick();
    merf.run();
    // The doubled backslashes put the four characters \r\n into the text itself, not a real line
    // break. The alert shows them as one real \r.
    merf.answer(Balance("0", "", "", "已发往银行\\r\\n请稍后"), 16);
    EXPECT_EQ(merf.lastAlert(), "已发往银行\r请稍后");
    EXPECT_EQ(merf.lastTag(), BankTransferModel::kFollowUpTag);
    // The follow-up waits for this alert to be answered; until then a single request has gone out.
    merf.model.handleResult(1000, BankTransferModel::kFollowUpTag);
    ASSERT_EQ(merf.sent(), (QStringList{"904/16", "948/126"}));
    EXPECT_EQ(Fields(merf.trade.sent[1]), QStringList({"135*=", "1101=1001", "1104*=", "132=0", "113=1"}))
        << "no serial number yet: no field 1106";
    // The follow-up's balance comes in column 5549, not in 1109 as in the first answer.
    merf.answer(accounttest::AnswerText({{5549, "余额"}}, {{"1234.50"}}, 1), 126);
    EXPECT_EQ(merf.model.balanceText(), "1234.50");

    // A failure shows the firm's text, or "查询失败".
    BankRig failed(13, "KIV", {"0", "0", "0"});
    failed.model.doneButtonClick();
    failed.run();
    failed.model.OnReceiveData(Rig::Failure(""), "16");
    EXPECT_EQ(failed.lastAlert(), "查询失败");
    EXPECT_FALSE(failed.model.isBusy());
    // Asking again is possible because the failure ended the busy state.
    failed.model.doneButtonClick();
    failed.run();
    failed.model.OnReceiveData(Rig::Failure("银行未响应\\R\\n请重试"), "16");
    EXPECT_EQ(failed.lastAlert(), "银行未响应\r请重试") << "the firm's four-character line break, in either case";
}

// A pending answer starts a poll that carries its serial number. It ends in one of three ways: the
// balance arrives, the count runs out, or another account logs in. In each case the screen must
// stop being busy.
TEST(BankTransferBalance, ThePollOfTheBanksThatAnswerLater) {
    BankRig r(13, "VOLQ", {"0", "0", "0"});
    r.model.doneButtonClick();
    r.run();
    ASSERT_EQ(r.sent(), QStringList{"904/16"});
    EXPECT_EQ(r.trade.sent[0].value(113), "0");
    EXPECT_EQ(r.trade.sent[0].value(1106), "");
    r.answer(Balance("1", "S77", ""), 16);
    EXPECT_EQ(r.model.stryhlsh, QString("S77"));
    // The number of polls still allowed, set when the first pending answer arrives.
    EXPECT_EQ(r.model.nyhyecount, 30);
    EXPECT_TRUE(r.model.isBusy());
    // Runs what is due now without moving the clock, so the first poll has no delay.
    r.run(0);
    ASSERT_EQ(r.sent(), (QStringList{"904/16", "904/97"})) << "the first poll at once";
    // The polls ask with 113 as "1" and the serial number, where the first query had "0" and none.
    EXPECT_EQ(r.trade.sent[1].value(113), "1");
    EXPECT_EQ(r.trade.sent[1].value(1106), "S77");
    r.answer(Balance("1", "S77", ""), 97);
    // 1990 ms and then 10 more: the wait is measured from the answer and ends at exactly 2 s.
    r.run(1990);
    EXPECT_EQ(r.trade.sent.size(), 2u);
    r.run(10);
    EXPECT_EQ(r.trade.sent.size(), 3u) << "the next 2 s after the answer";
    r.answer(Balance("0", "S77", "3000.00"), 97);
    EXPECT_EQ(r.model.balanceText(), "3000.00");
    EXPECT_FALSE(r.model.isBusy());
    // The serial number is dropped with the end of the query, so a later one starts without it.
    EXPECT_EQ(r.model.stryhlsh, QString());

    // Thirty pending answers: the query gives up.
    BankRig slow(13, "VOLQ", {"0", "0", "0"});
    slow.model.doneButtonClick();
    slow.run();
    slow.answer(Balance("1", "S9", ""), 16);
    slow.run(0);
    int polls = 0;
    // The bound of 40 lies above the expected 30, so a poll that didn't give up would fail the
    // count below instead of running forever.
    while (slow.model.isBusy() && polls < 40) {
        ASSERT_EQ(slow.trade.sent.back().param, "97");
        ++polls;
        slow.answer(Balance("1", "S9", ""), 97);
        // Long enough for the next poll to go out, or for the query to give up after the last one.
        slow.run(2000);
    }
    EXPECT_EQ(polls, 30);
    EXPECT_EQ(slow.lastAlert(), "银行余额查询超时");
    EXPECT_EQ(slow.model.stryhlsh, QString());
    // The first query and its thirty polls.
    EXPECT_EQ(slow.trade.sent.size(), 31u);

    // Another account's login ends a poll under way.
    BankRig moved(13, "VOLQ", {"0", "0", "0"});
    moved.model.doneButtonClick();
    moved.run();
    moved.answer(Balance("1", "S5", ""), 16);
    // The customer is replaced before the login is announced, as the model asks for the new
    // account's banks in response.
    moved.active = querytest::Customer(false);
    moved.model.OnUserLogin();
    EXPECT_FALSE(moved.model.isBusy());
    // Well past the 2 s between polls, so a timer left running would have sent something by now.
    moved.run(5000);
    EXPECT_EQ(moved.sent(), (QStringList{"904/16", "908/3"})) << "no poll, the new account's banks";
    // The answer says that the balance is here, and would be shown if the old query still counted.
    moved.answer(Balance("0", "S5", "1.00"), 97);
    EXPECT_EQ(moved.model.balanceText(), "") << "a late answer is not taken";
}

// getEnter takes the number of a field: 4 the fund password, 5 the bank password, 6 the amount.
// Return goes to the next field of the key chain, and from the last one to the button, whose
// action then runs.
TEST(BankTransferKeys, ReturnMovesOnOrSubmits) {
    BankRig r(10, "KIV", {"3", "3", "3"});
    // Removes the focus set by the layout, so that what follows comes from the keys.
    r.inputs.focused.clear();
    r.model.getEnter(4);
    EXPECT_EQ(r.inputs.focused.back(), C::yhmmText);
    r.model.getEnter(5);
    EXPECT_EQ(r.inputs.focused.back(), C::zzjeText);
    r.model.getEnter(6);
    EXPECT_EQ(r.inputs.focused.back(), C::doneButton);
    EXPECT_EQ(r.lastAlert(), "请输入银行密码") << "and the button's action runs";
    // The third flag is 1, so the fund password is the whole chain and Return on it is already the
    // last step.
    BankRig one(13, "KIV", {"0", "0", "1"});
    one.type(C::zjmmText, "111111");
    one.model.getEnter(4);
    one.run();
    EXPECT_EQ(one.sent(), QStringList{"904/16"}) << "the fund password alone submits the balance query";
}

}  // namespace
