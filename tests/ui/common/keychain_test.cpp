// The device identifier comes from the toolkit layer's secret store and
// stays the same once made.
#include <gtest/gtest.h>

#include "ui/common/KivKeychain.h"
#include "ui/platform/DeviceId.h"
#include "ui/platform/SecretStore.h"

namespace {

TEST(KivKeychain, TheDeviceIdIsKeptOnceMade) {
    kiv::platform::MemorySecretStore store;
    kiv::platform::SecretStore::install(&store);
    const QString first = KivKeychain::getKivIDFV();
    EXPECT_TRUE(first.startsWith("KivMac_"));
    EXPECT_EQ(first.size(), 7 + 36);
    EXPECT_TRUE(store.secret(kiv::platform::kDeviceIdKey, kiv::platform::kDeviceIdKey).has_value());
    EXPECT_EQ(KivKeychain::getKivIDFV(), first);
    kiv::platform::SecretStore::install(nullptr);
}

}  // namespace
