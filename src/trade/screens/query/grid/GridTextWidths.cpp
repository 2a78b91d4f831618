#include "trade/screens/query/grid/GridTextWidths.h"

#include "ui/common/RecvField.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/platform/widgets/Fonts.h"

namespace kivgrid {

namespace {

// The version the measuring helpers are handed.
constexpr float kVersion = 11.0f;

}  // namespace

GridTextWidths::GridTextWidths() : m_font(kiv::platform::kivFont(QStringLiteral("Arial"), 20)) {}

int GridTextWidths::width(const QString& text) {
    if (text.isEmpty()) return 0;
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
