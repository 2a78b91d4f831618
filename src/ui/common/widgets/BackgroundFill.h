// A view's background filled with one colour.
//
// Thread-safety: main thread only.
#pragma once

#include <QColor>

class QWidget;

// Fills view's background with colour. A colour the view has already (its
// parent's) is left inherited: a palette set on the view would be resolved
// and handed down its whole tree again, the dearer the more it holds.
void fillBackground(QWidget* view, const QColor& colour);
