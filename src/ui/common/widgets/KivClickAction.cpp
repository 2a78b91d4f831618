#include "ui/common/widgets/KivClickAction.h"

#include "ui/platform/Timer.h"

bool KivClickAction::mouseUp() {
    if (!m_enabled) return false;
    kiv::platform::runAfter(m_view, kDelay, [this] { OnAction(); });
    return true;
}

void KivClickAction::OnAction() {
    if (!m_enabled || m_target.isNull() || !m_action) return;
    // The view may go before the queued call runs: guard it, and read the
    // target and action again then.
    QPointer<QObject> view(m_view);
    kiv::platform::postToMain(view, [this] {
        if (m_enabled && !m_target.isNull() && m_action) m_action(m_view);
    });
}
