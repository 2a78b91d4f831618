#include "web/bridge/WebAnswerScript.h"

#include <algorithm>

#include "web/bridge/WebUrlText.h"

namespace kiv::web {

namespace {

bool IsIdentifierStart(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool IsIdentifierPart(QChar c) { return IsIdentifierStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')); }

QString Quoted(int value) { return ScriptStringLiteral(QString::number(value)); }

// A JSON value as script: these characters can only stand inside its
// strings, where their escapes read the same. The runs between them are
// copied whole.
void AppendScriptValue(QString& out, const QString& json) {
    const QChar* run = json.constData();
    const QChar* end = run + json.size();
    for (const QChar* p = run; p < end; ++p) {
        QLatin1String escape;
        switch (p->unicode()) {
            case 0x2028: escape = QLatin1String("\\u2028"); break;
            case 0x2029: escape = QLatin1String("\\u2029"); break;
            case '<': escape = QLatin1String("\\u003c"); break;
            case '>': escape = QLatin1String("\\u003e"); break;
            default: continue;
        }
        out.append(run, p - run);
        out += escape;
        run = p + 1;
    }
    out.append(run, end - run);
}

// Characters a script string literal cannot hold as they are.
bool NeedsEscape(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || u == '"' || u == '\\' || u == '<' || u == '>' || u == 0x2028 || u == 0x2029;
}

// Appends the text as a double-quoted script string literal.
void AppendScriptString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    if (std::none_of(text.begin(), text.end(), NeedsEscape)) {
        out += text;
        out += QLatin1Char('"');
        return;
    }
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"': out += QLatin1String("\\\""); break;
            case '\\': out += QLatin1String("\\\\"); break;
            case '\n': out += QLatin1String("\\n"); break;
            case '\r': out += QLatin1String("\\r"); break;
            case '\t': out += QLatin1String("\\t"); break;
            default:
                // "<" and ">" keep "</script>" and "<!--" out of pages that
                // embed the script; U+2028 and U+2029 end lines in older
                // engines.
                if (NeedsEscape(c)) {
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                } else {
                    out += c;
                }
        }
    }
    out += QLatin1Char('"');
}

}  // namespace

bool IsPageFunctionName(const QString& name) {
    if (name.isEmpty()) return false;
    bool bPartStart = true;
    for (const QChar c : name) {
        if (c == QLatin1Char('.')) {
            if (bPartStart) return false;
            bPartStart = true;
            continue;
        }
        if (bPartStart ? !IsIdentifierStart(c) : !IsIdentifierPart(c)) return false;
        bPartStart = false;
    }
    return !bPartStart;
}

QString ScriptStringLiteral(const QString& text) {
    QString out;
    AppendScriptString(out, text);
    return out;
}

std::optional<QString> AnswerScriptA(const QString& function, const QString& formId, const QString& funcId, int code,
                                     const QString& text) {
    if (!IsPageFunctionName(function)) return std::nullopt;
    return function + QLatin1Char('(') + ScriptStringLiteral(formId) + QLatin1Char(',') + ScriptStringLiteral(funcId) +
           QLatin1Char(',') + Quoted(code) + QLatin1Char(',') + ScriptStringLiteral(text) + QLatin1Char(')');
}

namespace {

// Form B up to its table: function(formId, "strFuncId:funcNo", "code",
// with room for a table of nTableSize characters.
QString ScriptBHead(const QString& function, const QString& formId, const QString& strFuncId, int funcNo, int code,
                    qsizetype nTableSize) {
    QString script;
    script.reserve(function.size() + formId.size() + strFuncId.size() + nTableSize + 64);
    script += function;
    script += QLatin1Char('(');
    script += ScriptStringLiteral(formId);
    script += QLatin1Char(',');
    script += ScriptStringLiteral(strFuncId + QLatin1Char(':') + QString::number(funcNo));
    script += QLatin1Char(',');
    script += Quoted(code);
    script += QLatin1Char(',');
    return script;
}

}  // namespace

std::optional<QString> AnswerScriptB(const QString& function, const QString& formId, const QString& strFuncId,
                                     int funcNo, int code, const QString& table, bool tableIsText) {
    if (!IsPageFunctionName(function)) return std::nullopt;
    QString script = ScriptBHead(function, formId, strFuncId, funcNo, code, table.size());
    if (tableIsText) {
        AppendScriptString(script, table);
    } else {
        AppendScriptValue(script, table);
    }
    script += QLatin1Char(')');
    return script;
}

std::optional<QString> AnswerScriptBUrlEscaped(const QString& function, const QString& formId, const QString& strFuncId,
                                               int funcNo, int code, const QString& table) {
    if (!IsPageFunctionName(function)) return std::nullopt;
    QString script = ScriptBHead(function, formId, strFuncId, funcNo, code, 0);
    // The escaped text holds nothing a string literal must escape.
    script += QLatin1Char('"');
    AppendUrlEscaped(script, table);
    script += QLatin1String("\")");
    return script;
}

std::optional<QString> AnswerScriptC(const QString& function, const QString& text) {
    if (!IsPageFunctionName(function)) return std::nullopt;
    return function + QStringLiteral("(\"\",\"\",\"\",") + ScriptStringLiteral(text) + QLatin1Char(')');
}

}  // namespace kiv::web
