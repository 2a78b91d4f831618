/*
 * Runs the handlers that match a posted notification, on the main thread; a post from another
 * thread goes there through postToMain(). Observations are keyed by a rising id, which sets the
 * delivery order. One destroyed connection per observer drops its observations, and it ends early
 * once the last of them is removed.
 */
#include "ui/platform/NotificationCenter.h"

#include <QObject>

#include "ui/platform/Timer.h"

namespace kiv::platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may be destroyed during static destruction.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler) {
    Q_ASSERT(isMainThread());
    if (!observer || !handler) return;
    watchDestruction(observer);
    m_observations.emplace(++m_lastId, Observation{observer, observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject* observer) { forget(observer, nullptr); }

void NotificationCenter::removeObserver(QObject* observer, const QString& name) { forget(observer, &name); }

void NotificationCenter::postNotification(const QString& name, const QVariant& object, const QVariantMap& userInfo) {
    postNotification(Notification{name, object, userInfo});
}

void NotificationCenter::postNotification(const Notification& notification) {
    if (isMainThread()) {
        deliver(notification);
        return;
    }
    // The lambda holds its own copy, as the caller's notification may be gone when it runs.
    postToMain([this, notification] { deliver(notification); });
}

void NotificationCenter::deliver(const Notification& notification) {
    // Ids are collected first because a handler may add or remove observations during the loop
    // below; one added meanwhile waits for the next post.
    std::vector<quint64> due;
    for (const auto& [id, observation] : m_observations) {
        if (observation.name.isEmpty() || observation.name == notification.name) due.push_back(id);
    }
    for (quint64 id : due) {
        auto it = m_observations.find(id);
        // Qt clears a QPointer before it emits destroyed, so an entry can still be listed with a
        // null observer.
        if (it == m_observations.end() || !it->second.observer) continue;
        Handler handler = it->second.handler;  // the handler may end its own observation
        handler(notification);
    }
}

void NotificationCenter::watchDestruction(QObject* observer) {
    if (m_watched.count(observer)) return;
    m_watched[observer] = QObject::connect(observer, &QObject::destroyed, [this, observer] {
        // Without this, a new object at the same address would pass for watched already and get no
        // connection.
        m_watched.erase(observer);
        std::erase_if(m_observations, [observer](const auto& entry) { return entry.second.key == observer; });
    });
}

void NotificationCenter::forget(QObject* observer, const QString* name) {
    std::erase_if(m_observations, [&](const auto& entry) {
        return entry.second.key == observer && (!name || entry.second.name == *name);
    });
    // An observer with observations left under other names keeps its watch.
    for (const auto& entry : m_observations) {
        if (entry.second.key == observer) return;
    }
    auto watched = m_watched.find(observer);
    if (watched == m_watched.end()) return;
    QObject::disconnect(watched->second);
    m_watched.erase(watched);
}

}  // namespace kiv::platform
