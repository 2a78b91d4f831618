// The machine-information text: its layouts from injected facts, the
// readers of the Linux sources on fixtures, and the real probe on this
// machine, which must start no process.
#include <dlfcn.h>
#include <spawn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "SessionManager/bridge/LinuxMachineProbe.h"
#include "SessionManager/bridge/MachineInfo.h"
#include "SessionManager/bridge/SessionMgrBridge.h"

// Every way of starting a program counts here and fails.
namespace {
std::atomic<int> g_nProcessStarts{0};
}

extern "C" {
pid_t fork() noexcept {
    ++g_nProcessStarts;
    return -1;
}
pid_t vfork() noexcept {
    ++g_nProcessStarts;
    return -1;
}
int execve(const char*, char* const[], char* const[]) noexcept {
    ++g_nProcessStarts;
    return -1;
}
int execv(const char*, char* const[]) noexcept {
    ++g_nProcessStarts;
    return -1;
}
int execvp(const char*, char* const[]) noexcept {
    ++g_nProcessStarts;
    return -1;
}
int posix_spawn(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                char* const[]) {
    ++g_nProcessStarts;
    return -1;
}
int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                 char* const[]) {
    ++g_nProcessStarts;
    return -1;
}
int system(const char*) {
    ++g_nProcessStarts;
    return -1;
}
FILE* popen(const char*, const char*) {
    ++g_nProcessStarts;
    return nullptr;
}
}

namespace {

using namespace kiv::machinfo;

// A probe answering set values and recording what was asked.
class FakeProbe : public IMachineProbe {
public:
    QStringList addresses{QStringLiteral("127.0.0.1"), QStringLiteral("192.168.1.20"), QStringLiteral("10.8.0.2")};
    QString host = QStringLiteral("desk-01");
    QString sysType = QStringLiteral("Linux");
    QString machine = QStringLiteral("x86_64");
    QString user = QStringLiteral("李伟");
    int nMem = 31;
    QString brand = QStringLiteral("Intel(R) Xeon(R) Gold");
    unsigned nCpus = 16;
    QString version = QStringLiteral("12");
    QString uuid = QStringLiteral("0F1E2D3C-4B5A-4697-8877-665544332211");
    QString serial = QStringLiteral("SN-7788");
    QString platformType = QStringLiteral("PT");
    QString diskSerial = QStringLiteral("S3Z9NB0K");
    qint64 nDisk = 476;
    QString routeMac = QStringLiteral("AA:BB:CC:DD:EE:01");
    QString anyMac = QStringLiteral("aa:bb:cc:dd:ee:02");
    QString fileSystem = QStringLiteral("ext4");
    QString cpuId = QStringLiteral("A7060900FFFBEBBF");
    std::set<std::string> asked;

