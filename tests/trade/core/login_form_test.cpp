// The trading login form's model: the rows and their conditions, the pick
// lists by tag, the history pick, a trading page's login of its own kind,
// the focus prompts and Return moves, the input check in its order (the
// code asked for only while its row shows) and the virtual branch id with
// the rules of firms 4, 18 and 27.
#include "LoginFixture.h"
#include <QRegularExpression>

#include "ui/config/CustomSetting.h"

namespace tradetest {
namespace {

// Mode 8 serves host types 0 and 1, mode 9 serves type 0 alone, and each host type has one branch.
// The selections expected below follow from this: switching to credit forces branch 9 and mode 8.
constexpr char kDemo[] =
    R"(<ITEM QsTag="演示证券" QsId="7100" PtjySite="102" XyjySite="103">)"
    R"(<LoginMode><ITEM AccountType="8" Prompt="资金账号" HostType="0,1"/><ITEM AccountType="9" Prompt="客户号" HostType="0"/></LoginMode>)"
    R"(<Branch><ITEM ID="8" Name="总部" HostType="0"/><ITEM ID="9" Name="信用" HostType="1"/></Branch></ITEM>)";

class TradeLoginFormTest : public TradeCoreTest {
protected:
    // The order matters: the firms are written, then loaded into the core, then the form is made,
    // as it picks its first firm, branch and mode from what the core holds. The returned reference
    // is good until the next call, which replaces the form.
    KivTradeLoginForm& Form(const std::string& firms, int codeWanted = 0) {
        WriteFirms(home, firms);
        Core().LoadTradeXML();
        form =
            std::make_unique<KivTradeLoginForm>(Core(), &custom, entries, alerts, [codeWanted] { return codeWanted; });
        return *form;
    }

