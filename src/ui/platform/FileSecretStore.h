// FileSecretStore: the secret store of the program, two files in a folder
// of mode 0700 (the data folder's "kiv", $XDG_DATA_HOME/kiv by default):
//
//   keychain      every item, sealed as one block with AES-256-GCM: the
//                 head "KVSS" and a version byte (authenticated), then the
//                 nonce, the enciphered CBOR map of items and the tag;
//   keychain.key  the 32 random bytes of the key.
//
// Both files have mode 0600 and are replaced atomically. Nothing of an
// item, not even its service or account name, is written in the clear.
// This keeps the secrets out of backups, copies and searches that take
// the store file alone, and shows any change to it; it does not protect
// them from a program running as the same user, or from root, which can
// read the key file as well (there is no login keychain on this platform
// to bind the key to).
//
// A store file that cannot be opened (damaged, cut short, or sealed under
// a key that is gone) reads as empty and sets lastError(); the next write
// moves it aside as "keychain.damaged" before writing a fresh store, so
// nothing is destroyed that might still be recovered by hand.
#pragma once

#include <mutex>

#include "ui/platform/SecretStore.h"

namespace kiv::platform {

class FileSecretStore final : public SecretStore {
public:
    // The store in folder, which is created (mode 0700) on the first write.
    explicit FileSecretStore(QString folder);

    Status setSecret(const QString& service, const QString& account, const QByteArray& value) override;
    std::optional<QByteArray> secret(const QString& service, const QString& account) const override;
    bool removeSecret(const QString& service, const QString& account) override;
    QString lastError() const override;

    QString storePath() const;
    QString keyPath() const;

private:
    struct Items;
    Outcome<Items> load() const;
    Outcome<QByteArray> key(bool create) const;
    Status save(const Items& items);
    void setError(const QString& error) const { m_lastError = error; }

    const QString m_folder;
    mutable std::mutex m_mutex;
    mutable QString m_lastError;
};

}  // namespace kiv::platform
