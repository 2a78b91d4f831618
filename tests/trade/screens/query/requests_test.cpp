// The query grid's requests: the query index of a tag on ordinary and
// credit accounts, every row of the request table by broker and account,
// the date-range checks, the account checks when sending, and the hand-over
// of a double-clicked row.
#include <gtest/gtest.h>

#include "QueryGridRig.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

using querytest::GridRig;

// Flattens a request into "id=value" pairs joined by blanks, in the order the fields are stored.
// One string compare then covers the ids, the values and their order, and a mismatch prints the
// whole request. A field with an empty value still shows, as "1207=".
QString RequestsFields(const OrderFormRequest& r) {
    QStringList out;
    for (const OrderFormField& f : r.fields) out << QString("%1=%2").arg(f.id).arg(f.value);
    return out.join(' ');
}

// An ordinary account gets its tag back unchanged, while a credit account has its tag translated
// to another query index. Whether several rows may be selected is then checked on the same model.
TEST(QueryGridRequests, QueryIndexOfATag) {
    GridRig ordinary(2, 29);
    EXPECT_EQ(ordinary.model.GetQueryindexFromTag(29), 29) << "an ordinary account queries its tag";
    EXPECT_FALSE(ordinary.model.allowsMultipleSelection());
    // Tag 29 stands here twice because the edition decides: 167 in VOLQ, 164 in KIV. Tag 6 has no
    // translation and comes back as 6 even on a credit account.
    const struct {
        int type;
        const char* edition;
        int query;
        bool multiple;
    } credit[] = {{2, "KIV", 157, false},  {3, "KIV", 109, false},  {8, "KIV", 111, false},  {9, "KIV", 102, false},
                  {10, "KIV", 105, false}, {11, "KIV", 121, false}, {12, "KIV", 103, false}, {13, "KIV", 104, false},
                  {14, "KIV", 107, false}, {15, "KIV", 108, false}, {20, "KIV", 110, false}, {21, "KIV", 112, false},
                  {23, "KIV", 114, false}, {29, "VOLQ", 167, true}, {29, "KIV", 164, true},  {30, "KIV", 165, true},
                  {6, "KIV", 6, false}};
    for (const auto& c : credit) {
        GridRig r(2, c.type, c.edition, true);
        // A start date other than 0 has to be in place before the index is derived, or the reset
        // of tags 20, 21 and 23 would not show.
        r.model.barView().saveDate.setNStartDate(20240101);
        EXPECT_EQ(r.model.GetQueryindexFromTag(c.type), c.query) << c.type;
        EXPECT_EQ(r.model.allowsMultipleSelection(), c.multiple) << c.type;
        // Tags 20, 21 and 23 reset the bar's dates on every derivation.
        const bool reset = c.type == 20 || c.type == 21 || c.type == 23;
        // For tag 20 the seeded 20240101 must have become 0; for tag 2 it must still be there.
        EXPECT_EQ(r.model.barView().saveDate.nStartDate(), reset ? 0 : 20240101) << c.type;
    }
}

// One row of the table below: the first four members choose the request, and the last two are the
// function number and the flattened field text expected from it.
struct RequestCase {
    int query;
    std::uint64_t broker;
    bool credit;
    const char* edition;
    int function;
    const char* fields;
};

