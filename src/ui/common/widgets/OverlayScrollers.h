// Scrollers for the Qt scroll areas of the screens, in the skin's colours
// instead of the toolkit's light ones; neither kind has arrow buttons.
//
// Thread-safety: main thread.
#pragma once

#include <QColor>
#include <QString>

class QAbstractScrollArea;

// Overlay style: a slim rounded knob over a transparent track, in the knob
// colour the screen gives (and a hairline border, when given, that keeps a
// dark knob visible on a dark background).
void SetOverlayScrollers(QAbstractScrollArea& area, const QColor& knob, const QColor& border = QColor());

// Always-shown style, for the grids: a 12-point track of the given colour
// (the grid's background) with a rounded knob that stands out from it,
// lighter on a dark track and darker on a light one.
void SetTrackScrollers(QAbstractScrollArea& area, const QColor& track);

// A scroller look: the knob (with its border when valid) on the track, the
// bar size points thick and the knob inset points in from its edges. The
// bars of one look share one style.
struct ScrollerLook {
    QColor knob;
    QColor border;
    QColor track;
    int size = 0;
    int inset = 0;
};
ScrollerLook OverlayLook(const QColor& knob, const QColor& border = QColor());
ScrollerLook TrackLook(const QColor& track);

// The style sheet a bar of that direction is drawn by.
QString ScrollerSheet(Qt::Orientation direction, const ScrollerLook& look);
