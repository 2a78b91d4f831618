// The machine-information text sent with trading and platform logins: the
// terminal's addresses, host and user, memory, processor, system and
// hardware identifiers in one of three ";"-separated layouts chosen by the
// core's "MachInfo" flag.
//
// The facts come from one probe (IMachineProbe); the text is made from the
// facts, the caller's arguments and the flag by a pure function, so every
// layout is testable with injected values. The probes that every layout
// sends (the "common" facts) are read whatever the flag, the others only
// for the layout that places them.
//
// Thread-safety: the functions keep no state; the process-wide probe is
// swapped only by tests, before any reader runs.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "SessionManager/bridge/AppInfo.h"

namespace kiv::machinfo {

// What the operating system tells about the terminal. A fact that cannot be
// found is "" (0 for the numbers), never invented.
class IMachineProbe {
public:
    virtual ~IMachineProbe() = default;

    // Every IPv4 address of the interface list, in list order.
    virtual QStringList Ipv4Addresses() = 0;
    virtual QString HostName() = 0;
    virtual QString SystemType() = 0;
    // The processor architecture.
    virtual QString Machine() = 0;
    virtual QString UserName() = 0;
    // Whole GiB of physical memory.
    virtual int MemSizeGiB() = 0;
    virtual QString ProcessorBrand() = 0;
    virtual unsigned ProcessorCount() = 0;
    virtual QString SystemVersion() = 0;
    virtual QString HardwareUuid() = 0;
    virtual QString HardwareSerial() = 0;
    virtual QString PlatformSystemType() = 0;
    virtual QString DiskSerial() = 0;
    // Whole GiB of the disk holding the home folder.
    virtual qint64 DiskSizeGiB() = 0;
    // The address of the interface that carries the default route (else
    // the first up non-loopback interface), upper case; "" when none.
    virtual QString RouteMacAddress() = 0;
    // The first non-zero address of any interface, lower case.
    virtual QString AnyMacAddress() = 0;
    // The type of the file system holding the home folder.
    virtual QString FileSystem() = 0;
    virtual QString ProcessorId() = 0;
};

// The probe the bridge's class methods read; the Linux one, keeping its
// facts that cannot change after their first read (StableFactsProbe),
// unless a test set another.
IMachineProbe& Probe();
// Replaces the process-wide probe (null restores the Linux one).
void SetProbe(std::shared_ptr<IMachineProbe> pProbe);

struct MachineFacts {
    // Read for every flag.
    QString hardwareUuid;
    QString hardwareSerial;
    QString localAddresses;
    QString internetAddress;
    QString platformSystemType;
    QString diskSerial;
    QString systemVersion;
    QString processorId;
    // Read for the layouts that place them.
    QString hostName;
    QString userName;
    int memSizeGiB = 0;
    QString processorBrand;
    unsigned processorCount = 0;
    QString systemType;
    QString macAddress;
    QString fileSystem;
    qint64 diskSizeGiB = 0;
};

// The addresses joined with ",", skipping exactly "127.0.0.1".
QString JoinLocalAddresses(const QStringList& addresses);
// The route interface's address, else the first non-zero address.
QString MacAddress(IMachineProbe& probe);

// Reads the common facts, then those the flag's layout places; a flag
// without a layout reads only the common ones. The Internet address is the
// caller's: the quote session's, or the placeholder that CAppInfo replaces
// on the engine's threads.
MachineFacts CollectFacts(IMachineProbe& probe, const QString& internetAddress, int nFlag);
// The text of a layout (args.nFlag is not read; udid and token are placed
// nowhere): flags 0, 1 and 2; "" for any other flag.
QString FormatMachineInfo(const MachineFacts& facts, const MachineInfoArgs& args, int nFlag);

// The layout CAppInfo answers the core with on the engine's threads: the
// Internet address is the placeholder that CAppInfo replaces.
QString EngineMachineInfo(const MachineInfoArgs& args);

// "Mmm dd yyyy" (the compiler's date form) as yyyy-mm-dd; a month name not
// in the list counts as 1.
QString CompileDateOf(const char* pszDate);

}  // namespace kiv::machinfo
