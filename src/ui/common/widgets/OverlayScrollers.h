// Overlay-style scrollers for the Qt scroll areas of the screens: a slim
// rounded knob over a transparent track, no arrow buttons, in the knob
// colour the screen gives (and a hairline border, when given, that keeps a
// dark knob visible on a dark background).
//
// Thread-safety: main thread.
#pragma once

#include <QColor>

class QAbstractScrollArea;

void SetOverlayScrollers(QAbstractScrollArea& area, const QColor& knob, const QColor& border = QColor());
