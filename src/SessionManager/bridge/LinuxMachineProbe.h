// The machine probe of Linux: every fact comes from a file of /proc, /sys
// or /etc, or from a C library call; nothing is run as a child process and
// no file is written. The readers of the files are pure functions of the
// files' texts, so each is testable on a fixture.
//
// Thread-safety: any thread; the probe keeps nothing but the home folder.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "SessionManager/bridge/MachineInfo.h"

namespace kiv::machinfo {

// "model name" of /proc/cpuinfo's first processor.
QString ModelNameOf(const QByteArray& cpuinfo);
// MemTotal of /proc/meminfo in whole GiB.
int MemTotalGiBOf(const QByteArray& meminfo);
// VERSION_ID of /etc/os-release, unquoted.
QString VersionIdOf(const QByteArray& osRelease);
// The file-system type of the mount (of /proc/self/mountinfo) whose mount
// point holds path, the deepest one winning.
QString MountTypeOf(const QByteArray& mountinfo, const QString& path);
// The interface of /proc/net/route's first up default route.
QString RouteInterfaceOf(const QByteArray& route);
// ID_SERIAL_SHORT of a udev database record.
QString UdevSerialOf(const QByteArray& record);
// "%08X%08X" of the byte-reversed signature and feature words; "" when both
// are zero.
QString ProcessorIdOf(std::uint32_t nSignature, std::uint32_t nFeatures);

class LinuxMachineProbe : public IMachineProbe {
public:
    // homeFolder: where the disk and file-system facts are read for; empty
    // means the program's home folder.
    explicit LinuxMachineProbe(QString homeFolder = QString());

    QStringList Ipv4Addresses() override;
    QString HostName() override;
    QString SystemType() override;
    QString Machine() override;
    QString UserName() override;
    int MemSizeGiB() override;
    QString ProcessorBrand() override;
    unsigned ProcessorCount() override;
    QString SystemVersion() override;
    QString HardwareUuid() override;
    QString HardwareSerial() override;
    QString PlatformSystemType() override;
    QString DiskSerial() override;
    qint64 DiskSizeGiB() override;
    QString RouteMacAddress() override;
    QString AnyMacAddress() override;
    QString FileSystem() override;
    QString ProcessorId() override;

private:
    QString HomeFolder() const;
    // The sysfs name of the whole disk holding the home folder ("" when
    // not a block device).
    QString HomeDisk(QByteArray* pDevNumbers) const;

    QString m_homeFolder;
};

}  // namespace kiv::machinfo
