// The bridge door keeps the terminal information between requests and reads
// it afresh when its arguments, the probe or the machine's facts change.
#include <gtest/gtest.h>

#include <memory>

#include "SessionManager/bridge/MachineInfo.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "trade/core/SessionMgrBridgeDoor.h"
#include "trade/core/TerminalFactsWatch.h"

namespace {

// Answers set facts and counts the reads of the addresses.
class DoorCountingProbe final : public kiv::machinfo::IMachineProbe {
public:
    QStringList Ipv4Addresses() override {
        ++addressReads;
        return addresses;
    }
    QString HostName() override { return QStringLiteral("desk-01"); }
    QString SystemType() override { return QStringLiteral("Linux"); }
    QString Machine() override { return QStringLiteral("x86_64"); }
    QString UserName() override { return QStringLiteral("trader"); }
    int MemSizeGiB() override { return 16; }
    QString ProcessorBrand() override { return QStringLiteral("CPU"); }
    unsigned ProcessorCount() override { return 8; }
    QString SystemVersion() override { return QStringLiteral("12"); }
    QString HardwareUuid() override { return QStringLiteral("UUID-1"); }
    QString HardwareSerial() override { return QStringLiteral("SN-1"); }
    QString PlatformSystemType() override { return QStringLiteral("PT"); }
    QString DiskSerial() override { return QStringLiteral("DISK-1"); }
    qint64 DiskSizeGiB() override { return 476; }
    QString RouteMacAddress() override { return QStringLiteral("AA:BB:CC:DD:EE:01"); }
    QString AnyMacAddress() override { return QStringLiteral("aa:bb:cc:dd:ee:02"); }
    QString FileSystem() override { return QStringLiteral("ext4"); }
    QString ProcessorId() override { return QStringLiteral("CPUID-1"); }

    QStringList addresses{QStringLiteral("192.168.1.20")};
    int addressReads = 0;
};

// Says what the test sets.
class DoorScriptedWatch final : public ITerminalFactsWatch {
public:
    explicit DoorScriptedWatch(bool* changed) : m_changed(changed) {}
    bool Changed() override { return *m_changed; }

private:
    bool* m_changed;
};

class BridgeDoorMachineInfo : public ::testing::Test {
protected:
    void SetUp() override { kiv::machinfo::SetProbe(probe); }
    void TearDown() override { kiv::machinfo::SetProbe(nullptr); }

    QString Ask(const QString& version) {
        return door.GetMachineInfo(QStringLiteral("13800000000"), QStringLiteral("UDID"), QStringLiteral("TOKEN"),
                                   QStringLiteral("KIVQS"), version, QStringLiteral("2026-12-01"));
    }

    std::shared_ptr<DoorCountingProbe> probe = std::make_shared<DoorCountingProbe>();
    bool changed = false;
    SessionMgrBridge bridge;
    SessionMgrBridgeDoor door{bridge, std::make_unique<DoorScriptedWatch>(&changed)};
};

TEST_F(BridgeDoorMachineInfo, AQuietMachineIsReadOnceForTheSameArguments) {
    const QString first = Ask(QStringLiteral("1.0"));
    EXPECT_TRUE(first.contains(QStringLiteral("192.168.1.20"))) << first.toStdString();
    EXPECT_EQ(Ask(QStringLiteral("1.0")), first);
    EXPECT_EQ(probe->addressReads, 1);
}

TEST_F(BridgeDoorMachineInfo, AChangedMachineIsReadAfresh) {
    Ask(QStringLiteral("1.0"));
    probe->addresses = QStringList{QStringLiteral("10.1.1.7")};
    changed = true;
    const QString text = Ask(QStringLiteral("1.0"));
    EXPECT_TRUE(text.contains(QStringLiteral("10.1.1.7"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("192.168.1.20"))) << text.toStdString();
}

TEST_F(BridgeDoorMachineInfo, OtherArgumentsOrAnotherProbeAreReadAfresh) {
    Ask(QStringLiteral("1.0"));
    const QString other = Ask(QStringLiteral("6.1.2"));
    EXPECT_TRUE(other.contains(QStringLiteral(";6.1.2;"))) << other.toStdString();
    EXPECT_EQ(probe->addressReads, 2);

    auto second = std::make_shared<DoorCountingProbe>();
    second->addresses = QStringList{QStringLiteral("172.16.0.3")};
    kiv::machinfo::SetProbe(second);
    const QString swapped = Ask(QStringLiteral("6.1.2"));
    EXPECT_TRUE(swapped.contains(QStringLiteral("172.16.0.3"))) << swapped.toStdString();
}

TEST(LinuxTerminalFactsWatch, TheFirstCallSaysChangedAndAQuietMachineThenSettles) {
    LinuxTerminalFactsWatch watch;
    EXPECT_TRUE(watch.Changed());
    // Another program may touch the network or the system folder meanwhile:
    // a quiet moment comes within a few asks.
    bool settled = false;
    for (int i = 0; i < 50 && !settled; ++i) settled = !watch.Changed();
    EXPECT_TRUE(settled);
}

}  // namespace
