/*
 * Keeps a hash from text keys to entries that hold either a guarded QObject pointer or a plain
 * value. SetObject picks the side by the variant's meta type, and the lookups follow that split:
 * ObjectForKey gives back either kind, QObjectForKey the object side alone.
 */
#include "quote/core/ProtocolCentre.h"

namespace kiv::quote {

QObject* ProtocolCentre::ObjectOf(const QVariant& value) {
    if (!value.isValid()) return nullptr;
    // The flag is also set for pointers to classes derived from QObject, so a view passed under
    // its own type is found too.
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) return value.value<QObject*>();
    if (value.metaType() == QMetaType::fromType<QPointer<QObject>>()) return value.value<QPointer<QObject>>().data();
    return nullptr;
}

void ProtocolCentre::SetObject(const QVariant& object, const QString& key) {
    if (key.isNull() || !object.isValid()) return;
    const bool bPointer = object.metaType().flags().testFlag(QMetaType::PointerToQObject) ||
                          object.metaType() == QMetaType::fromType<QPointer<QObject>>();
    if (bPointer) {
        // A valid variant can still hold a null pointer, so it is resolved before anything is
        // stored.
        QObject* target = ObjectOf(object);
        if (!target) return;
        m_entries.insert(key, Entry{target, {}});
    } else {
        m_entries.insert(key, Entry{{}, object});
    }
}

QVariant ProtocolCentre::ObjectForKey(const QString& key) const {
    if (key.isNull()) return {};
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd()) return {};
    if (it->value.isValid()) return it->value;
    // An entry outlives its object; an invalid variant is returned then, not a valid one holding
    // null.
    return it->object ? QVariant::fromValue(it->object.data()) : QVariant();
}

QObject* ProtocolCentre::QObjectForKey(const QString& key) const {
    if (key.isNull()) return nullptr;
    const auto it = m_entries.constFind(key);
    return it == m_entries.constEnd() ? nullptr : it->object.data();
}

void ProtocolCentre::RemoveObjectForKey(const QString& key) {
    if (!key.isNull()) m_entries.remove(key);
}

}  // namespace kiv::quote
