// The device identifier sent at quote and trading logins, and the
// machine's UUID behind it. The UUID is derived from the systemd machine
// id, never sent as it stands: HMAC-SHA256 keyed by the 16 bytes of the
// machine id over this application's own 16-byte salt, cut to 16 bytes and
// marked as a version-4 UUID (the derivation systemd names
// "application-specific machine id"). Another program cannot link it to
// its own identifier, and the machine id cannot be recovered from it.
//
// Thread-safety: any thread (the secret store serialises itself).
#pragma once

#include <QString>
#include <QStringList>

namespace kiv::platform {

class SecretStore;

// The machine's UUID, upper-case 8-4-4-4-12; empty when none of the files
// holds a valid machine id (32 hexadecimal digits, not all zero).
QString machineUuid(const QStringList& machineIdFiles = {QStringLiteral("/etc/machine-id"),
                                                         QStringLiteral("/var/lib/dbus/machine-id")});

// The UUID derived from one machine id text; empty when it is not valid.
QString machineUuidFromId(const QByteArray& machineId);

// The key under which the identifier is kept (service and account).
inline constexpr char kDeviceIdKey[] = "KIVIDFV_MAC";

// The device identifier: the one kept in store under kDeviceIdKey (the
// keyed archive of a text) when there is one; otherwise "KivMac_" and the
// machine's UUID, or, on a machine without a machine id, "KivMac_" and a
// random UUID. A new identifier is kept in store, so it never changes once
// answered.
QString deviceIdentifier(SecretStore& store,
                         const QStringList& machineIdFiles = {QStringLiteral("/etc/machine-id"),
                                                              QStringLiteral("/var/lib/dbus/machine-id")});

}  // namespace kiv::platform
