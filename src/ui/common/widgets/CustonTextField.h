// CustonTextField: a one-line text field that tells its form, by the
// field's tag, when it takes the keyboard focus (getFocus) and when Return,
// keypad Enter (getEnter) or Escape (getEsc) is released in it. Those key
// releases are not passed on; everything else behaves as in a plain field.
//
// The report of the focus comes from the focus-in event, so the field
// already has the focus when getFocus runs.
//
// The delegate is not owned: the form outlives its fields or clears it.
//
// Thread-safety: main thread.
#pragma once

#include <QLineEdit>

#include "ui/common/widgets/CustomSecureTextField.h"

class CustonTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit CustonTextField(QWidget* parent = nullptr);

    getFocusDelegate* focusDelegate() const { return m_focusDelegate; }
    void setFocusDelegate(getFocusDelegate* delegate) { m_focusDelegate = delegate; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    getFocusDelegate* m_focusDelegate = nullptr;
    int m_tag = 0;
};
