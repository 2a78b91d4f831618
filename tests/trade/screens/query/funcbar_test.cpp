// The function bar above a trading grid: the button text, the date range
// and its days back by show type and edition, the left-hand controls, the
// row count and buttons, the balance lines of the holdings list, the
// currency filter, and the bank picker with its bank-information query.
#include <gtest/gtest.h>

#include "QueryGridRig.h"
#include "web/parse/ParseRecv.h"

namespace {

using C = FbControl;
using querytest::GridRig;

// Stands in for the grid that owns the bar. It records the tags of the clicks the bar passes on,
// and its lscx answers the bar's question whether the list is a history list, which decides on the
// date controls.
class Owner : public barViewDelegate {
public:
    void getButtonClick(int tag) override { clicks.push_back(tag); }
    bool IsLscxFlag() override { return lscx; }
    bool lscx = true;
    std::vector<int> clicks;
};

// A bar of an edition on the fixed day 2024-05-17 10:30.
struct BarRig : querytest::ScreenFakes {
    // The base is built first, so the settings and the account function exist when the bar
    // receives them. That function reads active at the time of the call, which lets a test swap
    // the account after the bar was made.
    explicit BarRig(const char* edition = "KIV") : ScreenFakes(edition), bar(0, &custom, accounts()) {
        bar.setDelegate(&owner);
        bar.setTradeLink(&trade);
        bar.setAlertSink(&alerts);
        // One row of 25 and a width of 900: the right-aligned frames expected below are measured
        // against this width.
        bar.setFrame({900, 25});
    }
    // Declared before the bar, so it is destroyed after it and the bar's delegate pointer stays
    // valid for the bar's whole life.
    Owner owner;
    FuncBarModel bar;
};

TEST(FuncBarLayout, DatesByShowTypeAndEdition) {
    // The ranges here are 7 or 31 days long and end today, the 17th, or yesterday, the 16th. For
    // type 57, RUVO runs from 9 to 16 May (7 days, ending yesterday) and KUSN from 16 April to 17
    // May (14 days left in April plus 17 in May, 31). Show type and edition decide together: MERF
    // has 7 days for type 57 but 31 for type 58.
    const struct {
        int type;
        const char* edition;
        bool lscx;
        int start;
        int end;
        const char* button;
    } cases[] = {
        {57, "RUVO", true, 20240509, 20240516, "查询"}, {57, "MERF", true, 20240510, 20240517, "查询"},
        {57, "KUSN", true, 20240416, 20240517, "查询"}, {57, "KIV", true, 20240510, 20240517, "查询"},
        {58, "KIV", true, 20240509, 20240516, "查询"},  {58, "KUSN", true, 20240415, 20240516, "查询"},
        {58, "MERF", true, 20240416, 20240517, "查询"}, {58, "RUVO", true, 20240509, 20240516, "查询"},
        {60, "KIV", false, 20240510, 20240517, "刷新"}, {60, "KIV", true, 20240510, 20240517, "查询"},
        {61, "LUBR", true, 20240416, 20240517, "查询"}, {143, "KIV", true, 20240510, 20240517, "查询"},
    };
    for (const auto& c : cases) {
        BarRig r(c.edition);
        // Must be set before setShowType, which asks the owner while it lays out the bar. Type 60
        // shows the effect: 刷新 without the history flag, 查询 with it.
        r.owner.lscx = c.lscx;
        r.bar.setShowType(c.type);
        const std::string name = std::to_string(c.type) + " " + c.edition;
        EXPECT_EQ(r.bar.saveDate.nStartDate(), c.start) << name;
        EXPECT_EQ(r.bar.saveDate.nEndDate(), c.end) << name;
        EXPECT_EQ(r.bar.text(C::refreshButton), c.button) << name;
        // Dates are laid out only for a history list.
        EXPECT_EQ(r.bar.shown(C::sDate), c.lscx) << name;
    }
}

TEST(FuncBarLayout, LeftHandControlsButtonsAndRowCount) {
    BarRig r("MERF");
    r.bar.setShowType(60);
    // Start label, start picker, gap, end label, end picker, gap, then the
    // currency filter of this edition, all measured from the bottom.
    EXPECT_EQ(r.bar.frame(C::sDateLabel), QRectF(5, 6, 70, 17));
    EXPECT_EQ(r.bar.frame(C::sDate), QRectF(75, 2, 105, 21));
    EXPECT_EQ(r.bar.frame(C::eDateLabel), QRectF(190, 6, 70, 17));
    EXPECT_EQ(r.bar.frame(C::eDate), QRectF(260, 2, 105, 21));
    EXPECT_EQ(r.bar.frame(C::zjlsBzLabel), QRectF(375, 6, 70, 17));
    EXPECT_EQ(r.bar.frame(C::bzComboBox), QRectF(445, 0, 105, 27));
    r.bar.ntotalline = 12;
    // A new ntotalline reaches the label when the bar is laid out again, so resetbarView has to
    // follow the assignment.
    r.bar.resetbarView();
    // The currency box ends at 445 + 105 = 550, and the gap of 10 puts the button at 560.
    EXPECT_EQ(r.bar.frame(C::refreshButton), QRectF(560, 2, 40, 21));
    EXPECT_FALSE(r.bar.shown(C::chedanButton));
    EXPECT_EQ(r.bar.text(C::pageInfoLabel), "共12条");
    const QRectF count = r.bar.frame(C::pageInfoLabel);
    // The count is aligned to the bar's right edge. Its width depends on the font, so it has a
    // lower bound here instead of an exact value.
    EXPECT_DOUBLE_EQ(count.right(), 900);
    EXPECT_GT(count.width(), 20);

    // The cancel grids place their cancel button beside the refresh button;
    // show type 120 leaves the button text as it was.
    BarRig cancel;
    // Type 57 comes first to give the button the text 查询, which type 120 must then leave alone.
    cancel.bar.setShowType(57);
    cancel.bar.setShowType(120);
    cancel.bar.resetbarView();
    EXPECT_EQ(cancel.bar.text(C::refreshButton), "查询");
    // x = 55 leaves room for a refresh button 40 wide from the left margin of 5 and a gap of 10.
    EXPECT_EQ(cancel.bar.frame(C::chedanButton), QRectF(55, 2, 40, 21));
    // Without an account the count is 0.
    cancel.bar.m_pclient = nullptr;
    cancel.bar.ntotalline = 7;
    cancel.bar.resetbarView();
    EXPECT_EQ(cancel.bar.text(C::pageInfoLabel), "共0条");
}

TEST(FuncBarLayout, ARelayoutKeepsTheChosenDates) {
    BarRig r;
    r.bar.setShowType(58);
    r.bar.sDateChange(QDate(2024, 1, 2));
    r.bar.eDateChange(QDate(2024, 3, 4));
    r.bar.setFrame({1200, 25});
    // Setting the same show type again must not bring back the default range, which for type 58 in
    // this edition would be 20240509 to 20240516.
    r.bar.setShowType(58);
    EXPECT_EQ(r.bar.saveDate.nStartDate(), 20240102);
    EXPECT_EQ(r.bar.saveDate.nEndDate(), 20240304);
    EXPECT_EQ(r.bar.startPicker, QDate(2024, 1, 2));
    // A start after the end is kept as chosen.
    r.bar.sDateChange(QDate(2024, 4, 1));
    EXPECT_EQ(r.bar.saveDate.nStartDate(), 20240401);
    // Another show type sets its own range.
    r.bar.setShowType(61);
    // The default of type 61 here: 7 days back from 17 May. The chosen 20240401 is gone.
    EXPECT_EQ(r.bar.saveDate.nStartDate(), 20240510);
}

TEST(FuncBarLayout, BalanceLinesOfTheHoldingsList) {
    const auto filled = [](BarRig& r, std::initializer_list<int> currencies) {
        // The braces set the arrays to zero, so a currency that is not listed has no assets and
        // gets no line of its own.
        st_zjgfinfo s{};
        for (int c : currencies) {
            // Adding the currency's number makes the balances differ: 1000.5 for renminbi (0),
            // 1001.5 for US dollars (1), 1002.5 for Hong Kong dollars (2). A line filled from the
            // wrong slot would show at once.
            s.ye[c] = 1000.5 + c;
            s.keyong[c] = 900.25;
            s.kqzj[c] = 800;
            s.ztzj[c] = 10;
            s.zsz[c] = 2000;
            s.zzc[c] = 3000.126;
            s.fdyk[c] = -12.5;
        }
        r.bar.stzjgf = s;
        // 25 for each currency, with one row as the least, so that the empty list still has room
        // for the renminbi line.
        r.bar.setFrame({900, 25.0 * std::max<int>(1, int(currencies.size()))});
        r.bar.setShowType(146);
        r.bar.resetbarView();
    };
    {
        BarRig r;
        filled(r, {1});
        EXPECT_EQ(r.bar.text(C::myInfoLabel),
                  "美  元 : 余额:1001.500  可用:900.250  可取:800.000  股票市值:2000.000  资产:3000.126  盈亏:-12.500");
        const QRectF line = r.bar.frame(C::myInfoLabel);
        EXPECT_EQ(line.topLeft(), QPointF(0, 0)) << "the top row";
        EXPECT_DOUBLE_EQ(line.height(), 25);
        EXPECT_LE(line.right(), r.bar.frame(C::pageInfoLabel).left()) << "the count shares the lowest row";
        EXPECT_FALSE(r.bar.shown(C::rmbInfoLabel));
        EXPECT_EQ(r.bar.text(C::rmbInfoLabel), "");
        EXPECT_EQ(r.bar.frame(C::refreshButton), QRectF(860, -2, 40, 25)) << "at the right end of the lowest row";
    }
    {
        BarRig r("KUSN");
        filled(r, {});
        // No assets: the renminbi line anyway, in the other editions' words.
        EXPECT_EQ(r.bar.text(C::rmbInfoLabel),
                  "人民币: 余额:0.00  可用:0.00  可取:0.00  股票市值:0.00  资产:0.00  盈亏:0.00");
        EXPECT_TRUE(r.bar.shown(C::rmbInfoLabel));
    }
    {
        BarRig r("KUSN");
        filled(r, {0});
        EXPECT_EQ(
            r.bar.text(C::rmbInfoLabel),
            "人民币: 余额:1000.50 可用:900.25 可取:800.00 在途:10.00 参考市值:2000.00  资产:3000.13  参考盈亏:-12.50");
    }
    {
        BarRig r("LUBR");
        filled(r, {0, 1, 2});
        // LUBR words its lines by currency: the Hong Kong line has 在途 and the 参考 terms, while the
        // renminbi line keeps the plain wording.
        EXPECT_EQ(
            r.bar.text(C::gbInfoLabel),
            "港  币 : 余额:1002.50 可用:900.25 可取:800.00 在途:10.00 参考市值:2000.00  资产:3000.13  参考盈亏:-12.50");
        EXPECT_EQ(r.bar.text(C::rmbInfoLabel),
                  "人民币: 余额:1000.50  可用:900.25  可取:800.00  股票市值:2000.00  资产:3000.13  盈亏:-12.50");
        // Renminbi, US dollar, Hong Kong dollar from the top down.
        EXPECT_EQ(r.bar.frame(C::rmbInfoLabel).y(), 0);
        EXPECT_EQ(r.bar.frame(C::myInfoLabel).y(), 25);
        EXPECT_EQ(r.bar.frame(C::gbInfoLabel).y(), 50);
    }
    {
        BarRig r("SAMB");
        filled(r, {0});
        // SAMB leaves out 可取 and 在途, although 800 and 10 were filled in for them.
        EXPECT_EQ(r.bar.text(C::rmbInfoLabel),
                  "人民币: 余额:1000.50  可用:900.25  参考市值:2000.00  资产:3000.13  参考盈亏:-12.50");
    }
}

TEST(FuncBarLayout, TheCurrencyFilter) {
    BarRig r;
    EXPECT_EQ(r.bar.saveDate.nzjlsBZ(), 3);
    // The argument is a place in the picker, not a currency number: place 2 stands for currency 1.
    // Code that passes one for the other would filter by the wrong currency.
    r.bar.selectCurrency(2);
    EXPECT_EQ(r.bar.saveDate.nzjlsBZ(), 1) << "美元";
    EXPECT_TRUE(r.owner.clicks.empty()) << "taken at the next refresh";
    // A place outside the picker is ignored, so the earlier choice stays.
    r.bar.selectCurrency(9);
    EXPECT_EQ(r.bar.saveDate.nzjlsBZ(), 1);
    BarRig merf("MERF");
    merf.bar.selectCurrency(2);
    EXPECT_EQ(merf.bar.saveDate.nzjlsBZ(), 1);
    EXPECT_EQ(merf.owner.clicks, std::vector<int>({5})) << "MERF reloads at once";
}

// The three password flags are opposite in the two banks (1, 0, 1 and 0, 1, 0), so a flag taken
// from a neighbouring column would be noticed.
std::string Banks() {
    return querytest::AnswerText({{1101, "银行代码"},
                                  {1102, "银行名称"},
                                  {1103, "银行账号"},
                                  {132, "币种"},
                                  {121, "资金账号"},
                                  {1120, "转入密码"},
                                  {1121, "转出密码"},
                                  {1123, "余额密码"}},
                                 {{"1001", "模拟银行", "6222001", "0", "1000001", "1", "0", "1"},
                                  {"1002", "美元银行", "6222002", "1", "1000001", "0", "1", "0"}},
                                 2);
}

TEST(FuncBarBank, BankLinksFillThePickerAndAskTheList) {
    BarRig r;
    r.bar.setShowType(143);
    ASSERT_EQ(r.trade.sent.size(), 1u) << "the bank list is asked first";
    EXPECT_EQ(r.trade.sent[0].function, 908);
    EXPECT_EQ(r.trade.sent[0].param, "3");
    EXPECT_TRUE(r.trade.sent[0].fields.empty()) << "only the account's common fields";
    // Parameter 3 is the one the bank query was sent under, and the bar accepts its bank list by
    // it.
    r.bar.OnReceiveData(webtest::Answer(Banks()), "3");
    ASSERT_EQ(r.bar.banks().size(), 2u);
    EXPECT_EQ(r.bar.banks()[1].yhmc(), "美元银行");
    EXPECT_EQ(r.bar.banks()[1].nbz(), 1);
    EXPECT_EQ(r.bar.banks()[1].nzcmmflag(), 1);
    EXPECT_EQ(r.bar.banks()[0].nyemmflag(), 1);
    EXPECT_EQ(r.bar.banks()[0].yhzh(), "6222001");
    EXPECT_EQ(r.bar.bankItems(), QStringList({"1001  模拟银行", "1002  美元银行"}));
    EXPECT_EQ(r.bar.bankTitle(), "1001  模拟银行");
    EXPECT_EQ(r.bar.GetYhdm(), "1001");
    EXPECT_EQ(r.owner.clicks, std::vector<int>({5})) << "the owner reloads with the bank";
    r.bar.selectBank(1);
    EXPECT_EQ(r.bar.GetYhdm(), "1002");
    r.bar.selectBank(7);
    EXPECT_EQ(r.bar.GetYhdm(), "") << "an index outside the list chooses none";
    // Once taken in, the list is not asked again.
    r.bar.setShowType(143);
    EXPECT_EQ(r.trade.sent.size(), 1u);
    EXPECT_EQ(r.bar.GetYhdm(), "1001") << "the first bank becomes the chosen one";
    // Answers of other parameters are not the bar's.
    r.bar.OnReceiveData(webtest::Answer(Banks()), "143");
    EXPECT_EQ(r.owner.clicks.size(), 3u);
}

TEST(FuncBarBank, FailuresTimeOutsAndAnotherAccount) {
    BarRig r;
    r.bar.setShowType(143);
    r.bar.OnReceiveData({{"ERR_CODE", -5}, {"ERR_TYPE", 4}, {"ERR_INFO", "系统忙"}}, "3");
    // The flag tells that a bank list was taken in. It stays down after a failure and goes up with
    // the good answer further on.
    EXPECT_FALSE(r.bar.m_bqueryyhflag) << "a failure is dropped silently";
    EXPECT_TRUE(r.alerts.shown.empty());
    // A time-out is reported with the parser's sign and text.
    ParseRecv timedOut(&r.custom, r.home.colors());
    timedOut.psErrorSign = "T";
    timedOut.psErrorNum = "-100";
    timedOut.psErrorData = "超时";
    ASSERT_TRUE(timedOut.IsTimeOut());
    // Hands the parsed answer straight to the step behind OnReceiveData, since the time-out is set
    // up on the parser itself and not in an answer map.
    r.bar.OnBankAnswer(timedOut);
    ASSERT_EQ(r.alerts.shown.size(), 1u);
    EXPECT_EQ(r.alerts.shown[0].text, "查询银行信息失败，错误信息:-100,超时");
    EXPECT_EQ(r.alerts.shown[0].title, "提示");

    r.bar.OnReceiveData(webtest::Answer(Banks()), "3");
    ASSERT_TRUE(r.bar.m_bqueryyhflag);
    // The same account again asks nothing; another one asks anew.
    r.bar.OnUserLogin();
    EXPECT_EQ(r.trade.sent.size(), 1u);
    // Another object with the same numbers: the bar goes by the identity of the account, drops its
    // banks and asks anew.
    r.active = querytest::Customer(false);
    r.bar.OnUserLogin();
    EXPECT_EQ(r.trade.sent.size(), 2u);
    EXPECT_TRUE(r.bar.banks().empty());
    EXPECT_EQ(r.bar.bankTitle(), "");
    // The picker is empty by now, yet GetYhdm still gives the old code, so in this interval the
    // chosen bank cannot be looked up in banks().
    EXPECT_EQ(r.bar.GetYhdm(), "1001") << "the chosen bank stays until the answer";
    // Without the active account nothing is asked.
    r.active = nullptr;
    r.bar.QueryYhxx();
    EXPECT_EQ(r.trade.sent.size(), 2u);
}

}  // namespace
