// NotificationCenter: named notifications between screens, each with an
// object and a user-information map. Observers are QObjects: an
// observation ends when its observer is destroyed, so no handler runs for
// a screen that is gone. The names the program posts are in
// NotificationNames.h.
//
// Thread-safety: observers are added and removed on the main thread;
// notifications may be posted from any thread and are always delivered on
// the main thread.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QObject;

namespace kiv::platform {

struct Notification {
    QString name;
    QVariant object;  // the sender's object (a text, for most notifications); invalid for nil
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The program's one centre.
    static NotificationCenter& defaultCenter();

    // Calls handler for every notification named name (every notification
    // when name is empty) until observer is destroyed or removed. A null
    // observer or an empty handler adds nothing.
    void addObserver(QObject* observer, const QString& name, Handler handler);
    // Ends every observation of observer, or only those of name.
    void removeObserver(QObject* observer);
    void removeObserver(QObject* observer, const QString& name);

    // On the main thread the notification is delivered before this
    // returns, to the observations that existed when it began, in the
    // order they were added; one removed by an earlier handler is skipped.
    // From another thread it is queued to the main thread, so the centre
    // must outlive the delivery (the default centre lives for the process).
    void postNotification(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});
    void postNotification(const Notification& notification);

    // Observations in force (for tests).
    int observationCount() const { return static_cast<int>(m_observations.size()); }

private:
    struct Observation {
        QPointer<QObject> observer;
        QObject* key;  // the observer's address, valid for lookups after its destruction
        QString name;
        Handler handler;
    };

    void deliver(const Notification& notification);
    void watchDestruction(QObject* observer);
    void forget(QObject* observer, const QString* name);

    quint64 m_lastId = 0;
    std::map<quint64, Observation> m_observations;          // by id, so in the order added
    std::map<QObject*, QMetaObject::Connection> m_watched;  // destruction watch per observer
};

}  // namespace kiv::platform
