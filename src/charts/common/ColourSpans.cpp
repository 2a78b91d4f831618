/*
 * Splits a label's text into runs with one regular expression and rebuilds the tagless text by
 * joining those same runs, so both views of a text agree on its characters.
 */
#include "charts/common/ColourSpans.h"

#include <QRegularExpression>

namespace kiv::charts {

std::vector<ColourRun> colourRuns(const QString& text) {
    static const QRegularExpression span(QStringLiteral("<font color=#([0-9A-Fa-f]{6})>(.*?)</font>"));
    std::vector<ColourRun> runs;
    const auto plain = [&runs](const QString& part) {
        if (part.isEmpty()) return;
        // Plain parts meet when the span between them is empty and dropped; they are joined so
        // that no two uncoloured runs stand side by side.
        if (!runs.empty() && !runs.back().colour) {
            runs.back().text += part;
        } else {
            runs.push_back({part, std::nullopt});
        }
    };
    qsizetype at = 0;
    for (auto it = span.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        plain(text.mid(at, match.capturedStart() - at));
        if (!match.captured(2).isEmpty()) {
            runs.push_back({match.captured(2), QColor(QLatin1Char('#') + match.captured(1))});
        }
        at = match.capturedEnd();
    }
    plain(text.mid(at));
    return runs;
}

QString plainText(const QString& text) {
    QString out;
    for (const ColourRun& run : colourRuns(text)) out += run.text;
    return out;
}

}  // namespace kiv::charts
