#include "trade/screens/query/grid/GridAsciiAdvances.h"

#include <QFontMetricsF>

#include "ui/common/widgets/KivTextDraw.h"

namespace kivgrid {

GridAsciiAdvances::GridAsciiAdvances() { m_advances.fill(-1); }

std::optional<double> GridAsciiAdvances::width(const QString& text, const QFont& font) {
    double sum = 0;
    int previous = -1;
    for (const QChar c : text) {
        if (c.unicode() < kFirst || c.unicode() > kLast) return std::nullopt;
        const int index = c.unicode() - kFirst;
        if (previous >= 0 && !additive(previous, index, font)) return std::nullopt;
        sum += advance(index, font);
        previous = index;
    }
    // A line near the measuring width may be broken (glyph bearings count
    // when the layout decides whether a line fits): a sum is used only a
    // widest glyph short of it.
    if (m_widest < 0) m_widest = QFontMetricsF(font).maxWidth();
    if (sum + m_widest >= kKivMeasureWidth) return std::nullopt;
    return sum;
}

double GridAsciiAdvances::advance(int index, const QFont& font) {
    double& measured = m_advances[static_cast<std::size_t>(index)];
    if (measured < 0) measured = sizeWithMyFont(QString(QChar(kFirst + index)), font, 0).width();
    return measured;
}

bool GridAsciiAdvances::additive(int left, int right, const QFont& font) {
    Pair& pair = m_pairs[static_cast<std::size_t>(left * kCount + right)];
    if (pair == Pair::Unknown) {
        const QString both = QString(QChar(kFirst + left)) + QChar(kFirst + right);
        const double laidOut = sizeWithMyFont(both, font, 0).width();
        pair = laidOut == advance(left, font) + advance(right, font) ? Pair::Additive : Pair::Shaped;
    }
    return pair == Pair::Additive;
}

}  // namespace kivgrid
