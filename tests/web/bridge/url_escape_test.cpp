// The percent-escaping of "_UrlEncode" answers, against Qt's own escaping
// of the UTF-8 bytes, and form B with the table escaped straight into the
// script, against the script of the escaped copy.
#include <gtest/gtest.h>

#include <QUrl>

#include "web/bridge/WebAnswerScript.h"
#include "web/bridge/WebUrlText.h"

namespace {

// Checks the bridge's own escaper against this reference, which converts to UTF-8 first and lets
// Qt escape every byte except letters, digits and the listed marks. One table of texts feeds both
// tests: the first compares the plain and appending escapers, the second the script built in one
// step with the one built from an already escaped table.
QString Reference(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text.toUtf8(), "!#$&'()*+,-./:;=?@_~"));
}

struct EscapeCase {
    const char* name;
    QString text;
};

// For example, é must become %C3%A9. The lone surrogates are the two halves of the pair in the row
// above them, so broken pairs take the same route as whole ones.
const EscapeCase kCases[] = {
    {"empty", QString()},
    {"kept ASCII", QStringLiteral("Az09!#$&'()*+,-./:;=?@_~")},
    {"escaped ASCII", QStringLiteral(" \"%<>[\\]^`{|}\x01\x7f")},
    {"two-byte", QString::fromUtf8("é£")},
    {"three-byte", QString::fromUtf8("浦发银行")},
    {"surrogate pair", QString::fromUtf8("\xF0\x9F\x93\x88 up")},
    {"lone high surrogate", QString(QChar(0xD83D)) + QStringLiteral("x")},
    {"lone low surrogate at the end", QStringLiteral("x") + QChar(0xDCC8)},
    {"answer table", QString::fromUtf8(R"([    [        "0",        "",        "1"    ],    ["浦发银行 C:\\new"]])")},
};

TEST(WebBridgeScript, UrlEscapingMatchesTheUtf8PercentEncoding) {
    for (const EscapeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kiv::web::UrlEscaped(c.text), Reference(c.text));
        // Starts with text in place to show that appending leaves it unescaped and intact.
        QString appended = QStringLiteral("head:");
        kiv::web::AppendUrlEscaped(appended, c.text);
        EXPECT_EQ(appended, QStringLiteral("head:") + Reference(c.text));
    }
}

TEST(WebBridgeScript, EscapedFormBIsTheScriptOfTheEscapedTable) {
    for (const EscapeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> direct =
            kiv::web::AnswerScriptBUrlEscaped("page.cb", "frm_UrlEncode", "q1", 1114, -3, c.text);
        ASSERT_TRUE(direct);
        EXPECT_EQ(*direct, *kiv::web::AnswerScriptB("page.cb", "frm_UrlEncode", "q1", 1114, -3,
                                                    kiv::web::UrlEscaped(c.text), true));
    }
    // A callback name holding more than a dotted name, here a call and a semicolon, yields no
    // script at all.
    EXPECT_FALSE(kiv::web::AnswerScriptBUrlEscaped("boom();cb", "f", "q", 1, 0, "[]"));
}

}  // namespace
