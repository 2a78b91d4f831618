#include "web/bridge/WebPageJson.h"

#include <cmath>

#include <QJsonDocument>
#include <QLocale>

namespace kiv::web {

namespace {

QString WithoutLineFeeds(QByteArray json) {
    json.replace('\n', QByteArrayView());
    return QString::fromUtf8(json);
}

QString NumberText(const QJsonValue& value) {
    // toInteger answers its default for a value that is not a whole qint64:
    // two defaults tell that apart from a value equal to one of them.
    const qint64 nValue = value.toInteger(1);
    if (nValue == value.toInteger(2)) return QString::number(nValue);
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

constexpr int kIndent = 4;

// A JSON string as the document writer escapes it; the runs between
// escapes are copied whole.
void AppendJsonString(QString& out, const QString& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += QLatin1Char('"');
    const QChar* run = text.constData();
    const QChar* end = run + text.size();
    for (const QChar* p = run; p < end; ++p) {
        const char16_t u = p->unicode();
        if (u >= 0x20 && u != '"' && u != '\\') continue;
        out.append(run, p - run);
        run = p + 1;
        switch (u) {
            case '"': out += QLatin1String("\\\""); break;
            case '\\': out += QLatin1String("\\\\"); break;
            case '\b': out += QLatin1String("\\b"); break;
            case '\f': out += QLatin1String("\\f"); break;
            case '\n': out += QLatin1String("\\n"); break;
            case '\r': out += QLatin1String("\\r"); break;
            case '\t': out += QLatin1String("\\t"); break;
            default:
                out += QLatin1String("\\u00");
                out += QLatin1Char(kHex[u >> 4]);
                out += QLatin1Char(kHex[u & 0xF]);
        }
    }
    out.append(run, end - run);
    out += QLatin1Char('"');
}

// The indentation of a nesting level, without a string of its own.
QLatin1String Indent(int level) {
    static constexpr char kSpaces[] = "                                ";
    return QLatin1String(kSpaces, kIndent * level);
}

// An array of texts at the nesting level, as the indented writer lays it
// out with its line feeds removed.
void AppendTextArray(QString& out, const QStringList& texts, int level) {
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i) out += QLatin1Char(',');
        out += Indent(level + 1);
        AppendJsonString(out, texts[i]);
    }
    out += Indent(level);
    out += QLatin1Char(']');
}

}  // namespace

QString OneLineTable(const QStringList& head, const QStringList& fields, const std::vector<QStringList>& descriptions,
                     const std::vector<QStringList>& rows) {
    QString out;
    qsizetype nSize = 0;
    for (const QStringList& row : rows) {
        for (const QString& text : row) nSize += text.size() + 2 * kIndent + 4;
    }
    out.reserve(nSize + 4096);
    const QLatin1String element = Indent(1);
    out += QLatin1Char('[');
    out += element;
    AppendTextArray(out, head, 1);
    out += QLatin1Char(',');
    out += element;
    AppendTextArray(out, fields, 1);
    out += QLatin1Char(',');
    out += element;
    out += QLatin1Char('[');
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        if (i) out += QLatin1Char(',');
        out += Indent(2);
        AppendTextArray(out, descriptions[i], 2);
    }
    out += element;
    out += QLatin1Char(']');
    for (const QStringList& row : rows) {
        out += QLatin1Char(',');
        out += element;
        AppendTextArray(out, row, 1);
    }
    out += QLatin1Char(']');
    return out;
}

QString FieldTextOf(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Double: return NumberText(value);
        case QJsonValue::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QJsonValue::String: return value.toString();
        case QJsonValue::Array: return OneLineJson(value.toArray());
        case QJsonValue::Object: return OneLineJson(value.toObject());
        default: return {};
    }
}

QString OneLineJson(const QJsonArray& array) {
    return WithoutLineFeeds(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

QString OneLineJson(const QJsonObject& object) {
    return WithoutLineFeeds(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString LineBreaksAsBr(QString text) {
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return text;
    text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    text.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return text;
}

}  // namespace kiv::web
