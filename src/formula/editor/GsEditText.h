// The texts the formula editor exchanges with its page: the escapes of the
// page protocol, JSON values written by a JSON writer, and the answer
// script that hands a text to the page's answer function.
//
// Thread-safety: reentrant.
#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

namespace kiv::formula {

// Every CR LF, then every LF as "<br>": the line breaks of an answer
// message. The old "/n" counts as one only where it cannot be a division
// (kiv::quote::OldLineBreaksAsLineFeeds).
QString AnswerLineBreaks(QString text);
// A formula or help text as the page shows it: line breaks (as
// AnswerLineBreaks takes them) as "<br>", the single quote as "<dyh>" and
// the double quote as "<syh>". A division "/n" stays as it is.
QString PageText(QString text);
// The page's text back: "<br>" and CR LF as line feeds, the old "/r/n" and
// "/n" only where they cannot be a division.
QString FormulaText(QString pageText);
// The text as a JSON string literal, quotes included.
QString JsonString(const QString& text);
// `{"result":%i, "msg":"%@"}` with the message written as JSON.
QString ResultAnswer(int result, const QString& message);
// The text inside a single-quoted script string: backslash, quote, line
// breaks, U+2028, U+2029 and "</" escaped.
QString SingleQuotedScript(const QString& text);
// `function("","","",'answer')`; empty when function is not a plain
// script identifier.
QString AnswerScript(const QString& function, const QString& answer);

// The text of an XML block answer: with "ERR_CODE" 0, "KEY_DATA" holds a
// little-endian length at byte 23 and that many bytes of GB 18030 text from
// byte 27 on. None for an error, a zero length, data shorter than the
// length says, or bytes that do not decode.
std::optional<QString> XmlBlockText(const QVariantMap& answer);

}  // namespace kiv::formula
