// The coloured spans of a label text: "<font color=#RRGGBB>历</font>"
// marks a run drawn in that colour; the tags themselves are not shown.
// Everything else is plain text, drawn in the label's own colour. A tag
// that is not of this form, or not closed, is kept as plain text.
//
// Plain functions; any thread.
#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QString>

namespace kiv::charts {

struct ColourRun {
    QString text;
    std::optional<QColor> colour;  // none: the label's colour

    bool operator==(const ColourRun&) const = default;
};

std::vector<ColourRun> colourRuns(const QString& text);
// The text without its tags.
QString plainText(const QString& text);

}  // namespace kiv::charts