    FakeEntries entries;
    RecordingLoginAlerts alerts;
    CustomSetting custom;
    std::unique_ptr<KivTradeLoginForm> form;
};

// The first mode and the first branch of host type 0 are taken. One firm and one branch of that
// type leave nothing to choose, so neither a firm row nor a branch row shows.
TEST_F(TradeLoginFormTest, InitialSelectionAndRows) {
    KivTradeLoginForm& f = Form(kDemo);
    EXPECT_EQ(f.selectQsid, 7100u);
    EXPECT_EQ(f.selectAccountType, 8u);
    EXPECT_EQ(f.selectBranchID, "8");
    EXPECT_EQ(f.selectHostType, 0u);
    EXPECT_EQ(f.m_kivvirtbranchid, 1);
    EXPECT_EQ(f.loginTypeLabel(), "资金账号");
    EXPECT_EQ(f.m_tableData(), (QStringList{"ZHLX", "ZH", "PW"})) << "one branch of host type 0";
    EXPECT_EQ(f.getCellType(1), "ZH");
    // Rows count from 0, so with three rows index 3 is past the end and gives no type.
    EXPECT_EQ(f.getCellType(3), std::nullopt);
}

// The setup changes the core before the firms are loaded, codeWanted is what the firm build's
// callback returns, and failed stands for an earlier failed login.
struct RowCase {
    const char* name;
    std::function<void(KivJyCoreV2&)> setup;
    int codeWanted;
    bool failed;
    QStringList rows;
};

TEST_F(TradeLoginFormTest, RowsByTheirConditions) {
    // Both branches are of host type 0, the type selected at first, so the branch row appears. One
    // branch for each type, as in the demo firm, would not bring it.
    const std::string twoBranches =
        R"(<ITEM QsTag="甲" QsId="11"><Branch><ITEM ID="1" Name="a" HostType="0"/><ITEM ID="2" Name="b" HostType="0"/></Branch></ITEM>)";
    const std::string other = R"(<ITEM QsTag="乙" QsId="12"/>)";
    const std::vector<std::pair<std::string, RowCase>> cases = {
        {kDemo,
         {"hidden mode list, nothing else", [](KivJyCoreV2& c) { c.isHideLoginZHLB = true; }, 0, false, {"ZH", "PW"}}},
        {kDemo,
         {"after a failed login the code row",
          [](KivJyCoreV2& c) { c.isHideLoginZHLB = true; },
          0,
          true,
          {"ZH", "PW", "YZM"}}},
        {kDemo,
         {"the firm build asks for the code",
          [](KivJyCoreV2& c) { c.isHideLoginZHLB = true; },
          1,
          false,
          {"ZH", "PW", "YZM"}}},
        {kDemo,
         {"communication password",
          [](KivJyCoreV2& c) { c.isShowTXMM = true; },
          0,
          false,
          {"ZHLX", "ZH", "PW", "TXMM"}}},
        {twoBranches + other,
         {"segments, two firms, two branches",
          [](KivJyCoreV2& c) { c.segmentshowtable = 1; },
          0,
          false,
          {"SEGMENT", "QS", "ZHLX", "YYB", "ZH", "PW"}}},
    };
    for (const auto& [firms, c] : cases) {
        SCOPED_TRACE(c.name);
        // The core is shared, so without a new one the switches set by an earlier case, such as
        // the hidden mode list, would change the rows of the next.
        KivJyCoreV2::ResetSharedInstanceForTesting();
        WriteFirms(home, firms);
        c.setup(Core());
        Core().LoadTradeXML();
        // The form is local to the pass and is gone before the next pass replaces the core it
        // refers to. The callback copies the number, so it does not depend on the case.
        KivTradeLoginForm f(Core(), &custom, entries, alerts, [w = c.codeWanted] { return w; });
        // The flag is set before the rows are built, because the code row depends on it.
        f.SetShowYZM(c.failed);
        f.initTableData();
        EXPECT_EQ(f.m_tableData(), c.rows);
    }
}

// The first argument of the list calls is the field's tag: 1 gives the modes, 7 the branches and 2
// the remembered accounts. Tag 5 has no list, so its count is 0 and its items are absent.
TEST_F(TradeLoginFormTest, PickListsByTagAndTheirSelections) {
    KivTradeLoginForm& f = Form(kDemo);
    Core().AddHistAccountInfo(7100, "55501", 0, 9, "8", "K1");
    Core().AddHistAccountInfo(7100, "55502", 1, 8, "9", "K2");
    EXPECT_EQ(f.numberOfItemsInComboBox(1), 2);
    EXPECT_EQ(f.objectValueForItemAtIndex(1, 1), "客户号");
    EXPECT_EQ(f.numberOfItemsInComboBox(7), 2);
    EXPECT_EQ(f.objectValueForItemAtIndex(7, 0), "总部");
    // Two accounts are remembered, one for each host type, and the list shows those of the
    // selected type alone. That is why picking another branch changes what tag 2 offers.
    EXPECT_EQ(f.numberOfItemsInComboBox(2), 1) << "the history of host type 0";
    EXPECT_EQ(f.objectValueForItemAtIndex(2, 0), "55501");
    EXPECT_EQ(f.numberOfItemsInComboBox(5), 0);
    EXPECT_EQ(f.objectValueForItemAtIndex(5, 0), std::nullopt);
    EXPECT_EQ(f.objectValueForItemAtIndex(1, 9), std::nullopt);

    f.comboBoxSelectionDidChange(1, 1);
    EXPECT_EQ(f.selectAccountType, 9u);
    EXPECT_EQ(f.loginTypeLabel(), "客户号");
    // The mode goes back to 8 first, so that the 9 found after the history pick can have come from
    // the remembered account alone.
    f.comboBoxSelectionDidChange(1, 0);
    // The history entry fills the account and its mode.
    f.comboBoxSelectionDidChange(2, 0);
    EXPECT_EQ(entries.texts.value(KivTradeLoginEntries::Account), "55501");
    EXPECT_EQ(f.selectAccountType, 9u);
    EXPECT_EQ(f.zhlxText(), "客户号");
    // The credit branch.
    f.comboBoxSelectionDidChange(7, 1);
    // A branch carries its host type with it: choosing branch 9 also moves the form to type 1, and
    // the history then lists 55502 in place of 55501.
    EXPECT_EQ(f.selectBranchID, "9");
    EXPECT_EQ(f.selectHostType, 1u);
    EXPECT_EQ(f.yybText(), "信用");
    EXPECT_EQ(f.numberOfItemsInComboBox(2), 1) << "now the credit history";
    f.comboBoxSelectionDidChange(2, 0);
    EXPECT_EQ(f.selectAccountType, 8u);
}

// A trading page's login of its own kind: the branch of that kind and, in
// place of the account typed for the other kind, the latest remembered of
// this kind with its mode, or an empty field when none is remembered.
TEST_F(TradeLoginFormTest, APagesLoginOffersTheLatestAccountOfItsKind) {
    KivTradeLoginForm& f = Form(kDemo);
    Core().AddHistAccountInfo(7100, "55501", 0, 9, "8", "K1");
    Core().AddHistAccountInfo(7100, "55502", 1, 8, "9", "K2");
    Core().AddHistAccountInfo(7100, "55503", 1, 8, "9", "K3");
    entries.texts[KivTradeLoginEntries::Account] = "55501";
    // The form stands on host type 0, so the branch changes and the typed 55501 gives way. Of the
    // two credit accounts, 55503 was remembered last and is the one offered.
    f.ChooseHostType(1);
    EXPECT_EQ(f.selectHostType, 1u);
    EXPECT_EQ(f.selectBranchID, "9");
    EXPECT_EQ(entries.texts.value(KivTradeLoginEntries::Account), "55503") << "the latest credit account";
    EXPECT_EQ(f.selectAccountType, 8u);
    f.ChooseHostType(0);
    EXPECT_EQ(entries.texts.value(KivTradeLoginEntries::Account), "55501");
    EXPECT_EQ(f.zhlxText(), "客户号") << "the remembered account's mode";

    // Nothing remembered of the credit kind.
    Core().DelHistAccountInfo(7100, "55502", 1, 8, "9");
    // Both credit accounts must go: with one left, that one would be offered and the field would
    // not be emptied.
    Core().DelHistAccountInfo(7100, "55503", 1, 8, "9");
    f.ChooseHostType(1);
    EXPECT_EQ(entries.texts.value(KivTradeLoginEntries::Account), QString()) << "no ordinary account is offered";
    // The branch already of that kind: what the user typed stays.
    entries.texts[KivTradeLoginEntries::Account] = "77701";
    // Host type 1 is already selected from the call above, so nothing is replaced, although no
    // credit account is remembered.
    f.ChooseHostType(1);
    EXPECT_EQ(entries.texts.value(KivTradeLoginEntries::Account), "77701");
}

TEST_F(TradeLoginFormTest, SegmentsAndFirmsPick) {
    KivTradeLoginForm& f = Form(
        std::string(kDemo) +
        R"(<ITEM QsTag="乙" QsId="12"><LoginMode><ITEM AccountType="7" Prompt="期权" HostType="4"/></LoginMode><Branch><ITEM ID="3" Name="期权部" HostType="4"/></Branch></ITEM>)");
    // The titles follow the selected firm: the second firm's host type 4 adds none.
    EXPECT_EQ(f.segmentTitles(), (QStringList{"普通", "信用"}));
    f.selectSegment(1);
    EXPECT_EQ(f.selectHostType, 1u);
    EXPECT_EQ(f.selectBranchID, "9");
    EXPECT_EQ(f.selectAccountType, 8u) << "the first mode serving credit";
    EXPECT_EQ(f.numberOfItemsInComboBox(KivTradeLoginForm::kTagQs), 2);
    f.comboBoxSelectionDidChange(KivTradeLoginForm::kTagQs, 1);
    EXPECT_EQ(f.selectQsid, 12u);
    // The new firm's sole branch is of type 4. The host type goes back to 0 and keeps neither the
    // 1 chosen above nor the branch's 4, while the mode is the firm's own.
    EXPECT_EQ(f.selectHostType, 0u) << "no branch of host type 0: the first branch's type is not taken";
    EXPECT_EQ(f.selectAccountType, 7u);
    EXPECT_EQ(Core().GetCurrentQSInfo()->qsid(), 7100u) << "the core's firm stays the first";
}

TEST_F(TradeLoginFormTest, FocusPromptsAndReturnMoves) {
    KivTradeLoginForm& f = Form(kDemo);
    const std::vector<std::pair<int, QString>> prompts = {
        {2, "请输入资金账号信息"}, {4, "请输入交易密码"}, {5, "请输入图片中的4个数字"}, {6, "请输入动态令牌口令"}};
    for (const auto& [type, text] : prompts) {
        f.getFocus(type);
        EXPECT_EQ(entries.tips, text);
    }
    // The tip left by the last prompt must still stand after a type that has no prompt.
    f.getFocus(9);
    EXPECT_EQ(entries.tips, "请输入动态令牌口令") << "other types change nothing";

    int logins = 0;
    auto done = [&] { ++logins; };
    // Return in the account moves on to the password. In the password it logs in, unless the code
    // row shows; then it moves to the code, and Return there logs in.
    f.getEnter(2, done);
    EXPECT_EQ(entries.focused.back(), KivTradeLoginEntries::Password);
    f.getEnter(4, done);
    EXPECT_EQ(logins, 1) << "without the code row Return in the password logs in";
    f.SetShowYZM(true);
    f.getEnter(4, done);
    EXPECT_EQ(entries.focused.back(), KivTradeLoginEntries::Code);
    EXPECT_EQ(logins, 1);
    f.getEnter(5, done);
    // Logging in from the code field also puts the focus back on the password.
    EXPECT_EQ(entries.focused.back(), KivTradeLoginEntries::Password);
    EXPECT_EQ(logins, 2);
}

// A case describes either a failure or a pass: focus is compared when failure has a text, and
// branch when it is empty. The 0 in the other field is a filler.
struct CheckCase {
    const char* name;
    std::string firms;
    std::uint64_t accountType;
    QString account;
    QString password;
    bool codeRow;
    QString code;     // "*" the right code
    QString failure;  // empty: passes
    int focus;
    std::int32_t branch;  // m_kivvirtbranchid after a pass
};

// The checks run in a fixed order: the account's presence, its length by the firm's rules, the
// password, then the code while its row shows. The first one that fails shows one alert and takes
// the focus, and a pass stores the branch number.
TEST_F(TradeLoginFormTest, CheckInputInOrder) {
    // The firm's data carries no length rule, so the minimum of eleven characters comes from the
    // form's own rule for firm 27. Ten characters fail and eleven pass.
    const std::string f27 = R"(<ITEM QsTag="廿七" QsId="27"/>)";
    // The same eleven characters fail with mode 9 and pass with mode 7, so the required length
    // depends on the mode. In the pass the first three digits, 123, lie in 100-199 and give branch
    // 5.
    const std::string must12 =
        R"(<ITEM QsTag="规" QsId="30"><BranchMap MAXACCOUNTLEN="12" MUSTACCOUNTLEN="12" HEADLEN="3"><yybs><ITEM ID="5" Prefix="100-199;"/></yybs></BranchMap></ITEM>)";
    // The first three digits of 2001234567 are 200, outside 100-199. SetVirtualYybID gives 0 for
    // such an account, and the input check stores 1 in its place.
    const std::string head3 =
        R"(<ITEM QsTag="首" QsId="31"><BranchMap MAXACCOUNTLEN="12" MUSTACCOUNTLEN="0" HEADLEN="3"><yybs><ITEM ID="5" Prefix="100-199;"/></yybs></BranchMap></ITEM>)";
    const std::vector<CheckCase> cases = {
        {"empty account", kDemo, 8, "", "1", false, "", "请输入账号", KivTradeLoginEntries::Account, 0},
        {"firm 27, ten characters", f27, 8, "1234567890", "1", false, "", "帐号不能少于11位",
         KivTradeLoginEntries::Account, 0},
        {"firm 27, eleven characters", f27, 8, "12345678901", "1", false, "", "", 0, 1},
        {"12 required, account type 9", must12, 9, "12345678901", "1", false, "", "必须输入12位帐号!",
         KivTradeLoginEntries::Account, 0},
        {"12 required, account type 7 passes", must12, 7, "12345678901", "1", false, "", "", 0, 5},
        {"empty password", kDemo, 8, "10001", "", false, "", "请输入交易密码!", KivTradeLoginEntries::Password, 0},
        {"no code row: no code asked", kDemo, 8, "10001", "1", false, "", "", 0, 8},
        {"code row, empty code", kDemo, 8, "10001", "1", true, "", "请输入验证码", KivTradeLoginEntries::Code, 0},
        {"code row, wrong code", kDemo, 8, "10001", "1", true, "0000x", "验证码校验错误，请重新输入验证码",
         KivTradeLoginEntries::Code, 0},
        {"code row, right code", kDemo, 8, "10001", "1", true, "*", "", 0, 8},
        {"head 3 outside every range stores 1", head3, 8, "2001234567", "1", false, "", "", 0, 1},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads other firms, so the shared core is replaced before Form fills it.
        KivJyCoreV2::ResetSharedInstanceForTesting();
        alerts.shown.clear();
        entries.focused.clear();
        KivTradeLoginForm& f = Form(c.firms);
        // Set after the form is made, since making it selects a mode of its own.
        f.selectAccountType = c.accountType;
        f.SetShowYZM(c.codeRow);
        entries.texts[KivTradeLoginEntries::Account] = c.account;
        entries.texts[KivTradeLoginEntries::Password] = c.password;
        // The code is drawn at random, so the right one can be read from the form alone. The wrong
        // one, "0000x", has five characters and a letter and so cannot match any four digits.
        entries.texts[KivTradeLoginEntries::Code] = c.code == "*" ? f.m_yzmview().code() : c.code;
        const QString codeBefore = f.m_yzmview().code();
        const bool passed = f.CheckInput();
        EXPECT_EQ(passed, c.failure.isEmpty());
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(alerts.shown.empty());
            EXPECT_EQ(f.m_kivvirtbranchid, c.branch);
            continue;
        }
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.shown[0].alert.informativeText, c.failure);
        // The alert is titled with the selected firm's name, and the reason stands in the
        // informative text.
        EXPECT_EQ(alerts.shown[0].alert.messageText, Core().GetQSInfo(f.selectQsid)->qstag());
        EXPECT_EQ(alerts.shown[0].alert.style, KivLoginAlert::Style::Critical);
        EXPECT_EQ(alerts.shown[0].alert.buttons, QStringList{"确定"});
        ASSERT_FALSE(entries.focused.isEmpty());
        EXPECT_EQ(entries.focused.back(), c.focus);
        // A wrong code is cleared from the entry so that the user types a new one.
        if (c.code == "0000x") {
            EXPECT_TRUE(entries.texts.value(KivTradeLoginEntries::Code).isEmpty()) << "the code entry cleared";
            static_cast<void>(codeBefore);
        }
    }
}

