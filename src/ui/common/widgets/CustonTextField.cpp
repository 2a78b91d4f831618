#include "ui/common/widgets/CustonTextField.h"

#include <QKeyEvent>

#include "ui/platform/widgets/KeyCodes.h"

CustonTextField::CustonTextField(QWidget* parent) : QLineEdit(parent) {}

void CustonTextField::focusInEvent(QFocusEvent* event) {
    if (m_focusDelegate != nullptr) m_focusDelegate->getFocus(m_tag);
    QLineEdit::focusInEvent(event);
}

void CustonTextField::keyReleaseEvent(QKeyEvent* event) {
    using kiv::platform::MacKey::Escape;
    using kiv::platform::MacKey::KeypadEnter;
    using kiv::platform::MacKey::Return;
    const int code = kiv::platform::macKeyPress(*event).keyCode;
    if (m_focusDelegate != nullptr) {
        if (code == Return || code == KeypadEnter) m_focusDelegate->getEnter(m_tag);
        if (code == Escape) m_focusDelegate->getEsc(m_tag);
    }
    event->accept();
}
