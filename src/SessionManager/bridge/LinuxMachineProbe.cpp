#include "SessionManager/bridge/LinuxMachineProbe.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QList>

#include "SessionManager/XLog.h"
#include "ui/platform/DeviceId.h"
#include "ui/platform/KivUtilFolders.h"

namespace kiv::machinfo {
namespace {

// The whole of a small file (the files of /proc report no size); empty when
// it cannot be read.
QByteArray ReadFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return QByteArray();
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, n);
    }
    ::close(fd);
    return text;
}

QString ReadLine(const QString& path) { return QString::fromUtf8(ReadFile(path).trimmed()); }

// The value after "key" and a separator on the first line starting with key.
QByteArray ValueOf(const QByteArray& text, QByteArrayView key, char separator) {
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(key)) continue;
        const qsizetype at = line.indexOf(separator, key.size());
        if (at < 0 || !line.mid(key.size(), at - key.size()).trimmed().isEmpty()) continue;
        return line.mid(at + 1).trimmed();
    }
    return QByteArray();
}

// mountinfo escapes space, tab, line feed and backslash as three octal
// digits.
QString UnescapeMountPath(const QByteArray& field) {
    QByteArray path;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool bOk = false;
            const int nCode = field.mid(i + 1, 3).toInt(&bOk, 8);
            if (bOk && nCode < 256) {
                path.append(static_cast<char>(nCode));
                i += 3;
                continue;
            }
        }
        path.append(field[i]);
    }
    return QString::fromUtf8(path);
}

bool HoldsPath(const QString& mountPoint, const QString& path) {
    if (mountPoint == QLatin1String("/")) return path.startsWith(u'/');
    return path == mountPoint || path.startsWith(mountPoint + u'/');
}

QStringList NetInterfaces() {
    return QDir(QStringLiteral("/sys/class/net"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

QString InterfaceAddress(const QString& name) {
    return ReadLine(QStringLiteral("/sys/class/net/%1/address").arg(name));
}

bool IsZeroMac(const QString& mac) {
    for (QChar c : mac) {
        if (c != u'0' && c != u':') return false;
    }
    return true;
}

}  // namespace

QString ModelNameOf(const QByteArray& cpuinfo) { return QString::fromUtf8(ValueOf(cpuinfo, "model name", ':')); }

int MemTotalGiBOf(const QByteArray& meminfo) {
    const QByteArray value = ValueOf(meminfo, "MemTotal", ':');
    const QList<QByteArray> parts = value.split(' ');
    bool bOk = false;
    const qint64 nKiB = parts.value(0).toLongLong(&bOk);
    if (!bOk || nKiB < 0) return 0;
    return static_cast<int>((nKiB * 1024) >> 30);
}

QString VersionIdOf(const QByteArray& osRelease) {
    QByteArray value = ValueOf(osRelease, "VERSION_ID", '=');
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return QString::fromUtf8(value);
}

QString MountTypeOf(const QByteArray& mountinfo, const QString& path) {
    QString type;
    qsizetype nBest = -1;
    for (const QByteArray& line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype nDash = fields.indexOf("-");
        if (fields.size() < 5 || nDash < 5 || nDash + 1 >= fields.size()) continue;
        const QString mountPoint = UnescapeMountPath(fields[4]);
        // Later mounts over the same point hide the earlier ones.
        if (HoldsPath(mountPoint, path) && mountPoint.size() >= nBest) {
            nBest = mountPoint.size();
            type = QString::fromUtf8(fields[nDash + 1]);
        }
    }
    return type;
}

QString RouteInterfaceOf(const QByteArray& route) {
    constexpr unsigned kRouteUp = 0x1;
    const QList<QByteArray> lines = route.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8) continue;
        bool bOk = false;
        const unsigned nFlags = fields[3].toUInt(&bOk, 16);
        if (fields[1] == "00000000" && fields[7] == "00000000" && bOk && (nFlags & kRouteUp))
            return QString::fromUtf8(fields[0]);
    }
    return QString();
}

QString UdevSerialOf(const QByteArray& record) { return QString::fromUtf8(ValueOf(record, "E:ID_SERIAL_SHORT", '=')); }

QString ProcessorIdOf(std::uint32_t nSignature, std::uint32_t nFeatures) {
    if (nSignature == 0 && nFeatures == 0) return QString();
    return QStringLiteral("%1%2")
        .arg(__builtin_bswap32(nSignature), 8, 16, QLatin1Char('0'))
        .arg(__builtin_bswap32(nFeatures), 8, 16, QLatin1Char('0'))
        .toUpper();
}

LinuxMachineProbe::LinuxMachineProbe(QString homeFolder) : m_homeFolder(std::move(homeFolder)) {}

QString LinuxMachineProbe::HomeFolder() const {
    const QString folder = m_homeFolder.isEmpty() ? KivUtil::GetHomePath() : m_homeFolder;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? folder : canonical;
}

QStringList LinuxMachineProbe::Ipv4Addresses() {
    QStringList addresses;
    ifaddrs* pList = nullptr;
    if (::getifaddrs(&pList) != 0) {
        FWLOG(XLOG_WARN, "getifaddrs failed: errno %d", errno);
        return addresses;
    }
    for (const ifaddrs* p = pList; p; p = p->ifa_next) {
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET) continue;
        char szAddress[INET_ADDRSTRLEN] = {};
        const auto* pIn = reinterpret_cast<const sockaddr_in*>(p->ifa_addr);
        if (::inet_ntop(AF_INET, &pIn->sin_addr, szAddress, sizeof szAddress))
            addresses.append(QString::fromLatin1(szAddress));
    }
    ::freeifaddrs(pList);
    return addresses;
}

