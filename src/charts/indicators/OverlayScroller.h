// The scroller of the indicator tools' lists: a thin grey knob over the
// list, without arrows or track, as the overlay scrollers of the system.
//
// Thread-safety: main thread.
#pragma once

class QScrollArea;

void setOverlayScroller(QScrollArea* area);
