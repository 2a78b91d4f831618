/*
 * Supplies a text-measuring function for answer parsers and a map of text attributes for cells.
 */
#include "trade/screens/query/grid/GridAnswerText.h"

#include <memory>

#include "trade/screens/query/grid/GridTextWidths.h"
#include "ui/platform/widgets/Fonts.h"

namespace kivgrid {

ParseRecv::TextWidth GridAnswerWidths() {
    // The closure owns its measurer through a shared pointer: copies of it share one, which lives
    // until the last copy is gone.
    return [widths = std::make_shared<GridTextWidths>()](const QString& text) { return widths->width(text); };
}

QVariantMap getAttributes(const QVariant&, double fontSize, const KivRgba& color, int alignment) {
    return QVariantMap{{QStringLiteral("font"), QVariant::fromValue(kiv::platform::systemFont(fontSize))},
                       {QStringLiteral("color"), QVariant::fromValue(color)},
                       {QStringLiteral("alignment"), alignment},
                       {QStringLiteral("truncation"), QStringLiteral("tail")}};
}

}  // namespace kivgrid
