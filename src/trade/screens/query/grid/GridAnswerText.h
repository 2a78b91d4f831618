// The presentation of trade answers in the trading grids: the width
// function that gives an answer parser's columns the grids' text widths
// (GridTextWidths), and the text attributes of a grid cell.
//
// Thread-safety: main thread (fonts).
#pragma once

#include <QVariant>
#include <QVariantMap>

#include "ui/common/KivRgba.h"
#include "web/parse/ParseRecv.h"

namespace kivgrid {

// Widths in the grids' measuring font, with a measurer of its own: the
// parser it is handed to may outlive the grid that made it.
ParseRecv::TextWidth GridAnswerWidths();

// Text attributes for a cell: the system font of that size, the colour,
// the alignment and tail truncation. The object is not read.
QVariantMap getAttributes(const QVariant& object, double fontSize, const KivRgba& color, int alignment);

}  // namespace kivgrid