// Besides the number returned, each case checks the account entry, because some firms' rules
// rewrite it.
struct BranchCase {
    const char* name;
    std::string firms;
    QString branchID;  // selected; empty for none
    std::uint64_t accountType;
    QString account;
    std::int32_t expected;
    QString shownAccount;  // the account entry afterwards
};

TEST_F(TradeLoginFormTest, VirtualBranchIds) {
    // HEADLEN tells how many leading characters are looked up in the prefix ranges: 123 falls in
    // 100-199 and gives 5, while 200 falls in no range and gives 0.
    const std::string head3 =
        R"(<ITEM QsTag="首" QsId="31"><BranchMap MAXACCOUNTLEN="12" HEADLEN="3"><yybs><ITEM ID="5" Prefix="100-199;"/></yybs></BranchMap></ITEM>)";
    // The prefix map knows the ids 1 to 3, yet the first two cases expect 4. The leading 12 of
    // 123456789 would give 1 by the map, so the rule of firm 18 goes before it.
    const std::string f18 =
        R"(<ITEM QsTag="十八" QsId="18"><Branch><ITEM ID="66" Name="普通交易" HostType="0"/><ITEM ID="67" Name="另一" HostType="0"/></Branch>)"
        R"(<BranchMap MAXACCOUNTLEN="10" HEADLEN="2"><yybs><ITEM ID="1" Prefix="10-19;"/><ITEM ID="2" Prefix="20-29;"/><ITEM ID="3" Prefix="30-39;"/></yybs></BranchMap></ITEM>)";
    // With mode 8 the account is written out in full: branch 12, four zeros and 5678 make the ten
    // characters 1200005678. With mode 9 it stays as typed, and the branch number is 12 in both
    // cases.
    const std::string f4 =
        R"(<ITEM QsTag="四" QsId="4"><Branch><ITEM ID="12" Name="营业部" HostType="0"/></Branch></ITEM>)";
    // The leading 123 would give 5 by the map, but a selected branch goes first and its id 77 is
    // returned.
    const std::string other =
        R"(<ITEM QsTag="他" QsId="40"><Branch><ITEM ID="77" Name="x" HostType="0"/></Branch><BranchMap MAXACCOUNTLEN="12" HEADLEN="3"><yybs><ITEM ID="5" Prefix="100-199;"/></yybs></BranchMap></ITEM>)";
    const std::vector<BranchCase> cases = {
        {"head 3 inside the range", head3, "", 8, "1231234567", 5, "1231234567"},
        {"head 3 outside", head3, "", 8, "2001234567", 0, "2001234567"},
        {"firm 18 without a branch, nine characters", f18, "", 8, "123456789", 4, "123456789"},
        {"firm 18 with 普通交易, seven characters get a zero", f18, "66", 8, "1234567", 4, "01234567"},
        {"firm 18 with another branch", f18, "67", 8, "1234567", 67, "1234567"},
        {"firm 4, type 8, branch 12, four digits", f4, "12", 8, "5678", 12, "1200005678"},
        {"firm 4, type 9 keeps the account", f4, "12", 9, "5678", 12, "5678"},
        {"a branch of another firm gives its id", other, "77", 8, "1231234567", 77, "1231234567"},
    };
    for (const BranchCase& c : cases) {
        SCOPED_TRACE(c.name);
        KivJyCoreV2::ResetSharedInstanceForTesting();
        KivTradeLoginForm& f = Form(c.firms);
        // Replaces the branch the form picked when it was made; an empty id stands for none
        // selected, which lets the prefix map decide.
        f.selectBranchID = c.branchID;
        f.selectHostType = 0;
        f.selectAccountType = c.accountType;
        entries.texts[KivTradeLoginEntries::Account] = c.account;
        EXPECT_EQ(f.SetVirtualYybID(), c.expected);
        EXPECT_EQ(entries.texts.value(KivTradeLoginEntries::Account), c.shownAccount);
    }
}

