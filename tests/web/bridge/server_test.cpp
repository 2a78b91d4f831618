// Page server calls: TQL calls by name, the new-issue counts and the block
// information of the current security.
#include <gtest/gtest.h>

#include <QtEndian>

#include "ui/platform/Base64.h"
#include "web/bridge/WebAnswerScript.h"
#include "web/bridge/WebUrlText.h"
#include "web/bridge/bridge_fixture.h"

namespace {

using kiv::web::PageTrust;
using webbridgetest::Bridge;

// Fields are split at ";;", so the arguments are percent-encoded to keep a semicolon in the JSON
// from ending the field early. The form id is inserted as it is.
QString TqlUrl(const QString& args, const QString& formId = QStringLiteral("frm")) {
    return QStringLiteral("kiv-frame:CallTQL;;") + formId + QStringLiteral(";;CMS.1040;;") +
           QString::fromLatin1(QUrl::toPercentEncoding(args)) + QStringLiteral(";;onTql");
}

TEST(WebBridgeServer, SessionTypesAndOptions) {
    struct Row {
        const char* args;
        bool sent;
        int type;
        const char* option;
    };
    // Only FWSession gives type 6. A missing or unknown session type falls back to 0, the same as
    // HQSession, while JYSession is refused. TQLParam must be a string, sent unchanged, or an
    // object, sent as compact JSON; a number, a boolean or no value sends nothing.
    const Row rows[] = {
        {R"({"SessionType":"HQSession","TQLParam":"a=1"})", true, 0, "a=1"},
        {R"({"TQLParam":"a=1"})", true, 0, "a=1"},
        {R"({"SessionType":"Other","TQLParam":"a=1"})", true, 0, "a=1"},
        {R"({"SessionType":"FWSession","TQLParam":{"code":"600000","n":[1,2]}})", true, 6,
         R"({"code":"600000","n":[1,2]})"},
        {R"({"SessionType":"JYSession","TQLParam":"a=1"})", false, 0, ""},
        {R"({"SessionType":"HQSession"})", false, 0, ""},
        {R"({"TQLParam":5})", false, 0, ""},
        {R"({"TQLParam":true})", false, 0, ""},
        {"not json", false, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        Bridge bridge;
        // The return value is false whether or not a request went out, so only the recorded calls
        // tell the two cases apart.
        EXPECT_FALSE(bridge.help.urlCall(TqlUrl(QString::fromUtf8(row.args)), PageTrust::Local));
        // This has to be an ASSERT, because calls[0] is read below and does not exist if nothing
        // was sent.
        ASSERT_EQ(bridge.session.calls.size(), row.sent ? 1u : 0u);
        if (!row.sent) continue;
        const webbridgetest::SentCall& call = bridge.session.calls[0];
        EXPECT_EQ(call.kind, "TQLGBK");
        EXPECT_EQ(call.name, "CMS.1040");
        EXPECT_EQ(call.type, row.type);
        EXPECT_EQ(call.data, QString::fromUtf8(row.option));
        // The form id, function id and callback name travel with the request in its callback
        // parameter. The answer handler builds the page script from them.
        const DSWebParam param = call.callBack.Param.value<DSWebParam>();
        EXPECT_EQ(param.formId, "frm");
        EXPECT_EQ(param.funcId, "CMS.1040");
        EXPECT_EQ(param.callBackFun, "onTql");
    }
}

TEST(WebBridgeServer, TqlAnswerReplacementsAndEncodings) {
    // The pair covers each replacement: "\r\n" gives one break, not two, a lone "\n" gives one as
    // well, an apostrophe becomes an entity, a tab becomes two non-breaking spaces, and TapEvent
    // becomes click.
    const QString raw = QStringLiteral("a\r\nb\nit's\tTapEvent");
    const QString replaced = QStringLiteral("a<br>b<br>it&apos;s&nbsp;&nbsp;click");
    struct Row {
        const char* formId;
        QString text;
    };
    // The ending of the form id picks the encoding, which is applied after the replacements. With
    // both endings the text is URL-escaped first and the result is then put into Base64; the other
    // order would give a different text.
    const Row rows[] = {
        {"frm", replaced},
        {"frm_UrlEncode", kiv::web::UrlEscaped(replaced)},
        {"frm_Base64", kiv::platform::base64Text(replaced.toUtf8())},
        {"frm_UrlEncode_Base64", kiv::platform::base64Text(kiv::web::UrlEscaped(replaced).toUtf8())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.formId);
        Bridge bridge;
        bridge.help.urlCall(TqlUrl(R"({"TQLParam":"x"})", QString::fromLatin1(row.formId)), PageTrust::Local);
        ASSERT_EQ(bridge.session.calls.size(), 1u);
        bridge.session.calls[0].Answer({{"ERR_CODE", 0}, {"KEY_DATA", raw}});
        ASSERT_EQ(bridge.scripts.size(), 1);
        // The form id goes back to the page with its encoding suffix still on it.
        EXPECT_EQ(bridge.scripts[0], *kiv::web::AnswerScriptA("onTql", row.formId, "CMS.1040", 0, row.text));
    }
    // An error carries its code and its text unchanged.
    Bridge bridge;
    // The form id asks for Base64, yet the expected text keeps its apostrophe and line feed and is
    // not encoded. Replacements and encodings apply to successful answers only.
    bridge.help.urlCall(TqlUrl(R"({"TQLParam":"x"})", "frm_Base64"), PageTrust::Local);
    bridge.session.calls[0].Answer({{"ERR_CODE", -5}, {"ERR_INFO", "it's\nbad"}});
    EXPECT_EQ(bridge.scripts.value(0), *kiv::web::AnswerScriptA("onTql", "frm_Base64", "CMS.1040", -5, "it's\nbad"));
}

TEST(WebBridgeServer, NewIssueCounts) {
    struct Row {
        const char* args;
        bool sent;
        const char* target;
    };
    // OpenParam must be present, but its Target may be missing: the request then goes out with an
    // empty GetGG.
    const Row rows[] = {
        {R"({"OpenParam":{"Target":"SH"}})", true, "SH"},
        {R"({"OpenParam":{}})", true, ""},
        {R"({"Other":1})", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        Bridge bridge;
        bridge.help.urlCall(QStringLiteral("kiv-frame:WebCall;;fx;;kivXgslReq;;") +
                                QUrl::toPercentEncoding(QString::fromUtf8(row.args)) + QStringLiteral(";;onXg"),
                            PageTrust::Local);
        ASSERT_EQ(bridge.session.calls.size(), row.sent ? 1u : 0u);
        if (!row.sent) continue;
        EXPECT_EQ(bridge.session.calls[0].request, (QVariantMap{{"GetGG", row.target}}));
        EXPECT_EQ(bridge.session.calls[0].type, 0);
        bridge.session.calls[0].Answer(
            {{"ERR_CODE", 0}, {"KEY_DATA", QVariantMap{{"SGSL", 2}, {"XGSL", 3}, {"ZQSL", 0}}}});
        ASSERT_EQ(bridge.scripts.size(), 1);
        // The prefix ends with the opening quote of the fourth argument. Taking the rest from one
        // character earlier keeps that quote, and the chop removes the closing parenthesis, which
        // leaves a complete string literal.
        const QString prefix = QStringLiteral(R"(onXg("fx","kivXgslReq","0",")");
        ASSERT_TRUE(bridge.scripts[0].startsWith(prefix));
        QString text = bridge.scripts[0].mid(prefix.size() - 1);
        text.chop(1);
        // The literal is wrapped in brackets because a JSON document needs an array or object at
        // the top. The first parse undoes the script's escaping, the second reads the counts, and
        // comparing objects leaves the key order free.
        const QJsonObject counts =
            QJsonDocument::fromJson(QJsonDocument::fromJson(("[" + text + "]").toUtf8()).array()[0].toString().toUtf8())
                .object();
        EXPECT_EQ(counts, (QJsonObject{{"SGSL", 2}, {"XGSL", 3}, {"ZQSL", 0}}));
    }
}

TEST(WebBridgeServer, BlockInformationRequest) {
    // The inputs overrun or fill their fields on purpose. The first text has 25 letters for 22
    // bytes and loses W, X and Y; the second has exactly 20 characters for its 20 bytes.
    const QByteArray request = KivWebViewHelp::BlockInfoRequest(1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"),
                                                                QStringLiteral("B2345678901234567890"));
    ASSERT_EQ(request.size(), 49);
    // The request starts with two little-endian 16-bit numbers, the function 4632 and the set
    // code. The first text starts at byte 4 and the second at byte 28, and zero bytes follow each.
    EXPECT_EQ(qFromLittleEndian<quint16>(request.constData()), 4632);
    EXPECT_EQ(qFromLittleEndian<quint16>(request.constData() + 2), 1);
    EXPECT_EQ(request.mid(4, 22), QByteArray("ABCDEFGHIJKLMNOPQRSTUV")) << "cut to 22 bytes, no terminator";
    EXPECT_EQ(request.at(26), '\0');
    EXPECT_EQ(request.at(27), '\0');
    EXPECT_EQ(request.mid(28, 20), QByteArray("B2345678901234567890"));
    EXPECT_EQ(request.at(48), '\0');

    Bridge bridge;
    // The code and set code given here are the ones that reach the request; the page's URL
    // supplies only HY.
    bridge.help.setCurcode(QStringLiteral("600000"));
    bridge.help.setCursetcode(1);
    EXPECT_FALSE(bridge.help.urlCall(QStringLiteral("js-frame:showBlock;;0;;;;HY;;x;;y;;z"), PageTrust::Local));
    ASSERT_EQ(bridge.session.calls.size(), 1u);
    EXPECT_EQ(bridge.session.calls[0].name, "4632");
    EXPECT_EQ(bridge.session.calls[0].bytes, KivWebViewHelp::BlockInfoRequest(1, "600000", "HY"));
    // The URL names no separate callback, so the call's own name, showBlock, is the page function
    // that receives the answer.
    EXPECT_EQ(bridge.session.calls[0].callBack.Param.value<DSWebParam>().callBackFun, "showBlock");

    // A page without a security asks nothing and hears at once that there
    // is nothing.
    Bridge none;
    EXPECT_FALSE(none.help.urlCall(QStringLiteral("js-frame:showBlock;;0;;;;HY;;x;;y;;z"), PageTrust::Local));
    EXPECT_TRUE(none.session.calls.empty());
    ASSERT_EQ(none.scripts.size(), 1);
    EXPECT_EQ(none.scripts[0], *kiv::web::AnswerScriptC("showBlock", QString()));
}

// Builds a 27-byte header whose last four bytes, 23 to 26, hold the text length in little-endian
// order, followed by the text. The result is then padded with zeros or cut to nSize, so the stated
// length can disagree with the bytes present.
QByteArray BlockAnswer(quint32 nLength, const QByteArray& text, int nSize) {
    QByteArray answer(27, '\x01');
    qToLittleEndian<quint32>(nLength, answer.data() + 23);
    answer += text;
    answer.resize(nSize, '\0');
    return answer;
}

TEST(WebBridgeServer, BlockInformationAnswers) {
    const QByteArray gb("\xD2\xF8\xD0\xD0");  // 银行 in GB 18030
    struct Row {
        const char* name;
        QByteArray answer;
        std::optional<QString> text;
    };
    // The first row states 5 bytes while only 3 follow the header (30 - 27), so it is rejected
    // whole rather than cut. The second passes an explicit size because a plain literal would end
    // at its leading zero. The good row is exactly full: 27 + 4 = 31.
    const Row rows[] = {
        {"30 bytes saying 5", BlockAnswer(5, "abc", 30), std::nullopt},
        {"text starting with zero", BlockAnswer(3, QByteArray("\0bc", 3), 30), std::nullopt},
        {"length zero", BlockAnswer(0, "abc", 30), std::nullopt},
        {"short", QByteArray(26, '\x01'), std::nullopt},
        {"a good one", BlockAnswer(4, gb, 31), QStringLiteral("银行")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The reader is tried directly first and then through a whole page call, so a failure
        // shows which of the two is wrong.
        EXPECT_EQ(KivWebViewHelp::BlockInfoText(row.answer), row.text);
        Bridge bridge;
        bridge.help.setCurcode(QStringLiteral("600000"));
        bridge.help.urlCall(QStringLiteral("js-frame:showBlock;;0;;;;HY;;x;;y;;z"), PageTrust::Local);
        ASSERT_EQ(bridge.session.calls.size(), 1u);
        bridge.session.calls[0].Answer({{"ERR_CODE", 0}, {"KEY_DATA", row.answer}});
        // An answer without text ends the page's wait with an empty one.
        ASSERT_EQ(bridge.scripts.size(), 1);
        EXPECT_EQ(bridge.scripts[0], *kiv::web::AnswerScriptC("showBlock", row.text.value_or(QString())));
    }
    // A refusal (a security the server does not know) ends it too.
    Bridge refused;
    refused.help.setCurcode(QStringLiteral("999"));
    refused.help.urlCall(QStringLiteral("js-frame:showBlock;;0;;;;HY;;x;;y;;z"), PageTrust::Local);
    ASSERT_EQ(refused.session.calls.size(), 1u);
    // The error text is not passed on: the page gets the same empty answer as for a block without
    // text.
    refused.session.calls[0].Answer({{"ERR_CODE", 20005}, {"ERR_INFO", QStringLiteral("证券代码不存在")}});
    ASSERT_EQ(refused.scripts.size(), 1);
    EXPECT_EQ(refused.scripts[0], *kiv::web::AnswerScriptC("showBlock", QString()));
    // The auxiliary socket's answer names no page function and reaches none.
    Bridge bridge;
    HqResultData result;
    result.setResultStat(1);
    result.setResultData(BlockAnswer(4, gb, 31));
    // These are the same bytes that give a text in the good row above, so the empty script list
    // comes from the missing page function and not from a bad answer.
    bridge.help.OnReceiveData(4632, 1, result);
    EXPECT_TRUE(bridge.scripts.isEmpty());
}

}  // namespace
