// The probe that keeps the facts that cannot change: each is read from its
// source once, whatever the callers; the facts that can change are read at
// every call.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SessionManager/bridge/StableFactsProbe.h"

namespace {

using kiv::machinfo::IMachineProbe;
using kiv::machinfo::StableFactsProbe;

// Counts the reads of every fact; each read answers a new value.
class CountingProbe : public IMachineProbe {
public:
    std::map<std::string, int> reads;

    QStringList Ipv4Addresses() override { return {Next("Ipv4Addresses")}; }
    QString HostName() override { return Next("HostName"); }
    QString SystemType() override { return Next("SystemType"); }
    QString Machine() override { return Next("Machine"); }
    QString UserName() override { return Next("UserName"); }
    int MemSizeGiB() override { return Count("MemSizeGiB"); }
    QString ProcessorBrand() override { return Next("ProcessorBrand"); }
    unsigned ProcessorCount() override { return static_cast<unsigned>(Count("ProcessorCount")); }
    QString SystemVersion() override { return Next("SystemVersion"); }
    QString HardwareUuid() override { return Next("HardwareUuid"); }
    QString HardwareSerial() override { return Next("HardwareSerial"); }
    QString PlatformSystemType() override { return Next("PlatformSystemType"); }
    QString DiskSerial() override { return Next("DiskSerial"); }
    qint64 DiskSizeGiB() override { return Count("DiskSizeGiB"); }
    QString RouteMacAddress() override { return Next("RouteMacAddress"); }
    QString AnyMacAddress() override { return Next("AnyMacAddress"); }
    QString FileSystem() override { return Next("FileSystem"); }
    QString ProcessorId() override { return Next("ProcessorId"); }

private:
    int Count(const char* name) { return ++reads[name]; }
    QString Next(const char* name) { return QStringLiteral("%1-%2").arg(name).arg(Count(name)); }
};

TEST(StableFactsProbe, KeepsTheFactsThatCannotChangeAndAsksForTheOthers) {
    auto source = std::make_shared<CountingProbe>();
    StableFactsProbe probe(source);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(probe.MemSizeGiB(), 1);
        EXPECT_EQ(probe.ProcessorCount(), 1u);
        EXPECT_EQ(probe.DiskSizeGiB(), 1);
        EXPECT_EQ(probe.ProcessorBrand(), "ProcessorBrand-1");
        EXPECT_EQ(probe.HardwareUuid(), "HardwareUuid-1");
        EXPECT_EQ(probe.HardwareSerial(), "HardwareSerial-1");
        EXPECT_EQ(probe.DiskSerial(), "DiskSerial-1");
        EXPECT_EQ(probe.ProcessorId(), "ProcessorId-1");
        EXPECT_EQ(probe.PlatformSystemType(), "PlatformSystemType-1");
        EXPECT_EQ(probe.SystemVersion(), "SystemVersion-1");
        EXPECT_EQ(probe.SystemType(), "SystemType-1");
        EXPECT_EQ(probe.Machine(), "Machine-1");
        EXPECT_EQ(probe.FileSystem(), "FileSystem-1");
        EXPECT_EQ(probe.Ipv4Addresses(), QStringList{QStringLiteral("Ipv4Addresses-%1").arg(i + 1)});
        EXPECT_EQ(probe.HostName(), QStringLiteral("HostName-%1").arg(i + 1));
        EXPECT_EQ(probe.UserName(), QStringLiteral("UserName-%1").arg(i + 1));
        EXPECT_EQ(probe.RouteMacAddress(), QStringLiteral("RouteMacAddress-%1").arg(i + 1));
        EXPECT_EQ(probe.AnyMacAddress(), QStringLiteral("AnyMacAddress-%1").arg(i + 1));
    }
    for (const char* kept : {"MemSizeGiB", "ProcessorCount", "DiskSizeGiB", "HardwareUuid", "DiskSerial"})
        EXPECT_EQ(source->reads[kept], 1) << kept;
    EXPECT_EQ(source->reads["Ipv4Addresses"], 3);
}

}  // namespace
