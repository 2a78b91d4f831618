// KivKeychain: small values kept in the secret store (the platform's
// keychain) and the device identifier sent at logins.
//
// Thread-safety: any thread.
#pragma once

#include <QString>

class KivKeychain {
public:
    KivKeychain() = delete;

    // The device identifier, "KivMac_" and the machine's UUID, kept in the
    // secret store under "KIVIDFV_MAC" once made, so it never changes.
    static QString getKivIDFV();
};
