// FileSecretStore: the secret store of the program, two files in a folder
// of mode 0700 (the data folder's "kiv", $XDG_DATA_HOME/kiv by default):
//
//   keychain      every item, sealed as one block with AES-256-GCM: the
//                 head "KVSS" and a version byte (authenticated), then the
//                 nonce, the enciphered CBOR map of items and the tag;
//   keychain.key  the 32 random bytes of the key.
//
// Both files have mode 0600 and are replaced atomically; every save writes
// the store's last good copy "keychain.bak" first (the same sealed bytes,
// mode 0600, no key beside it but the store's own), so that one of the two
// always opens as last saved. Nothing of an
// item, not even its service or account name, is written in the clear.
// This keeps the secrets out of backups, copies and searches that take
// the store file alone, and shows any change to it; it does not protect
// them from a program running as the same user, or from root, which can
// read the key file as well (there is no login keychain on this platform
// to bind the key to).
//
// A store file that cannot be opened (damaged, cut short, or sealed under
// a key that is gone) reads as empty and sets lastError(); the next write
// moves it aside as "keychain.damaged" and writes the items of its copy
// (none when the copy does not open either) with the new one, so nothing
// is destroyed that might still be recovered by hand. The start-up puts a
// damaged store back from its copy before anything reads it
// (mendFromLastGoodCopy).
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

    // What the start-up found of the store file and did to it.
    struct Mend {
        enum Kind {
            Sound,    // missing, or opens: its copy follows it
            PutBack,  // did not open; its last good copy is in its place
            Lost,     // neither opens: set aside, the store is empty now
        };
        Kind kind = Sound;
        QString reason;  // why the file did not open (for the log)
        QString keptAs;  // where the damaged file is kept
    };
    // A store file that does not open is set aside ("keychain.damaged",
    // ".damaged2" and on) and its last good copy put in its place when that
    // opens; a store that opens renews its copy where the two differ (a
    // store written before the copies, or by another process).
    Mend mendFromLastGoodCopy();

private:
    struct Items;
    Outcome<Items> load() const;
    Outcome<Items> load(const QString& path) const;
    Outcome<QByteArray> key(bool create) const;
    Status save(const Items& items);
    void setError(const QString& error) const { m_lastError = error; }

    const QString m_folder;
    mutable std::mutex m_mutex;
    mutable QString m_lastError;
};

}  // namespace kiv::platform
