// The models' colours and fonts as Qt's: what views paint with.
//
// Thread-safety: QColor anywhere; QFont on the main thread (or for QImage
// painting).
#pragma once

#include <QColor>
#include <QFont>

#include "ui/common/KivRgba.h"
#include "ui/common/KivSizeSet.h"

// The colour with its components clamped to 0 to 1 (a negative component,
// which some colour files use to mark a transparent colour, reads as 0;
// the models that give it that meaning turn it into alpha 0 themselves).
QColor toQColor(const KivRgba& color);
// The colour quotes are drawn in while they are stale (the quote link is
// down), in either skin.
inline QColor StaleQuoteColour() { return QColor(128, 128, 128); }
// The system font of the size table's description
// (kiv::platform::systemFont).
QFont toQFont(const KivFontSpec& font);
