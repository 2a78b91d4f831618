#include "ui/common/KivKeychain.h"

#include "ui/platform/DeviceId.h"
#include "ui/platform/SecretStore.h"

QString KivKeychain::getKivIDFV() {
    return kiv::platform::deviceIdentifier(kiv::platform::SecretStore::current());
}
