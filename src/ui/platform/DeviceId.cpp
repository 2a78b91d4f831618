/*
 * Answers a stable identifier for the device by trying three sources in turn: the one kept in the
 * secret store, one derived from the machine id, and a random one. A kept identifier is returned
 * before the machine id files are looked at, so a later change of machine id does not alter it.
 */
#include "ui/platform/DeviceId.h"

#include <QFile>
#include <QUuid>

#include "ui/platform/Crypto.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/SecretStore.h"

namespace kiv::platform {
namespace {

// This application's salt of the derivation: public, it only makes the
// UUID ours.
const QByteArray kApplicationSalt = QByteArray::fromHex("6b69763a6465766963653a6964763031");

// Expects 16 bytes, that is 32 digits, cut after digits 8, 12, 16 and 20.
QString formatUuid(const QByteArray& bytes) {
    QByteArray hex = bytes.toHex().toUpper();
    return QString::fromLatin1(hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' +
                               hex.mid(20, 12));
}

}  // namespace

QString machineUuidFromId(const QByteArray& machineId) {
    QByteArray text = machineId.trimmed();
    if (text.size() != 32) return {};
    // fromHex skips characters that are not hexadecimal instead of failing, so they are refused
    // beforehand.
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    }
    QByteArray id = QByteArray::fromHex(text);
    if (id == QByteArray(16, '\0')) return {};
    QByteArray uuid = crypto::hmac(crypto::Digest::Sha256, id, kApplicationSalt).left(16);
    if (uuid.size() != 16) return {};
    // Sets the version and variant bits and keeps the others: 0x6B becomes 0x4B in byte 6, and
    // 0xE5 becomes 0xA5 in byte 8.
    uuid[6] = char((uuid[6] & 0x0F) | 0x40);
    uuid[8] = char((uuid[8] & 0x3F) | 0x80);
    return formatUuid(uuid);
}

QString machineUuid(const QStringList& machineIdFiles) {
    for (const QString& path : machineIdFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // 64 bytes hold the 32 digits and a line break; a file with more text fails the length
        // test, and the next path is tried.
        QString uuid = machineUuidFromId(file.read(64));
        if (!uuid.isEmpty()) return uuid;
    }
    return {};
}

QString deviceIdentifier(SecretStore& store, const QStringList& machineIdFiles) {
    const QString key = QLatin1String(kDeviceIdKey);
    if (std::optional<QByteArray> kept = store.secret(key, key)) {
        Outcome<QVariant> value = KeyedUnarchiver::unarchiveObject(*kept);
        // A kept value that does not unarchive to a non-empty string is treated as absent and
        // replaced below.
        if (value && value.value().metaType().id() == QMetaType::QString && !value.value().toString().isEmpty()) {
            return value.value().toString();
        }
    }
    QString uuid = machineUuid(machineIdFiles);
    if (uuid.isEmpty()) uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString identifier = QStringLiteral("KivMac_") + uuid;
    if (Outcome<QByteArray> archive = KeyedArchiver::archivedDataWithRootObject(identifier)) {
        // An identifier the store refused is still this run's; the next
        // start makes a new one.
        static_cast<void>(store.setSecret(key, key, archive.value()));
    }
    return identifier;
}

}  // namespace kiv::platform
