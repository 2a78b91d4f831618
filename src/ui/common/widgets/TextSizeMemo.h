// The sizes the screens' texts measured, by text, font and box width: a
// page measures the same captions (tab titles, column titles, chart
// labels) in the same fonts on every build and again on every paint, and
// laying a text out costs far more than finding its earlier size.
//
// A size stands until the font database changes (a font added or
// removed). A font set in points measures by the resolution of the screen
// it was made for: its size is kept by the pixel size it resolved to.
// Each thread keeps a memo of its own, emptied whenever it grows past a
// few thousand sizes.
//
// Thread-safety: any thread that may measure text (see KivTextDraw.h).
#pragma once

#include <functional>

#include <QFont>
#include <QSizeF>
#include <QString>

namespace kivtext {

// measure()'s size of text in font at width, from the memo when it holds it.
QSizeF MemoisedSize(const QString& text, const QFont& font, double width, const std::function<QSizeF()>& measure);

}  // namespace kivtext
