#include "trade/screens/query/grid/GridTextWidths.h"

#include <optional>

#include "trade/screens/query/grid/GridAsciiAdvances.h"
#include "ui/common/RecvField.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/platform/widgets/Fonts.h"

namespace kivgrid {

namespace {

// The version the measuring helpers are handed.
constexpr float kVersion = 11.0f;

// The advances of the measuring font, shared by every grid: every
// GridTextWidths measures in the same font.
GridAsciiAdvances& measuringFontAdvances() {
    static GridAsciiAdvances advances;
    return advances;
}

}  // namespace

GridTextWidths::GridTextWidths() : m_font(kiv::platform::kivFont(QStringLiteral("Arial"), 20)) {}

int GridTextWidths::width(const QString& text) {
    if (text.isEmpty()) return 0;
    // A sum of advances costs less than a cache entry.
    if (const std::optional<double> summed = measuringFontAdvances().width(text, m_font))
        return static_cast<int>(*summed);
    const auto found = m_cache.constFind(text);
    if (found != m_cache.constEnd()) return *found;
    const int measured = static_cast<int>(sizeWithMyFont(text, m_font, kVersion).width());
    m_cache.insert(text, measured);
    return measured;
}

void GridTextWidths::widen(RecvField& column, const QString& text) {
    const int w = width(text);
    if (w > column.maxwidth()) column.setMaxwidth(w);
}

}  // namespace kivgrid