QString LinuxMachineProbe::HostName() {
    utsname info{};
    return ::uname(&info) == 0 ? QString::fromUtf8(info.nodename) : QString();
}

QString LinuxMachineProbe::SystemType() {
    utsname info{};
    return ::uname(&info) == 0 ? QString::fromUtf8(info.sysname) : QString();
}

QString LinuxMachineProbe::Machine() {
    utsname info{};
    return ::uname(&info) == 0 ? QString::fromUtf8(info.machine) : QString();
}

QString LinuxMachineProbe::UserName() {
    const long nSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(nSize > 0 ? static_cast<std::size_t>(nSize) : 16384);
    passwd entry{};
    passwd* pEntry = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &pEntry) != 0 || !pEntry) {
        FWLOG(XLOG_WARN, "no user record for uid %u", static_cast<unsigned>(::getuid()));
        return QString();
    }
    const QString fullName = QString::fromUtf8(pEntry->pw_gecos ? pEntry->pw_gecos : "").section(u',', 0, 0);
    return fullName.isEmpty() ? QString::fromUtf8(pEntry->pw_name) : fullName;
}

int LinuxMachineProbe::MemSizeGiB() { return MemTotalGiBOf(ReadFile(QStringLiteral("/proc/meminfo"))); }

QString LinuxMachineProbe::ProcessorBrand() { return ModelNameOf(ReadFile(QStringLiteral("/proc/cpuinfo"))); }

unsigned LinuxMachineProbe::ProcessorCount() {
    const long nCount = ::sysconf(_SC_NPROCESSORS_CONF);
    return nCount > 0 ? static_cast<unsigned>(nCount) : 0;
}

QString LinuxMachineProbe::SystemVersion() { return VersionIdOf(ReadFile(QStringLiteral("/etc/os-release"))); }

QString LinuxMachineProbe::HardwareUuid() { return kiv::platform::machineUuid(); }

QString LinuxMachineProbe::HardwareSerial() {
    // Readable by the superuser only on most machines: then "".
    return ReadLine(QStringLiteral("/sys/class/dmi/id/product_serial"));
}

QString LinuxMachineProbe::PlatformSystemType() { return QString(); }

QString LinuxMachineProbe::HomeDisk(QByteArray* pDevNumbers) const {
    struct stat info {};
    if (::stat(QFile::encodeName(HomeFolder()).constData(), &info) != 0) return QString();
    const QString device = QStringLiteral("/sys/dev/block/%1:%2").arg(major(info.st_dev)).arg(minor(info.st_dev));
    const QString node = QFileInfo(device).canonicalFilePath();
    if (node.isEmpty()) return QString();
    // A partition's folder lies inside its disk's.
    const QString disk = QFileInfo::exists(node + QLatin1String("/partition"))
                             ? QFileInfo(QFileInfo(node).path()).fileName()
                             : QFileInfo(node).fileName();
    if (pDevNumbers) *pDevNumbers = ReadFile(QStringLiteral("/sys/block/%1/dev").arg(disk)).trimmed();
    return disk;
}

QString LinuxMachineProbe::DiskSerial() {
    QByteArray devNumbers;
    const QString disk = HomeDisk(&devNumbers);
    if (disk.isEmpty()) return QString();
    QString serial = ReadLine(QStringLiteral("/sys/block/%1/device/serial").arg(disk));
    if (serial.isEmpty() && !devNumbers.isEmpty())
        serial = UdevSerialOf(ReadFile(QStringLiteral("/run/udev/data/b%1").arg(QString::fromLatin1(devNumbers))));
    serial.remove(u' ');
    return serial;
}

qint64 LinuxMachineProbe::DiskSizeGiB() {
    const QString disk = HomeDisk(nullptr);
    if (disk.isEmpty()) return 0;
    bool bOk = false;
    const qint64 nSectors = ReadLine(QStringLiteral("/sys/block/%1/size").arg(disk)).toLongLong(&bOk);
    return bOk && nSectors > 0 ? (nSectors * 512) >> 30 : 0;
}

QString LinuxMachineProbe::RouteMacAddress() {
    constexpr unsigned kUp = 0x1;
    constexpr unsigned kLoopback = 0x8;
    QString name = RouteInterfaceOf(ReadFile(QStringLiteral("/proc/net/route")));
    if (name.isEmpty()) {
        for (const QString& candidate : NetInterfaces()) {
            bool bOk = false;
            const unsigned nFlags = ReadLine(QStringLiteral("/sys/class/net/%1/flags").arg(candidate)).toUInt(&bOk, 16);
            if (bOk && (nFlags & kUp) && !(nFlags & kLoopback)) {
                name = candidate;
                break;
            }
        }
    }
    return name.isEmpty() ? QString() : InterfaceAddress(name).toUpper();
}

QString LinuxMachineProbe::AnyMacAddress() {
    for (const QString& name : NetInterfaces()) {
        const QString mac = InterfaceAddress(name);
        if (!mac.isEmpty() && !IsZeroMac(mac)) return mac.toLower();
    }
    return QString();
}

QString LinuxMachineProbe::FileSystem() {
    return MountTypeOf(ReadFile(QStringLiteral("/proc/self/mountinfo")), HomeFolder());
}

QString LinuxMachineProbe::ProcessorId() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned nEax = 0, nEbx = 0, nEcx = 0, nEdx = 0;
    if (__get_cpuid(1, &nEax, &nEbx, &nEcx, &nEdx) == 0) return QString();
    return ProcessorIdOf(nEax, nEdx);
#else
    return QString();
#endif
}

}  // namespace kiv::machinfo
