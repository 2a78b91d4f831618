// SecretStore: small secret values (stored passwords, the device
// identifier) kept by service and account, as generic-password items of a
// keychain are. The program uses the file store of FileSecretStore.h; tests
// install a MemorySecretStore.
//
// Thread-safety: every store is safe to call from any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QString>

#include "ui/platform/Outcome.h"

namespace kiv::platform {

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Replaces the item's value (adding the item when missing).
    virtual Status setSecret(const QString& service, const QString& account, const QByteArray& value) = 0;
    // The item's value; none when there is no such item. A store that
    // cannot be read answers none, and lastError() says why.
    virtual std::optional<QByteArray> secret(const QString& service, const QString& account) const = 0;
    // True when an item was removed.
    virtual bool removeSecret(const QString& service, const QString& account) = 0;
    // What went wrong in the last failed call; empty when it succeeded.
    virtual QString lastError() const = 0;

    // The store in use: the file store under the data folder unless one
    // was installed.
    static SecretStore& current();
    // Makes store (not owned) the current one; nullptr restores the file
    // store. For tests.
    static void install(SecretStore* store);
};

// Values kept in memory for the life of the object: the store of tests.
class MemorySecretStore final : public SecretStore {
public:
    Status setSecret(const QString& service, const QString& account, const QByteArray& value) override;
    std::optional<QByteArray> secret(const QString& service, const QString& account) const override;
    bool removeSecret(const QString& service, const QString& account) override;
    QString lastError() const override { return {}; }

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<QString, QString>, QByteArray> m_items;
};

}  // namespace kiv::platform
