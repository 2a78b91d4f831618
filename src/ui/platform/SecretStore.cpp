#include "ui/platform/SecretStore.h"

#include <atomic>

#include "ui/platform/FileSecretStore.h"
#include "ui/platform/Paths.h"

namespace kiv::platform {
namespace {

std::atomic<SecretStore*> g_secretsInstalled{nullptr};

}  // namespace

SecretStore& SecretStore::current() {
    if (SecretStore* installed = g_secretsInstalled.load(std::memory_order_acquire)) return *installed;
    static FileSecretStore* store = new FileSecretStore(paths::dataFolder());
    return *store;
}

void SecretStore::install(SecretStore* store) { g_secretsInstalled.store(store, std::memory_order_release); }

Status MemorySecretStore::setSecret(const QString& service, const QString& account, const QByteArray& value) {
    std::lock_guard lock(m_mutex);
    m_items[{service, account}] = value;
    return Status::success();
}

std::optional<QByteArray> MemorySecretStore::secret(const QString& service, const QString& account) const {
    std::lock_guard lock(m_mutex);
    auto it = m_items.find({service, account});
    if (it == m_items.end()) return std::nullopt;
    return it->second;
}

bool MemorySecretStore::removeSecret(const QString& service, const QString& account) {
    std::lock_guard lock(m_mutex);
    return m_items.erase({service, account}) > 0;
}

}  // namespace kiv::platform
