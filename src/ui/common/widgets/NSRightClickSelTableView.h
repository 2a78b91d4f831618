// NSRightClickSelTableView: the table of the list screens. A right click
// first selects the row under the pointer (alone) unless that row is
// already selected; a click below the rows keeps the selection. The table
// remembers that a mouse press (left or right) reached it, so a handler
// that decides whether a row may be selected can ask whether the
// selection comes from the mouse; the flag is read once.
//
// Thread-safety: main thread.
#pragma once

#include <QTableView>

class NSRightClickSelTableView : public QTableView {
    Q_OBJECT
public:
    explicit NSRightClickSelTableView(QWidget* parent = nullptr);

    // The flag, cleared by the reading.
    bool IsMouseDownflag();
    // Sets the flag (an owner marks a selection it makes for the user).
    void OnMouseDown(bool flag) { m_bmousdownflag = flag; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_bmousdownflag = false;
};