    QStringList Ipv4Addresses() override { return Ask("Ipv4Addresses", addresses); }
    QString HostName() override { return Ask("HostName", host); }
    QString SystemType() override { return Ask("SystemType", sysType); }
    QString Machine() override { return Ask("Machine", machine); }
    QString UserName() override { return Ask("UserName", user); }
    int MemSizeGiB() override { return Ask("MemSizeGiB", nMem); }
    QString ProcessorBrand() override { return Ask("ProcessorBrand", brand); }
    unsigned ProcessorCount() override { return Ask("ProcessorCount", nCpus); }
    QString SystemVersion() override { return Ask("SystemVersion", version); }
    QString HardwareUuid() override { return Ask("HardwareUuid", uuid); }
    QString HardwareSerial() override { return Ask("HardwareSerial", serial); }
    QString PlatformSystemType() override { return Ask("PlatformSystemType", platformType); }
    QString DiskSerial() override { return Ask("DiskSerial", diskSerial); }
    qint64 DiskSizeGiB() override { return Ask("DiskSizeGiB", nDisk); }
    QString RouteMacAddress() override { return Ask("RouteMacAddress", routeMac); }
    QString AnyMacAddress() override { return Ask("AnyMacAddress", anyMac); }
    QString FileSystem() override { return Ask("FileSystem", fileSystem); }
    QString ProcessorId() override { return Ask("ProcessorId", cpuId); }

private:
    template <class T>
    T Ask(const char* pszName, const T& value) {
        asked.insert(pszName);
        return value;
    }
};

const MachineInfoArgs kArgs{QStringLiteral("13800138000"),
                            QStringLiteral("UDID-XYZ"),
                            QStringLiteral("TOKEN-XYZ"),
                            QStringLiteral("KIVQS"),
                            QStringLiteral("6.1.2"),
                            QStringLiteral("2026-12-01"),
                            0};

const std::set<std::string> kCommon = {"HardwareUuid", "HardwareSerial", "Ipv4Addresses", "PlatformSystemType",
                                       "DiskSerial",   "SystemVersion",  "ProcessorId"};

// The fields of a text that ends with ";".
QStringList Fields(const QString& text) {
    EXPECT_TRUE(text.endsWith(u';')) << text.toStdString();
    QStringList fields = text.split(u';');
    fields.removeLast();
    return fields;
}

QByteArray Fixture(const char* pszName) {
    std::ifstream file(std::string(KIV_TEST_DATA) + "/" + pszName, std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
}

TEST(BridgeMachInfo, LayoutsPlaceEveryFieldInOrder) {
    const QString inet = QStringLiteral("202.96.1.9");
    const QString addrs = QStringLiteral("192.168.1.20,10.8.0.2");
    const QString osField = QStringLiteral("OS X Linux 12");
    struct Row {
        int nFlag;
        QStringList expected;
        std::set<std::string> alsoAsked;
    };
    FakeProbe p;
    const Row rows[] = {
        {0,
         {"5", addrs, p.host, p.user, "31 GB", "Intel(R) Xeon(R) Gold*16", "", osField, inet, p.routeMac, p.serial,
          p.platformType, p.uuid, kArgs.version, p.diskSerial, p.cpuId},
         {"HostName", "UserName", "MemSizeGiB", "ProcessorBrand", "ProcessorCount", "SystemType", "RouteMacAddress"}},
        {1,
         {"7", addrs, p.host, p.user, "31 GB", kArgs.bindPhone, p.serial, osField, inet, p.routeMac, p.diskSerial,
          p.platformType, "KIVQS_IMAC", kArgs.version, kArgs.buildVersion, p.cpuId},
         {"HostName", "UserName", "MemSizeGiB", "SystemType", "RouteMacAddress"}},
        {2,
         {addrs, p.host, p.user, "31 GB", "Intel(R) Xeon(R) Gold*16", p.cpuId, osField, addrs, p.diskSerial, "", p.uuid,
          inet, "", p.fileSystem, "", "", "476 GB"},
         {"HostName", "UserName", "MemSizeGiB", "ProcessorBrand", "ProcessorCount", "SystemType", "FileSystem",
          "DiskSizeGiB"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nFlag);
        FakeProbe probe;
        const QString text = FormatMachineInfo(CollectFacts(probe, inet, row.nFlag), kArgs, row.nFlag);
        EXPECT_EQ(Fields(text), row.expected);
        EXPECT_FALSE(text.contains(kArgs.udid) || text.contains(kArgs.token));
        std::set<std::string> expectedAsked = kCommon;
        expectedAsked.insert(row.alsoAsked.begin(), row.alsoAsked.end());
        EXPECT_EQ(probe.asked, expectedAsked);
    }
}

TEST(BridgeMachInfo, FlagWithoutLayoutIsEmptyAfterTheCommonProbes) {
    for (int nFlag : {3, -1, 100}) {
        FakeProbe probe;
        EXPECT_EQ(FormatMachineInfo(CollectFacts(probe, QString(), nFlag), kArgs, nFlag), QString());
        EXPECT_EQ(probe.asked, kCommon) << nFlag;
    }
}

TEST(BridgeMachInfo, LocalAddressesSkipExactlyTheLoopBack) {
    struct Row {
        QStringList addresses;
        QString expected;
    };
    const Row rows[] = {
        {{"127.0.0.1"}, ""},
        {{}, ""},
        {{"127.0.0.1", "10.0.0.2", "127.0.0.2"}, "10.0.0.2,127.0.0.2"},
        {{"172.17.0.1", "127.0.0.1", "192.168.3.4"}, "172.17.0.1,192.168.3.4"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(JoinLocalAddresses(row.addresses), row.expected);
        FakeProbe probe;
        probe.addresses = row.addresses;
        EXPECT_EQ(Fields(FormatMachineInfo(CollectFacts(probe, QString(), 0), kArgs, 0)).value(1), row.expected);
    }
}

TEST(BridgeMachInfo, EmptyProbesKeepTheirPlaces) {
    FakeProbe probe;
    for (QString* pText :
         {&probe.host, &probe.sysType, &probe.user, &probe.brand, &probe.version, &probe.uuid, &probe.serial,
          &probe.platformType, &probe.diskSerial, &probe.routeMac, &probe.anyMac, &probe.fileSystem, &probe.cpuId})
        pText->clear();
    probe.addresses.clear();
    probe.nMem = 0;
    probe.nCpus = 0;
    probe.nDisk = 0;
    const MachineInfoArgs noArgs{};
    const QStringList flag0 = Fields(FormatMachineInfo(CollectFacts(probe, QString(), 0), noArgs, 0));
    EXPECT_EQ(flag0, (QStringList{"5", "", "", "", "0 GB", "*0", "", "OS X  ", "", "", "", "", "", "", "", ""}));
    const QStringList flag1 = Fields(FormatMachineInfo(CollectFacts(probe, QString(), 1), noArgs, 1));
    EXPECT_EQ(flag1, (QStringList{"7", "", "", "", "0 GB", "", "", "OS X  ", "", "", "", "", "_IMAC", "", "", ""}));
    const QStringList flag2 = Fields(FormatMachineInfo(CollectFacts(probe, QString(), 2), noArgs, 2));
    EXPECT_EQ(flag2.size(), 17);
    EXPECT_EQ(flag2.last(), "0 GB");
    EXPECT_EQ(flag2.value(4), "*0");
}

TEST(BridgeMachInfo, MacAddressFallsBackToAnyInterface) {
    FakeProbe probe;
    EXPECT_EQ(MacAddress(probe), probe.routeMac);
    probe.routeMac.clear();
    EXPECT_EQ(MacAddress(probe), "aa:bb:cc:dd:ee:02");
    probe.anyMac.clear();
    EXPECT_EQ(MacAddress(probe), "");
}

TEST(BridgeMachInfo, CompileDateTable) {
    const struct {
        const char* pszDate;
        const char* pszExpected;
    } rows[] = {
        {"Jan  5 2021", "2021-01-05"}, {"May 21 2020", "2020-05-21"}, {"Dec 31 1999", "1999-12-31"},
        {"Sep  9 2026", "2026-09-09"}, {"Xyz 12 2024", "2024-01-12"}, {"jun 12 2024", "2024-01-12"},
    };
    for (const auto& row : rows) EXPECT_EQ(CompileDateOf(row.pszDate), row.pszExpected) << row.pszDate;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
                    .match(SessionMgrBridge::GetCompileTime())
                    .hasMatch());
}

TEST(BridgeMachInfo, ReadersOfTheLinuxSources) {
    EXPECT_EQ(ModelNameOf(Fixture("cpuinfo")), "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    EXPECT_EQ(ModelNameOf("processor\t: 0\nmodel\t\t: 1\n"), "");
    EXPECT_EQ(MemTotalGiBOf(Fixture("meminfo")), 15);
    EXPECT_EQ(MemTotalGiBOf("MemTotal:       1048576 kB\n"), 1);
    EXPECT_EQ(MemTotalGiBOf("MemFree: 5 kB\n"), 0);
    EXPECT_EQ(VersionIdOf(Fixture("os-release")), "12");
    EXPECT_EQ(VersionIdOf("ID=arch\nVERSION_ID=20.04\n"), "20.04");
    EXPECT_EQ(VersionIdOf("ID=debian\n"), "");
    EXPECT_EQ(RouteInterfaceOf(Fixture("route")), "eth0");
    EXPECT_EQ(RouteInterfaceOf(Fixture("route").left(Fixture("route").indexOf("docker0"))), "");
    EXPECT_EQ(UdevSerialOf("S:disk/by-id/ata-X\nE:ID_SERIAL=Samsung_SSD_S3Z9\nE:ID_SERIAL_SHORT=S3Z9 NB0K\n"),
              "S3Z9 NB0K");
}

TEST(BridgeMachInfo, MountOfTheHomeFolder) {
    const QByteArray mountinfo = Fixture("mountinfo");
    const struct {
        const char* pszPath;
        const char* pszType;
    } rows[] = {
        {"/home/kiv/.local/share/kiv", "xfs"},
        {"/home", "xfs"},
        {"/home/li wei/data/home", "btrfs"},
        {"/homework/x", "tmpfs"},
        {"/opt/kiv", "ext4"},
    };
    for (const auto& row : rows) EXPECT_EQ(MountTypeOf(mountinfo, QString::fromUtf8(row.pszPath)), row.pszType);
    EXPECT_EQ(MountTypeOf("garbage line\n\n", QStringLiteral("/home")), "");
}

TEST(BridgeMachInfo, ProcessorIdReversesEachWord) {
    EXPECT_EQ(ProcessorIdOf(0x000906EA, 0xBFEBFBFF), "EA060900FFFBEBBF");
    EXPECT_EQ(ProcessorIdOf(0, 0x00000001), "0000000001000000");
    EXPECT_EQ(ProcessorIdOf(0, 0), "");
}

// The real probes of this machine: each field well formed or empty, and no
// program started on the way.
TEST(BridgeMachInfo, RealProbeStartsNoProcessAndAnswersWellFormedFields) {
    SetProbe(nullptr);
    const int nBefore = g_nProcessStarts.load();
    const QString text = SessionMgrBridge::GetMachineInfo(QString(), QString(), QString(), QStringLiteral("QS"),
                                                          QStringLiteral("1.0"), QStringLiteral("2026-01-01"), 2);
    const QString mac = SessionMgrBridge::macaddress();
    const QString mac1 = SessionMgrBridge::macaddress1();
    const QString user = SessionMgrBridge::GetUserName();
    const QString brand = SessionMgrBridge::getSysInfoByName("machdep.cpu.brand_string");
    const QString machine = SessionMgrBridge::getSysInfo3(1);
    const int nCpus = SessionMgrBridge::getSysInfo(3);
    const QString serial = SessionMgrBridge::GetHardSerial();
    const QString date = SessionMgrBridge::GetCompileDate2();
    EXPECT_EQ(g_nProcessStarts.load(), nBefore);

    const QStringList fields = Fields(text);
    ASSERT_EQ(fields.size(), 17) << text.toStdString();
    const QRegularExpression addresses(QStringLiteral("^(\\d{1,3}(\\.\\d{1,3}){3}(,|$))*$"));
    EXPECT_TRUE(addresses.match(fields[0]).hasMatch()) << fields[0].toStdString();
    EXPECT_FALSE(fields[0].split(u',').contains(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(fields[1], SessionMgrBridge::getSysInfo2(10));
    EXPECT_FALSE(fields[1].isEmpty());
    EXPECT_EQ(fields[2], user);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ GB$")).match(fields[3]).hasMatch());
    EXPECT_EQ(fields[4], QStringLiteral("%1*%2").arg(brand).arg(nCpus));
    EXPECT_GT(nCpus, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{16})?$")).match(fields[5]).hasMatch());
    EXPECT_TRUE(fields[6].startsWith(QStringLiteral("OS X Linux ")));
    EXPECT_EQ(fields[7], fields[0]);
    EXPECT_FALSE(fields[8].contains(u' '));
    EXPECT_EQ(fields[9], "");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{12})?$"))
                    .match(fields[10])
                    .hasMatch())
        << fields[10].toStdString();
    EXPECT_EQ(fields[12], "");
    EXPECT_FALSE(fields[13].isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ GB$")).match(fields[16]).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{2}(:[0-9A-F]{2})*$|^$")).match(mac1).hasMatch())
        << mac1.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{2}(:[0-9a-f]{2})*$|^[0-9A-F]{2}(:[0-9A-F]{2})*$|^$"))
                    .match(mac)
                    .hasMatch());
    EXPECT_FALSE(machine.isEmpty());
    EXPECT_FALSE(serial.contains(u'\n'));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(date).hasMatch());
    // The machine id itself is never sent.
    std::ifstream idFile("/etc/machine-id");
    std::string machineId;
    std::getline(idFile, machineId);
    if (!machineId.empty()) {
        EXPECT_FALSE(text.contains(QString::fromStdString(machineId), Qt::CaseInsensitive));
    }
}

// The interposed functions do catch a start, so the test above can fail.
TEST(BridgeMachInfo, InterposedProcessStartsAreCounted) {
    const int nBefore = g_nProcessStarts.load();
    EXPECT_EQ(std::system("true"), -1);
    EXPECT_EQ(g_nProcessStarts.load(), nBefore + 1);
}

}  // namespace