TEST_F(TradeLoginFormTest, SaveAccountSwitchOffDropsTheHistory) {
    KivTradeLoginForm& f = Form(kDemo);
    // The account is remembered for host type 0, the type selected at first, so the list of tag 2
    // can show it. Turning the switch on keeps it; turning it off empties the history as well as
    // the setting.
    Core().AddHistAccountInfo(7100, "55501", 0, 8, "8", "K1");
    f.OnSaveZhClick(true);
    EXPECT_EQ(custom.m_bsavejyzh(), 1);
    EXPECT_EQ(f.numberOfItemsInComboBox(2), 1);
    f.OnSaveZhClick(false);
    EXPECT_EQ(custom.m_bsavejyzh(), 0);
    EXPECT_EQ(f.numberOfItemsInComboBox(2), 0);
}

TEST(TradeLoginFormCode, FourDigitsAndOnlyTheRightOnePasses) {
    KivYzmCode code;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(code.code()).hasMatch());
    EXPECT_TRUE(code.IsValidYzm(code.code()));
    // The whole text must match: neither an empty entry nor the right code with one more digit is
    // accepted.
    EXPECT_FALSE(code.IsValidYzm(QString()));
    EXPECT_FALSE(code.IsValidYzm(code.code() + QStringLiteral("1")));
    // A new code must differ from the one before it, otherwise the old one would still pass. Fifty
    // rounds repeat the check, as the codes are random and a single draw would tell little.
    for (int i = 0; i < 50; ++i) {
        const QString last = code.code();
        code.GenYzm();
        EXPECT_NE(code.code(), last);
        EXPECT_FALSE(code.IsValidYzm(last));
    }
}

}  // namespace
}  // namespace tradetest
