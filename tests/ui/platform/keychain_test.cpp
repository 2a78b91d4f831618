// Values kept in the secret store by key, and the device identifier.
#include <gtest/gtest.h>

#include <QPoint>

#include "support/files.h"
#include "support/temp_dir.h"
#include "ui/platform/KivKeychain.h"
#include "ui/platform/DeviceId.h"
#include "ui/platform/SecretStore.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with an empty in-memory store.
// The store belongs to the fixture and is installed by pointer.
class KivKeychainTest : public ::testing::Test {
protected:
    void SetUp() override { kiv::platform::SecretStore::install(&m_store); }
    // Runs before m_store is destroyed, so the installed pointer is cleared while the store still
    // exists.
    void TearDown() override { kiv::platform::SecretStore::install(nullptr); }

    kiv::platform::MemorySecretStore m_store;
    kivtest::TempDir m_dir;
};

TEST_F(KivKeychainTest, SettingTwiceKeepsTheSecondValue) {
    EXPECT_TRUE(KivKeychain::setValue(QStringLiteral("first"), "account"));
    EXPECT_TRUE(KivKeychain::setValue(QStringLiteral("second"), "account"));
    EXPECT_EQ(KivKeychain::valueForKey("account"), QVariant("second"));
    EXPECT_TRUE(KivKeychain::deleteValueForKey("account"));
    EXPECT_FALSE(KivKeychain::valueForKey("account").isValid()) << "one item only, now gone";
    EXPECT_FALSE(KivKeychain::deleteValueForKey("account"));
}

TEST_F(KivKeychainTest, AnyArchivableObjectCanBeKept) {
    const QVariantMap accounts{{"zjzh", "12345678"}, {"count", 2}, {"list", QVariantList{"a", 1}}};
    ASSERT_TRUE(KivKeychain::setValue(accounts, "accounts"));
    EXPECT_EQ(KivKeychain::valueForKey("accounts").toMap(), accounts);
    // QPoint has no archived form here, so the call has to fail without touching the item already
    // under the key.
    EXPECT_FALSE(KivKeychain::setValue(QVariant::fromValue(QPoint(1, 2)), "accounts")) << "not archivable";
    EXPECT_EQ(KivKeychain::valueForKey("accounts").toMap(), accounts) << "the old value stays";
}

TEST_F(KivKeychainTest, MissingKeysAndDamagedItemsAreNil) {
    EXPECT_FALSE(KivKeychain::valueForKey("never set").isValid());
    // Written past KivKeychain, with the key as both service and account, so the lookup finds an
    // item whose bytes are no archive.
    ASSERT_TRUE(m_store.setSecret("raw", "raw", "not an archive").ok());
    EXPECT_FALSE(KivKeychain::valueForKey("raw").isValid());
}

TEST_F(KivKeychainTest, AccessGroupsAreThePlainItemsHere) {
    EXPECT_EQ(KivKeychain::getBundleSeedIdentifier(), std::nullopt);
    EXPECT_EQ(KivKeychain::getFullAccessGroup("group"), std::nullopt);
    const KivKeychain::Query query = KivKeychain::getKeychainQuery("key", "group");
    EXPECT_EQ(query.service, "key");
    EXPECT_EQ(query.account, "key");
    EXPECT_EQ(query.accessGroup, "");
    ASSERT_TRUE(KivKeychain::setValue(QStringLiteral("v"), "key", "group"));
    // Stored with a group but read without one: the group is dropped from the query, so both calls
    // name the same item.
    EXPECT_EQ(KivKeychain::valueForKey("key"), QVariant("v"));
    EXPECT_TRUE(KivKeychain::deleteValueForKey("key", "group"));
}

TEST_F(KivKeychainTest, TheDeviceIdComesFromTheMachineIdAndIsKept) {
    const std::string machineId = m_dir.file("machine-id");
    kivtest::writeFile(machineId, "0123456789abcdef0123456789abcdef\n");
    const QStringList files{QString::fromStdString(machineId)};
    const QString id = KivKeychain::getKivIDFV(files);
    // The expected value is built from the 32 digits alone, so the newline that ends the file must
    // not reach the identifier.
    EXPECT_EQ(id, "KivMac_" + kiv::platform::machineUuidFromId("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(KivKeychain::valueForKey(kiv::platform::kDeviceIdKey), QVariant(id)) << "kept under KIVIDFV_MAC";

    kivtest::writeFile(machineId, "fedcba9876543210fedcba9876543210\n");
    EXPECT_EQ(KivKeychain::getKivIDFV(files), id) << "a kept identifier is answered without asking the machine";
}

TEST_F(KivKeychainTest, WithoutAMachineIdARandomIdIsMadeOnceAndKept) {
    const QStringList none{QString::fromStdString(m_dir.file("absent"))};
    const QString first = KivKeychain::getKivIDFV(none);
    ASSERT_TRUE(first.startsWith("KivMac_"));
    // 7 characters for KivMac_ and 36 for the UUID text, which is 32 hex digits and 4 hyphens.
    EXPECT_EQ(first.size(), 7 + 36);
    EXPECT_EQ(KivKeychain::getKivIDFV(none), first);

    // An empty second store with the same absent file plays another machine, so a constant
    // fallback would show up as an equal identifier.
    kiv::platform::MemorySecretStore other;
    kiv::platform::SecretStore::install(&other);
    EXPECT_NE(KivKeychain::getKivIDFV(none), first) << "no identifier shared by every machine";
}

TEST_F(KivKeychainTest, AStoredIdentifierWins) {
    ASSERT_TRUE(KivKeychain::setValue(QStringLiteral("KivMac_KEPT"), kiv::platform::kDeviceIdKey));
    // No file list is passed: the kept value must come back whatever machine id the host has.
    EXPECT_EQ(KivKeychain::getKivIDFV(), "KivMac_KEPT");
}

}  // namespace
