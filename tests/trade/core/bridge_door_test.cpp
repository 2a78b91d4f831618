// The bridge door keeps the terminal information between requests and reads
// it afresh when its arguments, the probe or the machine's facts change.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <stdlib.h>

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
    // A door that answers from its kept text leaves this number as it was, so the tests use it to
    // tell a fresh reading from a kept one.
    int addressReads = 0;
};

// Says what the test sets.
class DoorScriptedWatch final : public ITerminalFactsWatch {
public:
    // The flag stays with the test, which can flip it after the watch has moved into the door. The
    // answer remains true until the test clears it.
    explicit DoorScriptedWatch(bool* changed) : m_changed(changed) {}
    bool Changed() override { return *m_changed; }

private:
    bool* m_changed;
};

class BridgeDoorMachineInfo : public ::testing::Test {
protected:
    // The probe is set for the whole program and not handed to the door, so TearDown must take it
    // out again or later tests would meet this fixture's answers.
    void SetUp() override { kiv::machinfo::SetProbe(probe); }
    void TearDown() override { kiv::machinfo::SetProbe(nullptr); }

    // The version alone varies between calls, so no other argument can be the cause of a new
    // reading.
    QString Ask(const QString& version) {
        return door.GetMachineInfo(QStringLiteral("13800000000"), QStringLiteral("UDID"), QStringLiteral("TOKEN"),
                                   QStringLiteral("KIVQS"), version, QStringLiteral("2026-12-01"));
    }

    std::shared_ptr<DoorCountingProbe> probe = std::make_shared<DoorCountingProbe>();
    bool changed = false;
    SessionMgrBridge bridge;
    // Declared last because it takes the bridge and the address of the flag: members are destroyed
    // in reverse order, so both outlive the door.
    SessionMgrBridgeDoor door{bridge, std::make_unique<DoorScriptedWatch>(&changed)};
};

TEST_F(BridgeDoorMachineInfo, AQuietMachineIsReadOnceForTheSameArguments) {
    const QString first = Ask(QStringLiteral("1.0"));
    EXPECT_TRUE(first.contains(QStringLiteral("192.168.1.20"))) << first.toStdString();
    EXPECT_EQ(Ask(QStringLiteral("1.0")), first);
    // The flag was false from the start, yet the first ask had to read because nothing was kept.
    // The second adds no reading.
    EXPECT_EQ(probe->addressReads, 1);
}

TEST_F(BridgeDoorMachineInfo, AChangedMachineIsReadAfresh) {
    // Fills the kept text with the old address. Without this ask the later one would have to read
    // anyway and would prove nothing.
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
    // The flag is still false, so the new version by itself caused the second reading.
    EXPECT_EQ(probe->addressReads, 2);

    auto second = std::make_shared<DoorCountingProbe>();
    second->addresses = QStringList{QStringLiteral("172.16.0.3")};
    // Version and flag are the same as in the ask before, which leaves the swapped probe to
    // explain the new address.
    kiv::machinfo::SetProbe(second);
    const QString swapped = Ask(QStringLiteral("6.1.2"));
    EXPECT_TRUE(swapped.contains(QStringLiteral("172.16.0.3"))) << swapped.toStdString();
}

// Another program may touch the network or the system folder meanwhile: a
// quiet moment comes within a few asks.
bool Settles(ITerminalFactsWatch& watch) {
    // At most 50 asks, 10 ms apart, so a machine that never goes quiet fails after about half a
    // second instead of hanging the test.
    for (int i = 0; i < 50; ++i) {
        if (!watch.Changed()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The watch's thread tells of a change shortly after it happens.
bool ToldWithin(ITerminalFactsWatch& watch, std::chrono::seconds limit) {
    // The steady clock keeps the limit right even if the system time is set while the loop waits.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (watch.Changed()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(LinuxTerminalFactsWatch, TheFirstCallSaysChangedAndAQuietMachineThenSettles) {
    LinuxTerminalFactsWatch watch;
    // Must come before Settles, which would swallow this first answer and go on asking.
    EXPECT_TRUE(watch.Changed());
    EXPECT_TRUE(Settles(watch));
}

TEST(LinuxTerminalFactsWatch, AChangeOfTheUserRecordsIsToldOnceWhereverTheHostNameComesFrom) {
    // A writable array, not a pointer to a literal, because mkdtemp puts the final name in place
    // of the six X characters.
    char folder[] = "/tmp/kiv-facts-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string plainFile = std::string(folder) + "/hostname";
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // watch looks at it.
    std::ofstream(plainFile) << "desk-01\n";
    struct Case {
        const char* name;
        std::string hostNameFile;
    };
    // The kernel's file tells of changes; a plain file cannot, and a missing
    // one is not there: both leave the name to be compared at every ask.
    const Case cases[] = {{"the kernel's notices", "/proc/sys/kernel/hostname"},
                          {"a plain file", plainFile},
                          {"no file", std::string(folder) + "/none"}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinuxTerminalFactsWatch watch({.userRecordsFolder = folder, .hostNameFile = c.hostNameFile});
        EXPECT_TRUE(watch.Changed());
        // A report still pending here would be taken for the one the next write should cause, so
        // the case stops unless the watch is quiet.
        ASSERT_TRUE(Settles(watch));
        // The counter gives passwd-1, passwd-2 and passwd-3, so each case adds a new file to the
        // folder all three share.
        std::ofstream(std::string(folder) + "/passwd-" + std::to_string(++round))
            << "trader:x:1000:1000::/home:/bin/sh\n";
        EXPECT_TRUE(ToldWithin(watch, std::chrono::seconds(5)));
        EXPECT_TRUE(Settles(watch)) << "told once, not again";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