// The field text is compared as a whole, so the order of fields counts as well: query 110 of
// broker 7 has 130 before 110, query 109 of broker 7100 has it after. Queries that depend on the
// broker have a row for each variant, such as query 57, where broker 18 sends 110=6 and broker
// 7100 sends 110=0.
TEST(QueryGridRequests, EveryRowOfTheRequestTable) {
    // The bar's dates are those of tag 58 in this edition on 2024-05-17:
    // 20240509 to 20240516; its currency 3; the order channel 7.
    const RequestCase cases[] = {
        {6, 7100, false, "KIV", 1114, "125=9 1207=P 110=0"},
        {146, 7100, false, "KIV", 1114, "125=9 1207=P 110=0"},
        {10, 7100, false, "KIV", 104, "125=9 1207=P 132=-1 110=0"},
        {57, 18, false, "KIV", 1104, "125=9 1207=P 110=6 126=20240509 127=20240516"},
        {57, 7100, false, "KIV", 1104, "125=9 1207=P 110=0 126=20240509 127=20240516"},
        {58, 7100, false, "KIV", 1110, "125=9 1207=P 110=0 126=20240509 127=20240516"},
        {59, 7100, false, "KIV", 1138, "125=9 1207=P 110=0"},
        {60, 18, false, "KIV", 514,
         "125=9 1207= 110=7 132=3 126=20240509 127=20240516 1286= 1287=1 1288=300 1289=900000"},
        {60, 18, true, "KIV", 1118, "125=9 1207=P 110=7 132=3 126=20240509 127=20240516"},
        {60, 7100, false, "KIV", 1118, "125=9 1207=P 110=7 132=3 126=20240509 127=20240516"},
        {61, 7100, false, "KIV", 1116, "125=9 1207=P 110=0 126=20240509 127=20240516"},
        {100, 18, false, "KIV", 1156, "125=9 1207=P 110=7 126=20240517 127=20240517 362=PC.Credit.IpoLbcx"},
        {100, 7100, false, "KIV", 1340, "125=9 1207=P 110=0 126=20240509 127=20240516"},
        {102, 7100, true, "KIV", 3200, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {103, 79, true, "KIV", 3204, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {103, 24, true, "KIV", 3204, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {103, 7100, true, "KIV", 3274, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {104, 7100, true, "KIV", 3276, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {106, 28, true, "KIV", 1114, "125=9 1207=P 110=0"},
        {106, 7100, true, "KIV", 3216, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {107, 7100, true, "KIV", 3220, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {108, 7100, true, "KIV", 1126, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {109, 39, true, "KIV", 3202, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {109, 28, true, "KIV", 3226, "125=9 1207=P 110=7 126=20240509 127=20240516"},
        {109, 7100, true, "KIV", 3232,
         "125=9 1207=P 110=7 130=70 5250=200000001 5260=0 5251=1 5265=XYJY 126=20240509 127=20240516"},
        {110, 28, true, "KIV", 3226, "125=9 1207=P 110=7 126=0 127=0"},
        {110, 79, true, "KIV", 3234, "125=9 1207=P 110=7 126=0 127=0"},
        {110, 24, true, "KIV", 1114, "125=9 1207=P 110=7 126=0 127=0"},
        {110, 51, true, "KIV", 1114, "125=9 1207=P 110=7 126=0 127=0"},
        {110, 7, true, "KIV", 3204, "125=9 1207=P 130=76 110=7 126=0 127=0"},
        {110, 7100, true, "KIV", 3204, "125=9 1207=P 110=7 126=0 127=0"},
        {111, 7100, true, "KIV", 3240,
         "125=9 1207=P 110=7 5250=200000001 5260=0 5251=1 5265=XYJY 166=0 126=20240509 127=20240516"},
        {112, 28, true, "KIV", 3226, "125=9 1207=P 110=7 126=0 127=0"},
        {112, 18, true, "KIV", 3234, "125=9 1207=P 110=7 126=0 127=0"},
        {112, 24, true, "KIV", 3204, "125=9 1207=P 130=71 110=7 126=0 127=0"},
        {112, 7, true, "KIV", 3204, "125=9 1207=P 130=71 110=7 126=0 127=0"},
        {112, 7100, true, "KIV", 3204, "125=9 1207=P 110=7 126=0 127=0"},
        {114, 28, true, "KIV", 3226, "125=9 1207=P 110=7 126=0 127=0"},
        {114, 79, true, "KIV", 3234, "125=9 1207=P 110=7 126=0 127=0"},
        {114, 24, true, "KIV", 3238, "125=9 1207=P 130=71 110=7 126=0 127=0"},
        {114, 7, true, "KIV", 3204, "125=9 1207=P 130=71 110=7 126=0 127=0"},
        {114, 7100, true, "KIV", 3204, "125=9 1207=P 110=7 126=0 127=0"},
        {122, 7100, false, "KIV", 1370, "125=9 1207=P 110=0 126=20240509 127=20240516"},
        {124, 7100, false, "KIV", 1156, "125=9 1207=P 110=0 126=20240517 127=20240517"},
        {142, 18, false, "KIV", 1120, "125=9 1207=P 110=7 132=3 126=20240509 127=20240516"},
        {142, 7100, false, "KIV", 1120, "125=9 1207=P 110=0 132=3 126=20240509 127=20240516"},
        {144, 7100, false, "KIV", 1132, "125=9 1207=P 110=7 132=3 126=20240509 127=20240516"},
        {145, 7100, false, "KIV", 1176, "125=9 1207=P 110=7"},
        {156, 7100, true, "KIV", 3216, "125=9 1207=P 110=7 130=70 126=20240509 127=20240516"},
        {157, 7100, true, "KIV", 3216, "125=9 1207=P 110=7 130=69 126=20240509 127=20240516"},
        {164, 7100, true, "KIV", 3316, "125=9 1207=P 113=0"},
        {165, 7100, true, "KIV", 3316, "125=9 1207=P 113=1"},
        {167, 7100, true, "VOLQ", 3318, "125=9 1207=P 110=7 113=3"},
        {211, 7100, false, "KIV", 1108, "125=9 1207=P 110=0 113=1"},
    };
    // Each row gets its own rig, so no bar dates or other state can leak from one query into the
    // next. That matters because some rows expect other dates than the bar's, such as 126=0 for
    // query 110.
    for (const RequestCase& c : cases) {
        // The grid's tag stays 58 in every row and the query index is passed separately, so the
        // request has to follow the argument and not the tag.
        GridRig r(2, 58, c.edition, c.credit, c.broker);
        // Gives the bar the date range of tag 58, from which the rows with 126=20240509 and
        // 127=20240516 are filled; it has to come before the request is built.
        r.model.barView().setShowType(58);
        // Start index 0 asks for the first page. It shows as 1207=P in most rows, and as an empty
        // 1207 with 1287=1 in function 514.
        const auto request = r.model.QueryRequest(c.query, 0);
        const std::string name = std::to_string(c.query) + " broker " + std::to_string(c.broker);
        // The lines below dereference the optional, so a missing request has to end the test here.
        ASSERT_TRUE(request.has_value()) << name;
        EXPECT_EQ(request->function, c.function) << name;
        EXPECT_EQ(RequestsFields(*request), c.fields) << name;
        // Several queries share a function, for example 3204 serves 103, 110, 112 and 114, so the
        // param is what still tells which query was asked.
        EXPECT_EQ(request->param, QString::number(c.query)) << name;
    }
    // No request: 131 and the other indexes without a row; 143 without a
    // chosen bank.
    GridRig r(2, 58);
    for (int q : {131, 19, 2, 151, 999, 143}) EXPECT_FALSE(r.model.QueryRequest(q, 0).has_value()) << q;
    // A later page carries its start index; 514 also the next row.
    GridRig broker18(2, 60, "KIV", false, 18);
    // Field 1287 counts rows from one, so start index 600 becomes 601, just as start 0 gave 1287=1
    // in the table. Field 1207 stays empty in this function.
    EXPECT_EQ(broker18.model.QueryRequest(60, 600)->value(1287), "601");
    EXPECT_EQ(broker18.model.QueryRequest(60, 600)->value(1207), "");
    // Elsewhere the start index itself replaces the "P" of the first page in field 1207.
    EXPECT_EQ(r.model.QueryRequest(58, 1200)->value(1207), "1200");
    // The collateral list asks the direction set for it.
    GridRig collateral(2, 8, "KIV", true);
    // The direction is read while the request is built, so it is set first. Without it the table
    // row of query 111 has 166=0.
    collateral.model.SetHzfx(1);
    EXPECT_EQ(collateral.model.QueryRequest(111, 0)->value(166), "1");
}

// With no bank chosen, QueryRequest has nothing to give for query 143. The send must then neither
// go out as a transfer list nor leave the grid waiting for an answer; requests for the bank links,
// function 908, are allowed.
TEST(QueryGridRequests, TheBankListNeedsAChosenBank) {
    GridRig r(2, 143);
    r.model.startanimate();
    r.model.sendTradeQueryData(143, 1147, 0, 0, 0, 600, 1800000, "");
    // No transfer list goes out; the bank links are asked (again) so that
    // a bank can be chosen.
    for (const auto& sent : r.trade.sent) EXPECT_NE(sent.function, 143);
    for (const auto& sent : r.trade.sent) EXPECT_EQ(sent.function, 908);
    EXPECT_FALSE(r.model.isBusy());
}

// The order of the dates is checked first of all by its own alert, and the length of the range by
// edition and tag. From 20240101 to 20240301 are 60 days (31 + 29) and pass in VOLQ; one day more
// is refused there but passes in KIV. Tag 57 in KIV allows 365 days, and 20230101 to 20240102 is
// 366. Tag 58 in MERF and tag 61 in KIV accept more than four years.
TEST(QueryGridRequests, DateRangeLimitsByEditionAndTag) {
    const struct {
        const char* edition;
        int tag;
        int start, end;
        const char* alert;  // nullptr: sent
    } cases[] = {
        {"VOLQ", 58, 20240101, 20240302, "查询间隔不能大于60天"},
        {"VOLQ", 58, 20240101, 20240301, nullptr},
        {"KIV", 58, 20240101, 20240302, nullptr},
        {"KIV", 57, 20230101, 20240102, "查询间隔不能大于365天"},
        {"MERF", 58, 20200101, 20240302, nullptr},
        {"KIV", 61, 20200101, 20240302, nullptr},
        {"KIV", 61, 20240302, 20240301, "时间设置错误"},
        {"MERF", 58, 20240302, 20240301, "时间设置错误"},
    };
    for (const auto& c : cases) {
        GridRig r(2, c.tag, c.edition);
        // The dates are written straight into the bar's record as yyyymmdd numbers, which is where
        // the click below finds them.
        r.model.barView().saveDate.setNStartDate(c.start);
        r.model.barView().saveDate.setNEndDate(c.end);
        // Button 5 checks the range and sends within the call, so no run() is needed before
        // looking at the result, unlike after refreshpage().
        r.model.getButtonClick(5);
        const std::string name = std::string(c.edition) + " " + std::to_string(c.tag) + " " + std::to_string(c.end);
        if (c.alert) {
            // An assertion, because the next line reads the first alert and would index an empty
            // list without it.
            ASSERT_EQ(r.alerts.shown.size(), 1u) << name;
            EXPECT_EQ(r.alerts.shown[0].text, c.alert) << name;
            // An alert takes the place of the request: a refused range must not reach the server
            // as well.
            EXPECT_TRUE(r.trade.sent.empty()) << name;
        } else {
            EXPECT_TRUE(r.alerts.shown.empty()) << name;
            EXPECT_EQ(r.trade.sent.size(), 1u) << name;
        }
    }
    // The cancel button of the bar does nothing here.
    GridRig r(2, 58);
    r.model.getButtonClick(6);
    EXPECT_TRUE(r.trade.sent.empty());
}

// The steps build on each other in one rig: own account active, another one active, none active,
// then a login. The count of sent requests carries over, so an unchanged count means that the step
// sent nothing.
TEST(QueryGridRequests, TheAccountIsCheckedWhenSending) {
    GridRig r(2, 6);
    r.model.toolbarShowFlag = true;
    // Refreshing marks the grid busy at once but leaves the sending to the event loop, so every
    // refresh in this test needs a run() before its requests can be counted.
    r.model.refreshpage();
    EXPECT_TRUE(r.model.isBusy());
    EXPECT_TRUE(r.trade.sent.empty()) << "the query starts after the current event";
    r.run();
    // The text is function and param, here function 1114 for query 6, which agrees with the first
    // row of the request table.
    EXPECT_EQ(r.sent(), QStringList({"1114/6"}));
    // Another account of the kind is active: nothing goes out.
    r.active = querytest::Customer(false);
    // The grid still holds its first account while another is active. The mismatch stops the
    // request and ends the busy state, but the pointer stays.
    r.model.refreshpage();
    r.run();
    EXPECT_EQ(r.trade.sent.size(), 1u);
    EXPECT_FALSE(r.model.isBusy());
    EXPECT_NE(r.model.m_pclient, nullptr) << "kept until the login reaches the grid";
    // Logged out: the grid and its bar let the account go.
    r.active = nullptr;
    r.model.refreshpage();
    r.run();
    EXPECT_EQ(r.trade.sent.size(), 1u);
    EXPECT_EQ(r.model.m_pclient, nullptr);
    // The bar keeps its own pointer to the account. It has to be cleared together with the grid's,
    // or it would go on referring to an account that has logged out.
    EXPECT_EQ(r.model.barView().m_pclient, nullptr);
    EXPECT_FALSE(r.model.isBusy());
    // A login to another account takes it.
    r.active = querytest::Customer(false);
    // Changing the active account was not enough above; this call makes the grid take it over, and
    // the next refresh sends again.
    r.model.OnUserLogin();
    EXPECT_EQ(r.model.m_pclient, r.active);
    r.model.refreshpage();
    r.run();
    EXPECT_EQ(r.trade.sent.size(), 2u);
}

// Two holdings as an answer text, with each row's cells in the order of the columns. The last
// argument is the total the server reports; it equals the number of rows, so no further page is
// due.
std::string RequestsHoldings() {
    return querytest::AnswerText({{140, "证券代码"},
                                  {141, "证券名称"},
                                  {123, "股东代码"},
                                  {173, "席位代码"},
                                  {201, "可用数量"},
                                  {125, "帐号类别"},
                                  {101, "交易市场"}},
                                 {{"600000", "浦发银行", "A000000001", "18001", "1000", "1", "上海A股"},
                                  {"60000", "短代码", "A000000001", "18001", "5", "1", "上海A股"}},
                                 2);
}

// The hand-over has two stages. The double click stores details of the row in the bar's record and
// asks for a quote, and the notification is posted when that quote arrives in OnHQMmpRecive.
TEST(QueryGridRequests, ADoubleClickHandsTheRowToTheOrderScreens) {
    GridRig r(2, 146);
    r.model.toolbarShowFlag = true;
    r.answer(RequestsHoldings(), 146);
    ASSERT_EQ(r.model.numberOfRows(), 2);
    std::vector<kiv::platform::Notification> posted;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    // Identifies the two registrations below. The centre is shared and outlives this test, while
    // the callback writes to a local vector, so the observer must be removed before the test ends.
    QObject observer;
    // Both names are watched so that the check further down can tell which of the two the grid
    // chose.
    for (const char* name : {kiv::notifications::NOTIFY_ZQDM_CHANGE, kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE})
        centre.addObserver(&observer, QString::fromLatin1(name),
                           [&](const kiv::platform::Notification& n) { posted.push_back(n); });
    r.model.doubleClick(0);
    ASSERT_EQ(r.quotes.asked.size(), 1u);
    EXPECT_EQ(r.quotes.asked[0].setcode, -1) << "the market is not given";
    EXPECT_EQ(r.quotes.asked[0].code, "600000");
    EXPECT_EQ(r.quotes.asked[0].levels, 0);
    // The seat code, field 173 of the clicked row, is now in the bar's record, from where the
    // hand-over takes it.
    EXPECT_EQ(r.model.barView().saveDate.xwdm(), "18001");
    // Seven entries make a complete quote; the refused dictionary below has just the first two.
    const QVariantMap quote{{"SETCODE", 1}, {"ZQCODE", "600000"}, {"ZQNAME", "浦发银行"}, {"a", 1}, {"b", 2}, {"c", 3},
                            {"d", 4}};
    EXPECT_TRUE(r.model.OnHQMmpRecive(quote));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE) << "the holdings list";
    const QVariantMap handed = posted[0].object.toMap();
    EXPECT_EQ(handed.value("ZQNAME").toString(), "浦发银行");
    EXPECT_EQ(handed.value("hosttype").toString(), "0");
    // The receiver gets an untyped pointer, so the exact type behind it matters. The model is cast
    // to WtTradeDelegate first, because with several base classes that address can differ from the
    // model's own. Whoever unpacks it has to cast back to the same type.
    EXPECT_EQ(handed.value("userinfo").value<void*>(), static_cast<void*>(static_cast<WtTradeDelegate*>(&r.model)));
    // Checked before the value is read, since QVariant gives a default-constructed record when it
    // cannot convert.
    ASSERT_TRUE(handed.value("saveDate").canConvert<DateSave>());
    // The record handed over is a copy: a later double click leaves it.
    r.model.barView().saveDate.setXwdm("99999");
    EXPECT_EQ(handed.value("saveDate").value<DateSave>().xwdm(), "18001");

    // A quote that is no six-character code of market 0 or 1, or a short
    // dictionary, posts nothing.
    QVariantMap five = quote;
    // Each refused quote starts from the good one with a single entry changed, so the refusal can
    // be put down to that entry.
    five["ZQCODE"] = "60000";
    EXPECT_FALSE(r.model.OnHQMmpRecive(five));
    QVariantMap hk = quote;
    hk["SETCODE"] = 31;
    EXPECT_FALSE(r.model.OnHQMmpRecive(hk));
    EXPECT_FALSE(r.model.OnHQMmpRecive({{"SETCODE", 1}, {"ZQCODE", "600000"}}));
    EXPECT_EQ(posted.size(), 1u);

    // A header click followed by the table's click: the click is ignored
    // once.
    r.model.didClickTableColumn(0);
    r.model.doubleClick(0);
    EXPECT_EQ(r.quotes.asked.size(), 1u);
    EXPECT_FALSE(r.model.m_bclickcolflag);
    r.model.doubleClick(0);
    EXPECT_EQ(r.quotes.asked.size(), 2u);
    centre.removeObserver(&observer);

    // A tag whose rows are not handed over.
    GridRig deals(2, 58);
    deals.answer(RequestsHoldings(), 58);
    // The answer is the same as for tag 146 above, so it is the tag, not the content of the row,
    // that stops the quote.
    deals.model.doubleClick(0);
    EXPECT_TRUE(deals.quotes.asked.empty());
}

// The category comes from the market name: "上海A股" and plain "上海" give "1". Shenzhen, an unknown
// market and a missing market column all give "0". In the last case the answer's own category "7"
// has no effect.
TEST(QueryGridRequests, TheCollateralRowNamesItsAccountCategory) {
    const struct {
        std::vector<webtest::Column> columns;
        std::vector<std::string> row;
        const char* zhlb;
    } cases[] = {
        {{{140, "证券代码"}, {101, "交易市场"}, {123, "股东代码"}}, {"600000", "上海A股", "A1"}, "1"},
        {{{140, "证券代码"}, {101, "交易市场"}, {123, "股东代码"}}, {"000001", "深圳A股", "01"}, "0"},
        {{{140, "证券代码"}, {101, "交易市场"}}, {"000001", "其他", "01"}, "0"},
        {{{140, "证券代码"}}, {"600000"}, "0"},
        // The account category is one of the answer's hidden fields: the
        // market name decides.
        {{{140, "证券代码"}, {125, "帐号类别"}, {101, "交易市场"}}, {"600000", "7", "上海"}, "1"},
    };
    for (const auto& c : cases) {
        GridRig r(2, 111, "KIV", true);
        r.answer(querytest::AnswerText(c.columns, {c.row}, 1), 111);
        // The category is written to the bar's record by the double click, so it can be read
        // directly afterwards, with no quote needed.
        r.model.doubleClick(0);
        EXPECT_EQ(r.model.barView().saveDate.DBPHZ_zhlb(), c.zhlb) << c.row[0];
    }
}

}  // namespace
