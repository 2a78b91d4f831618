// Page trading calls: the request written from the page's objects, the
// trading password, and the answer tables handed back through form B.
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "web/bridge/WebPageJson.h"
#include "web/bridge/bridge_fixture.h"
#include "feature/ixmixdata.h"
#include "trade/core/TradeOutcome.h"
#include "web/parse/parse_fixture.h"

namespace {

using kiv::web::PageTrust;
using webbridgetest::Bridge;

// Function 202 is on both lists, so it may be called but needs the confirmation sheet. 1114 and
// 1122 are sent without one. Option functions are listed by name, not by number.
kiv::web::WebBridgeAllowList Allow() {
    kiv::web::WebBridgeAllowList allow;
    allow.tradeFunctions = {1114, 1122, 202};
    allow.confirmFunctions = {202};
    allow.optionFunctions = {QStringLiteral("kivqq_query")};
    return allow;
}

// Builds the trading URL with callback id 9. The arguments are percent-encoded so that JSON cannot
// break the ";;" split, and the last field is written encoded so a test can see it arrive decoded,
// as "q/1".
QString TradeUrl(int funcId, const QString& args, const QString& formId = QStringLiteral("frm")) {
    return QStringLiteral("js-frame:Get_Ret;;9;;") + formId + QStringLiteral(";;") + QString::number(funcId) +
           QStringLiteral(";;") + QString::fromLatin1(QUrl::toPercentEncoding(args)) +
           QStringLiteral(";;onTrade;;q%2F1");
}

TEST(WebBridgeTrade, ValuesBecomeFieldTexts) {
    struct Row {
        const char* json;
        const char* text;
    };
    // Booleans become 1 and 0, and null becomes an empty text. The long integer lies above 2^53,
    // so writing it by way of a double would change its last digit to 8.
    const Row rows[] = {
        {R"({"v":true})", "1"},          {R"({"v":false})", "0"},
        {R"({"v":null})", ""},           {R"({"v":12345678901234567})", "12345678901234567"},
        {R"({"v":1.5})", "1.5"},         {R"({"v":-7})", "-7"},
        {R"({"v":"600000"})", "600000"},
    };
    for (const Row& row : rows) {
        const QJsonObject object = QJsonDocument::fromJson(row.json).object();
        EXPECT_EQ(kiv::web::FieldTextOf(object.value("v")), row.text) << row.json;
    }
    // A nested object is written on one line and reads back the same.
    const QJsonObject nested = QJsonDocument::fromJson(R"({"v":{"a":[1,{"b":"c"}]}})").object();
    // Only the absence of line feeds and the parsed content are checked, so spacing inside the
    // line is left open.
    const QString text = kiv::web::FieldTextOf(nested.value("v"));
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(text.toUtf8()).object(), nested.value("v").toObject());
}

TEST(WebBridgeTrade, RequestFieldsFollowThePageObjects) {
    Bridge bridge(Allow());
    bridge.help.setPageid(QStringLiteral("P77"));
    // A key may be written "F1213" or just "130"; both name a numbered field, and 130 goes out as
    // F130. The number 5 and the value true also pass through the field text rules.
    EXPECT_FALSE(bridge.help.urlCall(
        TradeUrl(1114, R"([{"F1213":"600000"},{"130":5},{"f12":"lower"},{"x9":"word"},{"F140":true}])"),
        PageTrust::Local));
    ASSERT_EQ(bridge.session.calls.size(), 1u);
    const webbridgetest::SentCall& call = bridge.session.calls[0];
    EXPECT_EQ(call.kind, "5X");
    EXPECT_EQ(call.name, "1114");
    EXPECT_EQ(call.type, 7) << "the account's session";
    // The account's own fields come first. The page id follows as F362, and then the page's fields
    // in the order the page gave them.
    EXPECT_TRUE(call.data.startsWith("F120=880001&")) << call.data.toStdString();
    EXPECT_TRUE(call.data.contains("F362=P77&F1213=600000&F130=5")) << call.data.toStdString();
    EXPECT_TRUE(call.data.contains("F140=1")) << call.data.toStdString();
    // Keys that are no number name field 0, which no request holds.
    EXPECT_FALSE(call.data.contains("lower") || call.data.contains("word")) << call.data.toStdString();

    // These values come back with the answer and tell the handler which page function to call and
    // with which ids.
    const webinfo info = call.callBack.Param.value<webinfo>();
    EXPECT_EQ(info.ncallbackid, 9);
    EXPECT_EQ(info.nfuncid, 1114);
    EXPECT_EQ(info.strcallbackfunc, "onTrade");
    EXPECT_EQ(info.strfmid, "frm");
    EXPECT_EQ(info.strfuncids, "q/1");
}

