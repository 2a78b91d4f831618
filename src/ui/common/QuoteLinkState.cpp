/*
 * Keeps one process-wide link state and broadcasts its transitions. setUp and setDown compare with
 * the stored state first, store the new values and only then post, so a receiver that reads the
 * state back sees the new one.
 */
#include "ui/common/QuoteLinkState.h"

#include <QVariantMap>

#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

QuoteLinkState& QuoteLinkState::shared() {
    static QuoteLinkState state;
    return state;
}

void QuoteLinkState::setUp() {
    if (m_state == State::Up) return;
    m_state = State::Up;
    m_reason.clear();
    post();
}

void QuoteLinkState::setDown(const QString& reason) {
    // The same loss reported twice posts once, but a new text while already down is posted again.
    if (m_state == State::Down && m_reason == reason) return;
    m_state = State::Down;
    m_reason = reason;
    post();
}

void QuoteLinkState::reset() {
    m_state = State::Unknown;
    m_reason.clear();
}

void QuoteLinkState::post() const {
    QVariantMap info{{QStringLiteral("ONLINE"), m_state == State::Up ? QStringLiteral("1") : QStringLiteral("0")}};
    if (m_state == State::Down) info.insert(QStringLiteral("REASON"), m_reason);
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_HQ_LINK_STATE), QVariant(), info);
}
