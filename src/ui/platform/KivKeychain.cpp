#include "ui/platform/KivKeychain.h"

#include "ui/platform/DeviceId.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/SecretStore.h"

namespace {

kiv::platform::SecretStore& Store() { return kiv::platform::SecretStore::current(); }

}  // namespace

KivKeychain::Query KivKeychain::getKeychainQuery(const QString& key, const QString& accessGroup) {
    Query query{key, key, QString()};
    if (!accessGroup.isEmpty()) query.accessGroup = getFullAccessGroup(accessGroup).value_or(QString());
    return query;
}

std::optional<QString> KivKeychain::getFullAccessGroup(const QString& accessGroup) {
    const std::optional<QString> seed = getBundleSeedIdentifier();
    if (!seed || accessGroup.contains(*seed)) return std::nullopt;
    return QStringLiteral("%1.%2").arg(*seed, accessGroup);
}

std::optional<QString> KivKeychain::getBundleSeedIdentifier() { return std::nullopt; }

bool KivKeychain::setValue(const QVariant& value, const QString& key) { return setValue(value, key, QString()); }

bool KivKeychain::setValue(const QVariant& value, const QString& key, const QString& accessGroup) {
    const Query query = getKeychainQuery(key, accessGroup);
    const auto archive = kiv::platform::KeyedArchiver::archivedDataWithRootObject(value);
    if (!archive) return false;
    return Store().setSecret(query.service, query.account, archive.value()).ok();
}

bool KivKeychain::deleteValueForKey(const QString& key) { return deleteValueForKey(key, QString()); }

bool KivKeychain::deleteValueForKey(const QString& key, const QString& accessGroup) {
    const Query query = getKeychainQuery(key, accessGroup);
    return Store().removeSecret(query.service, query.account);
}

QVariant KivKeychain::valueForKey(const QString& key) { return valueForKey(key, QString()); }

QVariant KivKeychain::valueForKey(const QString& key, const QString& accessGroup) {
    const Query query = getKeychainQuery(key, accessGroup);
    const std::optional<QByteArray> data = Store().secret(query.service, query.account);
    if (!data) return QVariant();
    auto value = kiv::platform::KeyedUnarchiver::unarchiveObject(*data);
    return value ? value.value() : QVariant();
}

QString KivKeychain::getKivIDFV() { return kiv::platform::deviceIdentifier(Store()); }

QString KivKeychain::getKivIDFV(const QStringList& machineIdFiles) {
    return kiv::platform::deviceIdentifier(Store(), machineIdFiles);
}
