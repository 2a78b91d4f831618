/*
 * Converts text between the formula editor and its page: line breaks and quotes to page tags and
 * back, messages to JSON, and answers to a call of a page function. It also takes the text out of
 * a binary answer block. An answer is escaped in two layers, by JsonString for the JSON value and
 * by SingleQuotedScript for the script string around it.
 */
#include "formula/editor/GsEditText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "SessionManager/bridge/text/GbkText.h"
#include "quote/core/UserFormulaDict.h"
#include "quote/core/WebCommand.h"

namespace kiv::formula {

QString AnswerLineBreaks(QString text) {
    // CR LF is replaced before the single LF; the other way round a stray CR would stay in front
    // of each tag.
    return kiv::quote::OldLineBreaksAsLineFeeds(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
        .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString PageText(QString text) {
    return kiv::quote::OldLineBreaksAsLineFeeds(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
        .replace(QLatin1Char('\n'), QStringLiteral("<br>"))
        .replace(QLatin1Char('\''), QStringLiteral("<dyh>"))
        .replace(QLatin1Char('"'), QStringLiteral("<syh>"));
}

QString FormulaText(QString pageText) { return kiv::quote::NormaliseFormulaLineBreaks(std::move(pageText)); }

QString JsonString(const QString& text) {
    // The writer escapes what JSON needs escaped; the array's brackets go.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString ResultAnswer(int result, const QString& message) {
    // The message goes in last, so a "%1" inside it is not taken for a place marker.
    return QStringLiteral("{\"result\":%1, \"msg\":%2}").arg(result).arg(JsonString(message));
}

QString SingleQuotedScript(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
            case '\\': out += QStringLiteral("\\\\"); break;
            case '\'': out += QStringLiteral("\\'"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\n': out += QStringLiteral("\\n"); break;
            case 0x2028: out += QStringLiteral("\\u2028"); break;
            case 0x2029: out += QStringLiteral("\\u2029"); break;
            case '<':
                // "</script>" inside a page's script would end it.
                out += i + 1 < text.size() && text[i + 1] == QLatin1Char('/') ? QStringLiteral("<\\")
                                                                              : QStringLiteral("<");
                break;
            default: out += c;
        }
    }
    return out;
}

QString AnswerScript(const QString& function, const QString& answer) {
    // The name stands unquoted in the script, so nothing but an identifier may pass.
    if (!kiv::quote::IsScriptIdentifier(function)) return {};
    return function + QStringLiteral("(\"\",\"\",\"\",'") + SingleQuotedScript(answer) + QStringLiteral("')");
}

std::optional<QString> XmlBlockText(const QVariantMap& answer) {
    constexpr qsizetype kLengthAt = 23;
    constexpr qsizetype kTextAt = 27;
    if (answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return std::nullopt;
    const QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    if (data.size() < kTextAt) return std::nullopt;
    quint64 nLength = 0;
    // The lowest byte comes first: 05 01 00 00 gives 5 + 256 = 261.
    for (int i = 0; i < 4; ++i) nLength |= quint64{static_cast<unsigned char>(data[kLengthAt + i])} << (8 * i);
    // The size is known to be at least 27 here, so the subtraction cannot go below zero; a length
    // of 261 needs 288 bytes.
    if (nLength == 0 || quint64(data.size() - kTextAt) < nLength) return std::nullopt;
    return DecodeGB18030(QByteArrayView(data).sliced(kTextAt, static_cast<qsizetype>(nLength)));
}

}  // namespace kiv::formula
