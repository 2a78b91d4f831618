// The scrolling list of the indicator tools (the chooser's table, the
// parameter editor's rows): no frame, vertical scrolling only with a slim
// overlay knob that shows in both skins, a document of its own size over a
// background of the given colour.
//
// Thread-safety: main thread.
#pragma once

class QColor;
class QScrollArea;
class QWidget;

QScrollArea* newIndicatorScrollArea(QWidget* parent, const QColor& background);
