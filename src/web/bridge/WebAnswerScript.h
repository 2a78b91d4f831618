// The answer scripts of the web pages' bridge: a call of the page's
// function with the answer's values. Every text goes in as a JSON string
// literal (with the characters that could end a script or a literal
// escaped), so the page receives exactly the values and no text can run
// as script. A page function that is not an identifier path gives no
// script at all.
//
// Thread-safety: stateless.
#pragma once

#include <optional>

#include <QString>

namespace kiv::web {

// Letters, digits, "_" and "$" in dotted parts, none starting with a digit.
bool IsPageFunctionName(const QString& name);

// The text as a double-quoted script string literal.
QString ScriptStringLiteral(const QString& text);

// Form A: function(formId, funcId, "code", text).
std::optional<QString> AnswerScriptA(const QString& function, const QString& formId, const QString& funcId, int code,
                                     const QString& text);
// Form B: function(formId, "strFuncId:funcNo", "code", table), the table a
// JSON value written as it is, or a string when it was percent-escaped.
std::optional<QString> AnswerScriptB(const QString& function, const QString& formId, const QString& strFuncId,
                                     int funcNo, int code, const QString& table, bool tableIsText);
// Form B with the table percent-escaped (WebUrlText) into its string
// argument, as pages that ask for "_UrlEncode" take it: the same script as
// AnswerScriptB of the escaped table as text, without the escaped copy.
std::optional<QString> AnswerScriptBUrlEscaped(const QString& function, const QString& formId, const QString& strFuncId,
                                               int funcNo, int code, const QString& table);
// Form C: function("", "", "", text).
std::optional<QString> AnswerScriptC(const QString& function, const QString& text);

}  // namespace kiv::web
