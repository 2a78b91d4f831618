#include "SessionManager/bridge/MachineInfo.h"

#include <array>
#include <cstring>
#include <mutex>

#include <QStringList>

#include "SessionManager/bridge/LinuxMachineProbe.h"
#include "SessionManager/bridge/StableFactsProbe.h"

namespace kiv::machinfo {
namespace {

std::mutex g_probeLock;
std::shared_ptr<IMachineProbe> g_pProbe;

// The system field of the layouts: "OS X " is a protocol value the servers
// parse, kept whatever the system.
QString SystemField(const MachineFacts& facts) {
    return QStringLiteral("OS X %1 %2").arg(facts.systemType, facts.systemVersion);
}

QString GiB(qint64 nGiB) { return QStringLiteral("%1 GB").arg(nGiB); }

QString Processor(const MachineFacts& facts) {
    return QStringLiteral("%1*%2").arg(facts.processorBrand).arg(facts.processorCount);
}

// Fields joined by ";", the text ending with ";".
QString Layout(const QStringList& fields) { return fields.join(u';') + u';'; }

}  // namespace

IMachineProbe& Probe() {
    std::lock_guard lock(g_probeLock);
    if (!g_pProbe) g_pProbe = std::make_shared<StableFactsProbe>(std::make_shared<LinuxMachineProbe>());
    return *g_pProbe;
}

void SetProbe(std::shared_ptr<IMachineProbe> pProbe) {
    std::lock_guard lock(g_probeLock);
    g_pProbe = std::move(pProbe);
}

QString JoinLocalAddresses(const QStringList& addresses) {
    QStringList kept;
    for (const QString& address : addresses) {
        if (address != QLatin1String("127.0.0.1")) kept.append(address);
    }
    return kept.join(u',');
}

QString MacAddress(IMachineProbe& probe) {
    QString mac = probe.RouteMacAddress();
    return mac.isEmpty() ? probe.AnyMacAddress() : mac;
}

MachineFacts CollectFacts(IMachineProbe& probe, const QString& internetAddress, int nFlag) {
    MachineFacts facts;
    facts.hardwareUuid = probe.HardwareUuid();
    facts.hardwareSerial = probe.HardwareSerial();
    facts.localAddresses = JoinLocalAddresses(probe.Ipv4Addresses());
    facts.internetAddress = internetAddress;
    facts.platformSystemType = probe.PlatformSystemType();
    facts.diskSerial = probe.DiskSerial();
    facts.systemVersion = probe.SystemVersion();
    facts.processorId = probe.ProcessorId();
    if (nFlag < 0 || nFlag > 2) return facts;

    facts.hostName = probe.HostName();
    facts.userName = probe.UserName();
    facts.memSizeGiB = probe.MemSizeGiB();
    facts.systemType = probe.SystemType();
    if (nFlag != 1) {
        facts.processorBrand = probe.ProcessorBrand();
        facts.processorCount = probe.ProcessorCount();
    }
    if (nFlag != 2) facts.macAddress = MacAddress(probe);
    if (nFlag == 2) {
        facts.fileSystem = probe.FileSystem();
        facts.diskSizeGiB = probe.DiskSizeGiB();
    }
    return facts;
}

QString FormatMachineInfo(const MachineFacts& f, const MachineInfoArgs& args, int nFlag) {
    switch (nFlag) {
        case 0:
            return Layout({QStringLiteral("5"), f.localAddresses, f.hostName, f.userName, GiB(f.memSizeGiB),
                           Processor(f), QString(), SystemField(f), f.internetAddress, f.macAddress, f.hardwareSerial,
                           f.platformSystemType, f.hardwareUuid, args.version, f.diskSerial, f.processorId});
        case 1:
            return Layout({QStringLiteral("7"), f.localAddresses, f.hostName, f.userName, GiB(f.memSizeGiB),
                           args.bindPhone, f.hardwareSerial, SystemField(f), f.internetAddress, f.macAddress,
                           f.diskSerial, f.platformSystemType, args.qsbs + QLatin1String("_IMAC"), args.version,
                           args.buildVersion, f.processorId});
        case 2:
            return Layout({f.localAddresses, f.hostName, f.userName, GiB(f.memSizeGiB), Processor(f), f.processorId,
                           SystemField(f), f.localAddresses, f.diskSerial, QString(), f.hardwareUuid, f.internetAddress,
                           QString(), f.fileSystem, QString(), QString(), GiB(f.diskSizeGiB)});
        default: return QString();
    }
}

QString EngineMachineInfo(const MachineInfoArgs& args) {
    return FormatMachineInfo(CollectFacts(Probe(), QLatin1String(kInternetIpPlaceholder), args.nFlag), args,
                             args.nFlag);
}

QString CompileDateOf(const char* pszDate) {
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QByteArray date(pszDate ? pszDate : "");
    int nMonth = 1;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (date.left(3) == kMonths[i]) nMonth = static_cast<int>(i) + 1;
    }
    const int nDay = date.mid(4, 2).trimmed().toInt();
    const QString year = QString::fromLatin1(date.mid(7, 4));
    return QStringLiteral("%1-%2-%3").arg(year).arg(nMonth, 2, 10, QLatin1Char('0')).arg(nDay, 2, 10, QLatin1Char('0'));
}

}  // namespace kiv::machinfo
