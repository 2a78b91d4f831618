/*
 * Resizes a table's horizontal rule lines to the width of the text between them. Lines are handled
 * in runs separated by blank lines; where at least two rules of a run enclose text, all rules of
 * that run are rewritten to one common length.
 */
#include "web/F10Rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QStringList>

namespace f10 {

namespace {

constexpr QChar kRule = QChar(0x2500);

// A line without its line-end character.
QStringView Body(const QString& line) {
    QStringView body(line);
    if (body.endsWith(u'\r')) body.chop(1);
    return body;
}

bool IsRule(QStringView body) {
    return !body.isEmpty() && std::all_of(body.begin(), body.end(), [](QChar c) { return c == kRule; });
}

}  // namespace

QString FitRules(const QString& text, const TextWidth& width) {
    QStringList lines = text.split(QLatin1Char('\n'));
    const double step = width(QStringView(&kRule, 1));
    // Also keeps the division by step below from dividing by zero.
    if (step <= 0) return text;
    std::size_t start = 0;
    while (start < static_cast<std::size_t>(lines.size())) {
        // One run of lines that are not blank.
        std::size_t end = start;
        while (end < static_cast<std::size_t>(lines.size()) &&
               !Body(lines[static_cast<qsizetype>(end)]).trimmed().isEmpty())
            ++end;
        std::vector<std::size_t> rules;
        for (std::size_t k = start; k < end; ++k) {
            if (IsRule(Body(lines[static_cast<qsizetype>(k)]))) rules.push_back(k);
        }
        double widest = 0;
        if (rules.size() >= 2) {
            // Only lines between the first and the last rule count, so a long heading above the
            // table does not stretch it.
            for (std::size_t k = rules.front() + 1; k < rules.back(); ++k) {
                const QStringView body = Body(lines[static_cast<qsizetype>(k)]);
                if (!IsRule(body)) widest = std::max(widest, width(body));
            }
        }
        if (widest > 0) {
            // Rounded up so that the rule spans the text: width 100 with step 15 gives 6.67, hence
            // 7. The small subtraction keeps floating-point noise just above an exact 6 from
            // adding a seventh.
            const auto count = static_cast<qsizetype>(std::max(1.0, std::ceil(widest / step - 1e-6)));
            for (std::size_t k : rules) {
                QString& line = lines[static_cast<qsizetype>(k)];
                const bool crlf = line.endsWith(QLatin1Char('\r'));
                line = QString(count, kRule);
                if (crlf) line += QLatin1Char('\r');
            }
        }
        // On a blank line end equals start, and the + 1 is what moves the loop on.
        start = std::max(end, start + 1);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace f10
