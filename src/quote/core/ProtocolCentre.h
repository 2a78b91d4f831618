// ProtocolCentre: the quote core's registry of live objects by text key.
// Views register themselves while they are shown; the answer relays look
// them up by the key made of their kind and lock index.
//
// A QObject is held through a guarded reference: the registry never keeps a
// view alive, and a view destroyed while registered reads as unregistered.
// Other values (the data screens park here) are held by value.
//
// Main thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace kiv::quote {

class ProtocolCentre {
public:
    // Stores the object under the key, replacing the entry; nothing for a
    // null key, an invalid value or a null object pointer.
    void SetObject(const QVariant& object, const QString& key);
    void SetObject(QObject* object, const QString& key) { SetObject(QVariant::fromValue(object), key); }
    // The value under the key (an object as QObject*); invalid when nothing
    // is registered, the object is gone, or the key is null.
    QVariant ObjectForKey(const QString& key) const;
    // The live object under the key; null when there is none.
    QObject* QObjectForKey(const QString& key) const;
    // Removes the entry; nothing for a null key.
    void RemoveObjectForKey(const QString& key);

    // The QObject a value holds (QObject* or QPointer<QObject>); null for
    // any other value.
    static QObject* ObjectOf(const QVariant& value);

private:
    struct Entry {
        QPointer<QObject> object;
        QVariant value;  // invalid for an object entry
    };
    QHash<QString, Entry> m_entries;
};

}  // namespace kiv::quote
