#include "ui/platform/FileSecretStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QFileInfo>

#include "ui/platform/AtomicFile.h"
#include "ui/platform/Crypto.h"

namespace kiv::platform {
namespace {

constexpr char kStoreName[] = "keychain";
constexpr char kKeyName[] = "keychain.key";
constexpr int kKeySize = 32;
const QByteArray kHead = QByteArrayLiteral("KVSS\x01");

// Creates the key file only if no other writer got there first, so two
// processes never seal with different keys.
bool createKeyFile(const QString& path, const QByteArray& key) {
    QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, key.constData(), static_cast<size_t>(key.size())) == key.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(name.constData());
    return ok;
}

// A free name beside path for a damaged store: ".damaged", ".damaged2" ...
QString storeAsideName(const QString& path) {
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged%1").arg(n);
    return aside;
}

}  // namespace

struct FileSecretStore::Items {
    std::map<std::pair<QString, QString>, QByteArray> values;
};

FileSecretStore::FileSecretStore(QString folder) : m_folder(std::move(folder)) {}

QString FileSecretStore::storePath() const { return m_folder + QLatin1Char('/') + QLatin1String(kStoreName); }

QString FileSecretStore::keyPath() const { return m_folder + QLatin1Char('/') + QLatin1String(kKeyName); }

QString FileSecretStore::lastError() const {
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

Outcome<QByteArray> FileSecretStore::key(bool create) const {
    if (QFile::exists(keyPath())) {
        Outcome<QByteArray> key = readWholeFile(keyPath());
        if (key && key.value().size() == kKeySize) return key;
        if (!create) return Outcome<QByteArray>::failure(keyPath() + QStringLiteral(": the key is missing or damaged"));
        QFile::remove(keyPath() + QStringLiteral(".damaged"));
        QFile::rename(keyPath(), keyPath() + QStringLiteral(".damaged"));
    }
    if (!create) return Outcome<QByteArray>::failure(keyPath() + QStringLiteral(": the key is missing"));
    QByteArray fresh = crypto::randomBytes(kKeySize);
    if (fresh.isEmpty()) return Outcome<QByteArray>::failure(QStringLiteral("no random bytes for a key"));
    if (createKeyFile(keyPath(), fresh)) return Outcome<QByteArray>::success(fresh);
    return key(false);
}

Outcome<FileSecretStore::Items> FileSecretStore::load() const { return load(storePath()); }

Outcome<FileSecretStore::Items> FileSecretStore::load(const QString& path) const {
    if (!QFile::exists(path)) return Outcome<Items>::success(Items());
    Outcome<QByteArray> file = readWholeFile(path);
    if (!file) return Outcome<Items>::failure(path + QStringLiteral(": ") + file.error());
    const QString damaged = path + QStringLiteral(": the store is damaged or was sealed under another key");
    if (!file.value().startsWith(kHead)) return Outcome<Items>::failure(damaged);
    Outcome<QByteArray> sealingKey = key(false);
    if (!sealingKey) return Outcome<Items>::failure(sealingKey.error());
    std::optional<QByteArray> plain = crypto::open(sealingKey.value(), file.value().mid(kHead.size()), kHead);
    if (!plain) return Outcome<Items>::failure(damaged);

    QCborValue root = QCborValue::fromCbor(*plain);
    crypto::wipe(*plain);
    if (!root.isMap()) return Outcome<Items>::failure(damaged);
    Items items;
    const QCborMap services = root.toMap();
    for (auto service = services.begin(); service != services.end(); ++service) {
        if (!service.key().isString() || !service.value().isMap()) return Outcome<Items>::failure(damaged);
        const QCborMap accounts = service.value().toMap();
        for (auto account = accounts.begin(); account != accounts.end(); ++account) {
            if (!account.key().isString() || !account.value().isByteArray()) return Outcome<Items>::failure(damaged);
            items.values[{service.key().toString(), account.key().toString()}] = account.value().toByteArray();
        }
    }
    return Outcome<Items>::success(std::move(items));
}

Status FileSecretStore::save(const Items& items) {
    if (!makeFolder(m_folder, 0700)) return Status::failure(m_folder + QStringLiteral(": cannot create the folder"));
    Outcome<QByteArray> sealingKey = key(true);
    if (!sealingKey) return Status::failure(sealingKey.error());
    QCborMap services;
    for (const auto& [names, value] : items.values) {
        QCborMap accounts = services.value(names.first).toMap();
        accounts.insert(names.second, value);
        services.insert(names.first, accounts);
    }
    QByteArray plain = QCborValue(services).toCbor();
    std::optional<QByteArray> sealed = crypto::seal(sealingKey.value(), plain, kHead);
    crypto::wipe(plain);
    if (!sealed) return Status::failure(QStringLiteral("cannot seal the store"));
    return writeFileKeepingCopy(storePath(), kHead + *sealed, 0600);
}

Status FileSecretStore::setSecret(const QString& service, const QString& account, const QByteArray& value) {
    std::lock_guard lock(m_mutex);
    Outcome<Items> items = load();
    if (!items) {
        QFile::remove(storePath() + QStringLiteral(".damaged"));
        QFile::rename(storePath(), storePath() + QStringLiteral(".damaged"));
        // The copy is written over by this save: what it holds goes on.
        items = load(lastGoodCopyPath(storePath()));
        if (!items) items = Outcome<Items>::success(Items());
    }
    Items updated = std::move(items).value();
    updated.values[{service, account}] = value;
    Status saved = save(updated);
    setError(saved.error());
    return saved;
}

std::optional<QByteArray> FileSecretStore::secret(const QString& service, const QString& account) const {
    std::lock_guard lock(m_mutex);
    Outcome<Items> items = load();
    setError(items.error());
    if (!items) return std::nullopt;
    auto it = items.value().values.find({service, account});
    if (it == items.value().values.end()) return std::nullopt;
    return it->second;
}

bool FileSecretStore::removeSecret(const QString& service, const QString& account) {
    std::lock_guard lock(m_mutex);
    Outcome<Items> items = load();
    setError(items.error());
    if (!items) return false;
    Items updated = std::move(items).value();
    if (updated.values.erase({service, account}) == 0) return false;
    Status saved = save(updated);
    setError(saved.error());
    return saved.ok();
}

FileSecretStore::Mend FileSecretStore::mendFromLastGoodCopy() {
    std::lock_guard lock(m_mutex);
    const QString copyPath = lastGoodCopyPath(storePath());
    if (!QFileInfo(storePath()).isFile()) return {};
    const Outcome<Items> items = load();
    if (items) {
        const Outcome<QByteArray> bytes = readWholeFile(storePath());
        if (bytes && readWholeFile(copyPath).valueOr(QByteArray()) != bytes.value())
            static_cast<void>(writeFileAtomically(copyPath, bytes.value(), 0600));
        return {};
    }
    QString reason = items.error();
    if (reason.startsWith(storePath())) reason = reason.mid(storePath().size() + 2);
    const QString aside = storeAsideName(storePath());
    const bool copyOpens = QFileInfo(copyPath).isFile() && load(copyPath).ok();
    const Outcome<QByteArray> copy = copyOpens ? readWholeFile(copyPath) : Outcome<QByteArray>::failure({});
    if (!QFile::rename(storePath(), aside)) return {Mend::Lost, reason, {}};
    if (copy && writeFileAtomically(storePath(), copy.value(), 0600)) return {Mend::PutBack, reason, aside};
    return {Mend::Lost, reason + (copyOpens ? QString() : QStringLiteral("; its copy does not open either")), aside};
}

}  // namespace kiv::platform
