// KivKeychain: small values kept in the secret store (this platform's
// keychain: kiv::platform::SecretStore, a 0600 file store; tests install a
// MemorySecretStore), so they survive a removal of the home folder, and the
// device identifier sent at quote and trading logins.
//
// An item per key, its service and account both the key; its value the
// keyed archive of the object (a text, a number, a list, a dictionary ...).
// Access groups do not exist on this platform: the group forms behave as
// the plain ones and the seed identifier is nil.
//
// Thread-safety: any thread (the store serialises itself).
#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QVariant>

class KivKeychain {
public:
    KivKeychain() = delete;

    // What identifies a key's item in the store.
    struct Query {
        QString service;
        QString account;
        QString accessGroup;  // always empty here
    };

    // The item of the key; a group adds its full form, which is empty here.
    static Query getKeychainQuery(const QString& key, const QString& accessGroup);
    // The seed identifier and the group ("%1.%2"); nil here, where no seed
    // identifier exists.
    static std::optional<QString> getFullAccessGroup(const QString& accessGroup);
    // The seed identifier of the program's keychain items: nil here.
    static std::optional<QString> getBundleSeedIdentifier();

    // Replaces the key's item by the archive of value. False, with the old
    // item kept, when the value cannot be archived or the store fails.
    static bool setValue(const QVariant& value, const QString& key);
    static bool setValue(const QVariant& value, const QString& key, const QString& accessGroup);
    // True when an item of the key was deleted.
    static bool deleteValueForKey(const QString& key);
    static bool deleteValueForKey(const QString& key, const QString& accessGroup);
    // The key's object; an invalid QVariant (nil) when there is no item or
    // its value is not an archive.
    static QVariant valueForKey(const QString& key);
    static QVariant valueForKey(const QString& key, const QString& accessGroup);

    // The device identifier, "KivMac_" and the machine's UUID (derived from
    // the machine id), kept under "KIVIDFV_MAC" once made, so it never
    // changes. A machine without a machine id gets a random UUID, made once
    // and kept: never one identifier shared by every machine.
    static QString getKivIDFV();
    // The same, with the machine id read from these files (tests).
    static QString getKivIDFV(const QStringList& machineIdFiles);
};
