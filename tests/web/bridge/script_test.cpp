// The answer scripts run in a script engine with a recording page
// function: every form delivers exactly its values, and hostile texts
// arrive as text and run nothing.
#include <gtest/gtest.h>

#include <QJSEngine>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>

#include "web/bridge/WebAnswerScript.h"
#include "web/bridge/WebUrlText.h"

namespace {

using kiv::web::AnswerScriptA;
using kiv::web::AnswerScriptB;
using kiv::web::AnswerScriptC;

// Runs the script in a page whose functions cb and ns.page.cb record their
// arguments, and whose boom() marks that script ran.
class ScriptPage {
public:
    // cb and ns.page.cb are the same function object, so both names write to one calls list. The
    // arguments are sliced into a real array so that they convert to a list on the C++ side.
    ScriptPage() {
        m_engine.evaluate(
            QStringLiteral("var calls = []; var boomed = false; function boom() { boomed = true; }"
                           "function cb() { calls.push(Array.prototype.slice.call(arguments)); }"
                           "var ns = { page: { cb: cb } };"));
    }
    // An ASSERT in a helper returns only from the helper. After a script error the test carries on
    // and would read the arguments of an earlier call.
    void Run(const QString& script) {
        const QJSValue result = m_engine.evaluate(script);
        ASSERT_FALSE(result.isError()) << result.toString().toStdString() << " in " << script.toStdString();
    }
    // Gives the arguments of the latest call, or an empty list if none was made. Calls pile up in
    // the page, so a script that calls nothing leaves the previous arguments visible here.
    QVariantList Arguments() {
        const QVariantList calls = m_engine.globalObject().property("calls").toVariant().toList();
        return calls.isEmpty() ? QVariantList() : calls.last().toList();
    }
    bool Boomed() { return m_engine.globalObject().property("boomed").toBool(); }

private:
    QJSEngine m_engine;
};

TEST(WebBridgeScript, EveryFormDeliversItsValues) {
    ScriptPage page;
    // The builders return an optional that is empty for a bad function name. It is dereferenced
    // unchecked here because cb is a valid name.
    page.Run(*AnswerScriptA("cb", "form1", "CMS.1040", -3, "text"));
    // The number arrives as the text "-3", not as a number.
    EXPECT_EQ(page.Arguments(), (QVariantList{"form1", "CMS.1040", "-3", "text"}));

    const QString table = R"([["0","","1","",""],["F140"],[["1114","F140","代码","0","","0","1",""]],["600000"]])";
    // With the last argument false the table goes in as a script value, so the page gets nested
    // arrays rather than text. The id and the function number share one argument: q1 and 1114
    // become "q1:1114".
    page.Run(*AnswerScriptB("ns.page.cb", "frm", "q1", 1114, 0, table, false));
    const QVariantList b = page.Arguments();
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[0], "frm");
    EXPECT_EQ(b[1], "q1:1114");
    EXPECT_EQ(b[2], "0");
    EXPECT_EQ(QJsonDocument::fromVariant(b[3]), QJsonDocument::fromJson(table.toUtf8()));

    // With the last argument true the fourth argument is delivered as text, so the escaped table
    // must come back character for character.
    page.Run(*AnswerScriptB("cb", "frm_UrlEncode", "q1", 1114, 0, kiv::web::UrlEscaped(table), true));
    EXPECT_EQ(page.Arguments().value(3), kiv::web::UrlEscaped(table));

    // Form C carries one text only, but it still fills the first three arguments with empty
    // strings so the text stays in fourth place.
    page.Run(*AnswerScriptC("cb", "行业板块"));
    EXPECT_EQ(page.Arguments(), (QVariantList{"", "", "", "行业板块"}));
}

TEST(WebBridgeScript, HostileTextsArriveAsTextAndRunNothing) {
    // Each text tries another way out of a string literal: a closing double quote, a backslash
    // with line separators and a script end tag, a single quote, and raw control characters.
    const QString hostile[] = {
        QStringLiteral("x\");boom();(\""),
        QStringLiteral("it's \\ \"q\" \u2028 \u2029 </script><script>boom()</script>"),
        QStringLiteral("'+boom()+'"),
        QStringLiteral("line\r\nbreak\ttab\x01"),
    };
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.toStdString());
        // A new page for each text keeps boomed and the recorded calls from carrying over.
        ScriptPage page;
        page.Run(*AnswerScriptA("cb", text, text, 0, text));
        EXPECT_EQ(page.Arguments(), (QVariantList{text, text, "0", text}));
        page.Run(*AnswerScriptC("cb", text));
        EXPECT_EQ(page.Arguments().value(3), text);
        // A table value holding the text comes through as the value.
        const QString table = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
        page.Run(*AnswerScriptB("cb", text, text, 1, 0, table, false));
        EXPECT_EQ(page.Arguments().value(3).toList().value(0), text);
        EXPECT_EQ(page.Arguments().value(0), text);
        EXPECT_FALSE(page.Boomed());
    }
}

TEST(WebBridgeScript, PageFunctionMustBeAnIdentifierPath) {
    struct Row {
        const char* name;
        bool valid;
    };
    // Every part between dots must be non-empty and must not start with a digit. A dollar sign, an
    // underscore and later digits are allowed.
    const Row rows[] = {
        {"cb", true},  {"$cb_1", true}, {"ns.page.cb", true},   {"boom();cb", false},
        {"", false},   {"1cb", false},  {"a..b", false},        {"a.", false},
        {".a", false}, {"cb(", false},  {"window['x']", false}, {"a b", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The name check and the three builders must agree on each row: a script exists exactly
        // when the name is valid.
        EXPECT_EQ(kiv::web::IsPageFunctionName(QString::fromLatin1(row.name)), row.valid);
        EXPECT_EQ(AnswerScriptA(QString::fromLatin1(row.name), "f", "g", 0, "t").has_value(), row.valid);
        EXPECT_EQ(AnswerScriptB(QString::fromLatin1(row.name), "f", "g", 1, 0, "[]", false).has_value(), row.valid);
        EXPECT_EQ(AnswerScriptC(QString::fromLatin1(row.name), "t").has_value(), row.valid);
    }
}

}  // namespace