TEST(WebBridgeTrade, IdentityFieldsOfThePageAreDropped) {
    Bridge bridge(Allow());
    // The identity fields are written both with and without the F, since dropping only one
    // spelling would let the other through.
    bridge.help.urlCall(TradeUrl(1114, R"([{"F120":"other"},{"121":"z"},{"F134":"p"},{"1292":"m"},{"F1235":"n"},)"
                                       R"({"F1213":"600000"}])"),
                        PageTrust::Local);
    ASSERT_EQ(bridge.session.calls.size(), 1u);
    const QString& data = bridge.session.calls[0].data;
    EXPECT_FALSE(data.contains("other"));
    // The page's F120 gives way to the account's value, while these four must not appear in the
    // request at all.
    for (const char* field : {"F121=", "F134=", "F1292=", "F1235="}) EXPECT_FALSE(data.contains(field)) << field;
    EXPECT_TRUE(data.contains("F120=880001")) << "the account's own value stays";
    EXPECT_TRUE(data.contains("F1213=600000"));
}

TEST(WebBridgeTrade, PasswordOnlyForALocalPageThatAsksForItWhole) {
    struct Row {
        const char* name;
        PageTrust trust;
        bool confirmFlag;
        std::optional<QString> stored;
        const char* value;
        const char* expected;
    };
    // The stored password replaces the value only when four things hold: the page is local, the
    // confirmation flag is set, a password is stored, and the whole value is "passwordstr". If one
    // fails, the request still goes out with the page's value unchanged.
    const Row rows[] = {
        {"local, confirmed, stored", PageTrust::Local, true, QStringLiteral("s3cret"), "passwordstr", "F201=s3cret"},
        {"no confirmation asked", PageTrust::Local, false, QStringLiteral("s3cret"), "passwordstr", "F201=passwordstr"},
        {"nothing stored", PageTrust::Local, true, std::nullopt, "passwordstr", "F201=passwordstr"},
        {"inside a longer value", PageTrust::Local, true, QStringLiteral("s3cret"), "xpasswordstrx",
         "F201=xpasswordstrx"},
        {"remote allow-listed page", PageTrust::AllowListed, true, QStringLiteral("s3cret"), "passwordstr",
         "F201=passwordstr"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bridge bridge(Allow());
        bridge.trade.client->setIsPopJYMMYZ(row.confirmFlag);
        bridge.session.password = row.stored;
        bridge.help.urlCall(TradeUrl(1114, QStringLiteral(R"([{"F201":"%1"}])").arg(row.value)), row.trust);
        ASSERT_EQ(bridge.session.calls.size(), 1u);
        EXPECT_TRUE(bridge.session.calls[0].data.contains(row.expected)) << bridge.session.calls[0].data.toStdString();
        if (QString(row.expected).contains("s3cret")) {
            // The password is looked up under the account's key, and just once for the one field
            // that asks for it.
            EXPECT_EQ(bridge.session.passwordKeys, QStringList{"key7"});
        }
        // For a remote page the trust check must come before the lookup: the store is not even
        // asked.
        if (row.trust != PageTrust::Local) {
            EXPECT_TRUE(bridge.session.passwordKeys.isEmpty());
        }
    }
}

TEST(WebBridgeTrade, OptionCallWritesNamesAndUsesTheFirmsShortName) {
    Bridge bridge(Allow());
    // The page's host type and the active one are set together. When only the active one differs,
    // as in NoAccountSendsNothing, there is no account to send for.
    bridge.help.setHostType(4);
    bridge.trade.activeHostType = 4;
    // TradeUrl takes a number only, so the function name is put in by replacing the ";;0;;" field
    // afterwards.
    EXPECT_FALSE(bridge.help.urlCall(
        TradeUrl(0, R"([{"code":"10000001"},{"":"skipped"},{"amount":3}])").replace(";;0;;", ";;kivqq_query;;"),
        PageTrust::Local));
    ASSERT_EQ(bridge.session.calls.size(), 1u);
    const webbridgetest::SentCall& call = bridge.session.calls[0];
    EXPECT_EQ(call.kind, "TQL");
    // The page writes the general prefix kivqq and the request carries the firm's short name in
    // its place: kivqq_query is sent as demo_query.
    EXPECT_EQ(call.name, "demo_query");
    EXPECT_EQ(call.type, 7);
    IXCommon sent;
    // The request is read back through the data set instead of being compared as text, so the test
    // does not depend on its exact layout. The entry with the empty key between the two others
    // must not disturb either of them.
    ASSERT_TRUE(sent.ReadInitIXStr("0", call.data.toStdString()));
    sent.MoveToFirst();
    EXPECT_EQ(sent.GetItemValue_st("code", false, kIXEncodingUTF8), "10000001");
    EXPECT_EQ(sent.GetItemValue_st("amount", false, kIXEncodingUTF8), "3");
    // A function called by name has no number, so the callback parameter holds 0.
    EXPECT_EQ(call.callBack.Param.value<webinfo>().nfuncid, 0);
}

TEST(WebBridgeTrade, TheSheetShowsTheFieldsSentAndAFieldNamedTwiceIsRefused) {
    struct Row {
        const char* name;
        const char* args;
        bool sent;
    };
    // "140" and "F140" count as the same field, whether they stand in one object or in two. If
    // duplicates were let through, the sheet could show 100 shares while the request carried
    // 100000.
    const Row rows[] = {
        {"one of each", R"([{"F140":"600000"},{"F145":"10.50"},{"F144":"100"}])", true},
        {"140 and F140", R"([{"F140":"600000"},{"F145":"10.50"},{"F144":"100"},{"140":"000001"}])", false},
        {"F144 twice in two objects", R"([{"F140":"600000"},{"F144":"100"},{"F144":"100000"}])", false},
        {"F145 and 145 in one object", R"([{"F140":"600000","F145":"10.50","145":"1.00","F144":"100"}])", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bridge bridge(Allow());
        std::vector<WebTradeConfirmation> shown;
        // The sheet is answered yes inside the callback itself, so the order has already been sent
        // when urlCall returns and the checks below need no waiting.
        bridge.help.setConfirm([&](const WebTradeConfirmation& sheet, std::function<void(bool)> done) {
            shown.push_back(sheet);
            done(true);
        });
        bridge.help.urlCall(TradeUrl(202, QString::fromLatin1(row.args)), PageTrust::Local);
        ASSERT_EQ(bridge.session.calls.size(), row.sent ? 1u : 0u);
        if (!row.sent) {
            EXPECT_TRUE(shown.empty()) << "no sheet for a request that cannot be shown as sent";
            // A refused order still produces one script, so the page is not left waiting for an
            // answer.
            ASSERT_EQ(bridge.scripts.size(), 1) << "the page hears of it";
            EXPECT_TRUE(bridge.scripts[0].contains(QStringLiteral("请求中的字段重复,未发送")));
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        const QString& sent = bridge.session.calls[0].data;
        // The sheet's code, price and quantity are looked up in the request text itself, so what
        // the user confirmed is compared with what was really sent.
        EXPECT_TRUE(sent.contains("F140=" + shown[0].code)) << sent.toStdString();
        EXPECT_TRUE(sent.contains("F145=" + shown[0].price)) << sent.toStdString();
        EXPECT_TRUE(sent.contains("F144=" + shown[0].quantity)) << sent.toStdString();
    }
}

TEST(WebBridgeTrade, AnOrdersLostAnswerIsOfUnknownOutcomeAndOneNotSentIsToldAtOnce) {
    struct Row {
        const char* name;
        QVariantMap answer;
        const char* text;
    };
    // After a time-out the order may have reached the firm, so the page is told to check the day's
    // orders and not that it failed. The reconnect refusal is known not to have been sent. The
    // firm's own error is a definite answer and keeps its text.
    const Row rows[] = {
        {"the session's time-out",
         {{"ERR_CODE", 10001}, {"ERR_TYPE", 7}, {"ERR_INFO", "作业超时"}},
         "委托结果未知,请到当日委托中查询确认"},
        {"refused while reconnecting",
         {{"ERR_CODE", 20000}, {"ERR_TYPE", 100}, {"ERR_INFO", "系统重连中,请稍后!"}},
         "交易连接已断开,委托未发送"},
        {"the firm's error answer", {{"ERR_CODE", -5}, {"ERR_TYPE", 4}, {"ERR_INFO", "可用资金不足"}}, "可用资金不足"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bridge bridge(Allow());
        bridge.help.setConfirm([](const WebTradeConfirmation&, std::function<void(bool)> done) { done(true); });
        bridge.help.urlCall(TradeUrl(202, R"([{"F140":"600000"},{"F144":"100"}])"), PageTrust::Local);
        ASSERT_EQ(bridge.session.calls.size(), 1u);
        bridge.session.calls[0].Answer(row.answer);
        ASSERT_EQ(bridge.scripts.size(), 1);
        EXPECT_TRUE(bridge.scripts[0].contains(QString::fromUtf8(row.text))) << bridge.scripts[0].toStdString();
        // The session's own text must be part of the message except when the order was not sent,
        // where the fixed sentence may stand alone.
        EXPECT_TRUE(bridge.scripts[0].contains(row.answer.value("ERR_INFO").toString()) ||
                    TradeOutcomeOf(row.answer) == TradeOutcome::NotSent)
            << "the session's reason goes with it: " << bridge.scripts[0].toStdString();
    }
    // No account to send it for: said at once.
    Bridge none(Allow());
    // Changing only the active host type leaves the page without a matching account, so the order
    // stops before any request is made.
    none.trade.activeHostType = 1;
    none.help.setConfirm([](const WebTradeConfirmation&, std::function<void(bool)> done) { done(true); });
    none.help.urlCall(TradeUrl(202, R"([{"F140":"600000"}])"), PageTrust::Local);
    EXPECT_TRUE(none.session.calls.empty());
    ASSERT_EQ(none.scripts.size(), 1);
    EXPECT_TRUE(none.scripts[0].contains(QStringLiteral("交易连接已断开,委托未发送"))) << none.scripts[0].toStdString();
}

TEST(WebBridgeTrade, NoAccountSendsNothing) {
    Bridge bridge(Allow());
    bridge.trade.activeHostType = 1;
    bridge.help.urlCall(TradeUrl(1114, "[]"), PageTrust::Local);
    EXPECT_TRUE(bridge.session.calls.empty());
}

// Parses the answer text so that tables are compared by value and spacing does not matter. Text
// that is no JSON array gives an empty array, which is why the failure message prints the raw
// text.
QJsonArray Table(const QVariantMap& answer, int funcId = 1114) {
    return QJsonDocument::fromJson(KivWebViewHelp::GetWebAnsAsString(answer, funcId).toUtf8()).array();
}

TEST(WebBridgeTrade, AnswerTables) {
    // The table holds a head of code, text, record count and two empty cells, then the field
    // names, then one description per field, and then one array for each record. An error keeps
    // the first three parts but leaves the second and third empty.
    const std::vector<webtest::Column> twoFields{{140, "证券代码"}, {141, "证券名称"}};
    struct Row {
        const char* name;
        QVariantMap answer;
        const char* expected;
    };
    std::string refused = webtest::AnswerText(twoFields, {}, 0);
    // Overwrites the start of a well-formed answer with code 5 and a text. The two must come back
    // as the first two cells of the head.
    refused.replace(0, 4, "5|0|资金不足|");
    // In the line break row the value holds a backslash and an n as two characters, and they
    // become <br>. In the last row two backslashes stand before the n: they are read as one
    // backslash, and the n stays a letter. Replacing every backslash and n without reading from
    // the left would break that path.
    const Row rows[] = {
        {"two fields, no records", webtest::Answer(webtest::AnswerText(twoFields, {}, 0)),
         R"([["0","","0","",""],["F140","F141"],[["1114","F140","证券代码","0","","0","0",""],)"
         R"(["1114","F141","证券名称","0","","0","0",""]]])"},
        {"an error answer", {{"ERR_CODE", -2}, {"ERR_INFO", "连接断开"}}, R"([["-2","连接断开","0","",""],[],[]])"},
        {"a refusal", webtest::Answer(refused), R"([["5","资金不足","0","",""],[],[]])"},
        {"a line break", webtest::Answer(webtest::AnswerText(twoFields, {{"600000", R"(a\nb)"}}, 1)),
         R"([["0","","1","",""],["F140","F141"],[["1114","F140","证券代码","0","","0","0",""],)"
         R"(["1114","F141","证券名称","0","","0","0",""]],["600000","a<br>b"]])"},
        {"a backslash and n", webtest::Answer(webtest::AnswerText(twoFields, {{"600000", R"(C:\\new)"}}, 1)),
         R"([["0","","1","",""],["F140","F141"],[["1114","F140","证券代码","0","","0","0",""],)"
         R"(["1114","F141","证券名称","0","","0","0",""]],["600000","C:\\new"]])"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Table(row.answer), QJsonDocument::fromJson(row.expected).array())
            << KivWebViewHelp::GetWebAnsAsString(row.answer, 1114).toStdString();
    }
}

TEST(WebBridgeTrade, OptionAnswerTableReadsUtf8Keys) {
    ixtest::AnswerSpec spec;
    spec.fields = {{ixtest::Info(140, "code", 1, 0, 8, 0, 0), "stock_code"},
                   {ixtest::Info(141, "name", 1, 0, 16, 0, 0), "stock_name"}};
    spec.rows = {{"10000001", "认购期权"}};
    spec.total = 1;
    // The built text can end in zero bytes. They are removed before the conversion, because
    // QString::fromStdString would keep them as characters.
    std::string body = ixtest::AnswerText(spec);
    while (!body.empty() && body.back() == '\0') body.pop_back();
    const QJsonArray table =
        QJsonDocument::fromJson(
            KivWebViewHelp::GetQQWebAnsAsString({{"ERR_CODE", 0}, {"KEY_DATA", QString::fromStdString(body)}}).toUtf8())
            .array();
    // Index 3, the first record, is read below, so a shorter table must stop the test here.
    ASSERT_GE(table.size(), 4) << QJsonDocument(table).toJson().toStdString();
    EXPECT_EQ(table[0].toArray().at(0), "0");
    // Option answers name their fields by key, not as F140 and F141, and each description has
    // seven cells where the numbered answers have eight.
    EXPECT_EQ(table[1].toArray(), (QJsonArray{"stock_code", "stock_name"}));
    EXPECT_EQ(table[2].toArray().at(0).toArray().size(), 7);
    EXPECT_EQ(table[3].toArray(), (QJsonArray{"10000001", "认购期权"}));
}

TEST(WebBridgeTrade, AnswerReachesThePageThroughFormB) {
    Bridge bridge(Allow());
    // The _UrlEncode ending makes the table arrive as one escaped text argument instead of as a
    // script value.
    bridge.help.urlCall(TradeUrl(1114, "[]", QStringLiteral("frm_UrlEncode")), PageTrust::Local);
    ASSERT_EQ(bridge.session.calls.size(), 1u);
    bridge.session.calls[0].Answer({{"ERR_CODE", -2}, {"ERR_INFO", "断开 a"}});
    ASSERT_EQ(bridge.scripts.size(), 1);
    // The second argument joins the URL's last field, decoded, with the function number. The
    // escaped table still shows the document writer's indentation as runs of %20 with the line
    // feeds gone, so a change of spacing in the writer breaks this comparison.
    EXPECT_EQ(
        bridge.scripts[0],
        R"(onTrade("frm_UrlEncode","q/1:1114","-2",")"
        R"(%5B%20%20%20%20%5B%20%20%20%20%20%20%20%20%22-2%22,%20%20%20%20%20%20%20%20%22%E6%96%AD%E5%BC%80%20a%22,)"
        R"(%20%20%20%20%20%20%20%20%220%22,%20%20%20%20%20%20%20%20%22%22,%20%20%20%20%20%20%20%20%22%22)"
        R"(%20%20%20%20%5D,%20%20%20%20%5B%20%20%20%20%5D,%20%20%20%20%5B%20%20%20%20%5D%5D"))");
}

TEST(WebBridgeTrade, UnlistedFunctionGetsNothing) {
    Bridge bridge(Allow());
    // An unlisted function is dropped without a word to the page, unlike an order refused for a
    // repeated field, which gets a message.
    EXPECT_FALSE(bridge.help.urlCall(TradeUrl(9999, "[]"), PageTrust::Local));
    EXPECT_TRUE(bridge.session.calls.empty());
    EXPECT_TRUE(bridge.scripts.isEmpty());
}

}  // namespace

namespace {

// A large query answer keeps every row and every value in place; one the
// data set cannot hold (over its 1 MB) is an error, not an empty success.
TEST(WebBridgeTrade, LargeAnswers) {
    // 5000 rows of 30 columns make 150000 cells. Their digits alone come to 727,780 characters,
    // which stays below the 1 MB limit.
    constexpr int kRows = 5000;
    std::vector<webtest::Column> columns;
    for (int f = 0; f < 30; ++f) columns.push_back({100 + f, "c" + std::to_string(f)});
    std::vector<std::vector<std::string>> rows(kRows);
    for (int r = 0; r < kRows; ++r) {
        // Each value follows from its row and column, so a shifted or lost cell shows up as a
        // wrong number.
        for (int f = 0; f < 30; ++f) rows[r].push_back(std::to_string((r * 30 + f) % 100000));
    }
    const QJsonArray table = Table(webtest::Answer(webtest::AnswerText(columns, rows, kRows)));
    ASSERT_EQ(table.size(), 3 + kRows);
    EXPECT_EQ(table[0].toArray().at(2), QString::number(kRows));
    // The records start at index 3, so the last one is at 5002. Its last cell is (4999 * 30 + 29)
    // % 100000 = 49999.
    EXPECT_EQ(table[3 + kRows - 1].toArray().at(29), QString::number(((kRows - 1) * 30 + 29) % 100000));

    // Eight more characters in each of the 150000 cells add 1,200,000, which takes the same table
    // over the limit without changing its shape.
    for (auto& row : rows) {
        for (std::string& cell : row) cell += "_padding";
    }
    const QJsonArray tooLarge = Table(webtest::Answer(webtest::AnswerText(columns, rows, kRows)));
    // Only the three fixed parts remain, with code -1 and a reason in the head. No part of the
    // rows may be handed over as if it were the whole answer.
    ASSERT_EQ(tooLarge.size(), 3);
    EXPECT_EQ(tooLarge[0].toArray().at(0), "-1");
    EXPECT_FALSE(tooLarge[0].toArray().at(1).toString().isEmpty());
}

}  // namespace

namespace {

// The table writer lays the table out exactly as the document writer does
// with its line feeds removed, escapes included.
TEST(WebBridgeTrade, TableTextMatchesTheDocumentWriter) {
    // The same content goes through both writers and is compared as text, not as parsed JSON, so a
    // difference in spacing or in the form of an escape fails too.
    const QStringList head{"0", "", "2", "", ""};
    const QStringList fields{"F140", "F141"};
    const std::vector<QStringList> descriptions{{"1114", "F140", "代码", "0", "", "0", "1", ""}};
    // The cells cover the quote, the backslash, the short escapes such as tab and form feed, and
    // both ends of the control range, 1 and 0x1F. The second row holds a slash, U+2028 and a
    // Chinese character, which both writers must treat alike.
    const std::vector<QStringList> rows{{"a\"b\\c", QString("t\tn\nr\rb\bf\f") + QChar(1) + QChar(0x1F)},
                                        {"</script>", QString(QChar(0x2028)) + "中"}};
    QJsonArray table{QJsonArray::fromStringList(head), QJsonArray::fromStringList(fields)};
    // The descriptions are gathered in an array of their own and appended as one element, while
    // the rows are appended one by one to the table itself. Nesting the rows too would give a
    // different layout.
    QJsonArray described;
    for (const QStringList& d : descriptions) described << QJsonArray::fromStringList(d);
    table << described;
    for (const QStringList& row : rows) table << QJsonArray::fromStringList(row);
    EXPECT_EQ(kiv::web::OneLineTable(head, fields, descriptions, rows).toStdString(),
              kiv::web::OneLineJson(table).toStdString());
    // With nothing but a head, the fields and the descriptions must still be written as empty
    // arrays, because the table keeps its first three parts even for an error.
    EXPECT_EQ(kiv::web::OneLineTable({"-1", "x", "0", "", ""}, {}, {}, {}).toStdString(),
              kiv::web::OneLineJson(QJsonArray{QJsonArray{"-1", "x", "0", "", ""}, QJsonArray(), QJsonArray()})
                  .toStdString());
}

}  // namespace
