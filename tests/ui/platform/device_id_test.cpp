#include "ui/platform/DeviceId.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/files.h"
#include "support/temp_dir.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/SecretStore.h"

namespace kiv::platform {
namespace {

// Expected values: HMAC-SHA256 keyed by the machine id's bytes over the
// salt 6b69763a6465766963653a6964763031, cut to 16 bytes, with the version
// and variant bits of a version-4 UUID, computed apart from this code.
TEST(DeviceId, TheMachineUuidIsDerivedNotCopied) {
    EXPECT_EQ(machineUuidFromId("0123456789abcdef0123456789abcdef\n"), "3B71D6E6-0343-4497-AE0B-E37733F29CF4");
    EXPECT_EQ(machineUuidFromId("b08dfa6083e7567a1921a715000001fb"), "303365DA-ADC7-492B-BD2C-9D94FC7A44B5");
}

TEST(DeviceId, AnInvalidMachineIdGivesNoUuid) {
    for (const char* id : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdefa",
                           "0123456789abcdef0123456789abcdeg", "00000000000000000000000000000000"}) {
        EXPECT_TRUE(machineUuidFromId(id).isEmpty()) << id;
    }
}

class DeviceIdentifierTest : public ::testing::Test {
protected:
    QString machineIdFile(const std::string& content) {
        kivtest::writeFile(m_dir.file("machine-id"), content);
        return QString::fromStdString(m_dir.file("machine-id"));
    }
    QString kept() {
        std::optional<QByteArray> value = m_store.secret(kDeviceIdKey, kDeviceIdKey);
        return value ? KeyedUnarchiver::unarchiveObject(*value).valueOr(QVariant()).toString() : QString();
    }
    kivtest::TempDir m_dir;
    MemorySecretStore m_store;
};

TEST_F(DeviceIdentifierTest, ComesFromTheMachineIdAndIsKept) {
    QString id = deviceIdentifier(m_store, {machineIdFile("0123456789abcdef0123456789abcdef\n")});
    EXPECT_EQ(id, "KivMac_3B71D6E6-0343-4497-AE0B-E37733F29CF4");
    EXPECT_EQ(kept(), id);
}

TEST_F(DeviceIdentifierTest, AKeptIdentifierWins) {
    ASSERT_TRUE(m_store.setSecret(kDeviceIdKey, kDeviceIdKey,
                                  KeyedArchiver::archivedDataWithRootObject(QString("KivMac_KEPT")).value()));
    EXPECT_EQ(deviceIdentifier(m_store, {machineIdFile("0123456789abcdef0123456789abcdef")}), "KivMac_KEPT");
}

TEST_F(DeviceIdentifierTest, WithoutAMachineIdARandomOneIsMadeOnceAndKept) {
    const QStringList none{QString::fromStdString(m_dir.file("absent"))};
    QString first = deviceIdentifier(m_store, none);
    EXPECT_TRUE(QRegularExpression("^KivMac_[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$")
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    EXPECT_EQ(deviceIdentifier(m_store, none), first);
    MemorySecretStore other;
    EXPECT_NE(deviceIdentifier(other, none), first);
}

TEST_F(DeviceIdentifierTest, ADamagedKeptValueIsReplaced) {
    ASSERT_TRUE(m_store.setSecret(kDeviceIdKey, kDeviceIdKey, "not an archive"));
    QString id = deviceIdentifier(m_store, {machineIdFile("0123456789abcdef0123456789abcdef")});
    EXPECT_EQ(id, "KivMac_3B71D6E6-0343-4497-AE0B-E37733F29CF4");
    EXPECT_EQ(kept(), id);
}

}  // namespace
}  // namespace kiv::platform
