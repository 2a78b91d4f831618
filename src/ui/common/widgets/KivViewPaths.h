// View order and gap-skipping curve steps: raising and lowering subviews,
// and adding line segments to a path while skipping missing (NaN) values.
//
// Thread-safety: main thread (paths: any thread).
#pragma once

class QPainterPath;
class QWidget;

// Puts view above all other children of parent (re-parenting it to parent
// when it is not a child yet); with relaview, directly above relaview.
// A null parent or view does nothing.
void bringSubviewToFront(QWidget* parent, QWidget* view);
void bringSubviewToFront(QWidget* parent, QWidget* view, QWidget* relaview);
// The same, below all other children or directly below relaview.
void sendSubviewToBack(QWidget* parent, QWidget* view);
void sendSubviewToBack(QWidget* parent, QWidget* view, QWidget* relaview);

// Starts a new subpath at (x, y) and answers true, unless x or y is NaN:
// then nothing happens and it answers false.
bool SafeMoveToPoint(QPainterPath& path, double x, double y);
// Adds a line from the current point to (x, y) unless x or y is NaN.
void SafeAddLineToPoint(QPainterPath& path, double x, double y);
