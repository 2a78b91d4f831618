#include "ui/platform/HomeArchive.h"

#include <functional>
#include <map>
#include <set>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include "archive/unzipfile.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/EngineHosts.h"
#include "ui/platform/HomeFileCheck.h"
#include "ui/platform/HomeStaging.h"
#include "ui/platform/HomeStamps.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"

namespace kiv::platform {
namespace {

constexpr char kVersionName[] = "syscfg/version.plist";
constexpr char kVersionFile[] = "/home/syscfg/version.plist";
constexpr char kVersionKey[] = "CFBundleShortVersionString";
// The shipped file the user edits most: the hosts the program connects to.
constexpr char kEngineConfig[] = "syscfg/taapi.xml";

enum class Mode {
    Everything,   // a new version: shipped files overwritten
    DamagedOnly,  // the same or an unknown version: only what does not load
};

// The archive's files below "home/", by name below it.
using Shipped = std::map<QString, QByteArray>;

// The files of the archive (those of wanted only, when given); none when
// the archive is missing, damaged or holds a name leading out of it.
std::optional<Shipped> readShipped(const QString& archivePath, const std::set<QString>* wanted) {
    Shipped shipped;
    const bool read =
        UnzipEachEntry(QFile::encodeName(archivePath).constData(), [&](const char* name, std::string&& bytes) {
            const QString path = QString::fromUtf8(name);
            if (!path.startsWith(QLatin1String("home/"))) return true;
            const QString below = path.mid(5);
            if (!wanted || wanted->count(below)) shipped[below] = QByteArray::fromStdString(bytes);
            return true;
        });
    if (!read) return std::nullopt;
    return shipped;
}

// A free name beside path for its damaged copy.
QString asideName(const QString& path) {
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged%1").arg(n);
    return aside;
}

// How a file is put into the home being mended: in place (each file
// replaced atomically) or into a staged home.
using Put = std::function<QString(const QString& target, const QByteArray& bytes)>;

QString putInPlace(const QString& target, const QByteArray& bytes) {
    if (!makeFolder(QFileInfo(target).absolutePath())) return target + QStringLiteral(": cannot create the folder");
    Status written = writeFileAtomically(target, bytes);
    return written ? QString() : written.error();
}

class HomeMender {
public:
    HomeMender(const Shipped& shipped, QString home, Mode mode, Put put)
        : m_shipped(shipped), m_home(std::move(home)), m_mode(mode), m_put(std::move(put)) {}

    // Every file of the archive, in name order; an error text when a file
    // could not be written.
    QString run() {
        for (const auto& [name, bytes] : m_shipped) {
            if (name == QLatin1String(kVersionName)) continue;  // recorded last
            if (QString error = one(name, bytes); !error.isEmpty()) return error;
        }
        return {};
    }
    std::vector<HomeFileRepair> take() { return std::move(m_repairs); }

private:
    QString one(const QString& name, const QByteArray& shipped) {
        const QString target = m_home + QLatin1Char('/') + name;
        const bool exists = QFileInfo::exists(target);
        if (!exists) {
            // A new file of the archive, or one that went missing since.
            if (m_mode == Mode::DamagedOnly && !isUserHomeFile(name))
                m_repairs.push_back({HomeFileRepair::Restored, name, {}, QStringLiteral("it was missing"), {}});
            return put(name, target, shipped);
        }
        Outcome<QByteArray> onDisk = readWholeFile(target);
        const std::optional<QString> fault =
            onDisk ? homeFileFault(name, onDisk.value(), shipped) : std::optional<QString>(onDisk.error());
        if (!fault) {
            if (m_mode == Mode::DamagedOnly || isUserHomeFile(name) || onDisk.value() == shipped) {
                keepCopy(name, target, onDisk.value());
                return {};
            }
            return put(name, target, shipped);
        }
        const QString aside = asideName(target);
        if (!QFile::rename(target, aside)) return target + QStringLiteral(": cannot set the damaged file aside");
        if (name == QLatin1String(kEngineConfig))
            return putHosts(name, target, aside, onDisk.valueOr(QByteArray()), *fault, shipped);
        m_repairs.push_back(
            {isUserHomeFile(name) ? HomeFileRepair::SetAside : HomeFileRepair::Restored, name, aside, *fault, {}});
        return put(name, target, shipped);
    }

    QString put(const QString& name, const QString& target, const QByteArray& bytes) {
        if (QString error = m_put(target, bytes); !error.isEmpty()) return error;
        keepCopy(name, target, bytes);
        return {};
    }

    // The engine configuration: the shipped file, or its last good copy,
    // with the hosts the damaged file still yields.
    QString putHosts(const QString& name, const QString& target, const QString& aside, const QByteArray& damaged,
                     const QString& fault, const QByteArray& shipped) {
        const Outcome<QByteArray> copy = readWholeFile(lastGoodCopyPath(target));
        // A copy of the shipped file holds nothing of the user's.
        const bool copyLoads = copy && copy.value() != shipped && !homeFileFault(name, copy.value(), shipped);
        std::optional<KeptHosts> kept = keepEngineHosts(damaged, copyLoads ? copy.value() : shipped);
        if (kept && homeFileFault(name, kept->document, shipped)) kept.reset();
        if (!kept || (!copyLoads && kept->clusters == 0 && !kept->proxy)) {
            m_repairs.push_back({HomeFileRepair::Restored, name, aside, fault, {}});
            return put(name, target, shipped);
        }
        QString outcome = QStringLiteral("已保留您的服务器设置");
        if (kept->clusters > 0 || kept->proxy) {
            outcome +=
                QStringLiteral("（能读出的 %1 组服务器%2%3）")
                    .arg(kept->clusters)
                    .arg(kept->proxy ? QStringLiteral("和代理设置") : QString())
                    .arg(copyLoads ? QStringLiteral("，其余取自上次的副本") : QStringLiteral("，其余为安装包的设置"));
        } else {
            outcome += QStringLiteral("（取自上次的副本）");
        }
        m_repairs.push_back(
            {HomeFileRepair::Mended, name, aside,
             fault + QStringLiteral("; %1 clusters and %2 proxy kept over %3")
                         .arg(kept->clusters)
                         .arg(kept->proxy ? 1 : 0)
                         .arg(copyLoads ? QStringLiteral("its copy") : QStringLiteral("the shipped file")),
             outcome});
        return put(name, target, kept->document);
    }

    // A file the user edits has its last good copy renewed whenever it is
    // seen sound.
    // The copy is the owner's alone, as the file holds the proxy's password.
    void keepCopy(const QString& name, const QString& target, const QByteArray& bytes) {
        if (name != QLatin1String(kEngineConfig)) return;
        const QString copy = lastGoodCopyPath(target);
        if (QFileInfo::exists(copy) && readWholeFile(copy).valueOr(QByteArray()) == bytes) return;
        if (m_put(copy, bytes).isEmpty()) QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    const Shipped& m_shipped;
    QString m_home;
    Mode m_mode;
    Put m_put;
    std::vector<HomeFileRepair> m_repairs;
};

// Whether the home folder holds anything besides a version file: a folder
// without one is new and takes the archive whole.
bool holdsFiles(const QString& home) {
    QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (QDir(home).relativeFilePath(it.next()) != QLatin1String(kVersionName)) return true;
    }
    return false;
}

// The names the stamps record: the archive's, the version file among them.
QStringList namesWithVersion(const Shipped& shipped) {
    QStringList names;
    for (const auto& entry : shipped) names.append(entry.first);
    if (!shipped.count(QLatin1String(kVersionName))) names.append(QLatin1String(kVersionName));
    return names;
}

QByteArray versionDocument(const QString& version) {
    return serializePropertyList(QVariantMap{{QLatin1String(kVersionKey), version}}).valueOr(QByteArray());
}

// The same version: only the files changed since the last check are read
// (all of them without a record of that check).
HomeUnpackResult checkUpToDate(const QString& archivePath, const QString& home, const QString& version) {
    const std::optional<std::map<QString, FileStamp>> stamps = readHomeStamps(home, version);
    std::set<QString> changed;
    if (stamps) {
        for (const QString& name : changedHomeFiles(home, *stamps)) changed.insert(name);
        if (changed.empty()) return {HomeUnpackResult::UpToDate, {}, {}};
    }
    const std::optional<Shipped> shipped = readShipped(archivePath, stamps ? &changed : nullptr);
    if (!shipped) return {HomeUnpackResult::UpToDate, {}, {}};
    HomeMender mender(*shipped, home, Mode::DamagedOnly, putInPlace);
    if (QString error = mender.run(); !error.isEmpty()) return {HomeUnpackResult::Failed, error, mender.take()};
    QStringList names;
    if (stamps) {
        for (const auto& entry : *stamps) names.append(entry.first);
    } else {
        names = namesWithVersion(*shipped);
    }
    static_cast<void>(writeHomeStamps(home, version, names));
    return {HomeUnpackResult::UpToDate, {}, mender.take()};
}

// A new version: the new home made whole beside the old one and put in its
// place.
HomeUnpackResult unpackStaged(const Shipped& shipped, const QString& caches, const QString& home,
                              const QString& version, const QString& recorded) {
    HomeStaging staging(caches);
    if (QString error = staging.begin(home); !error.isEmpty()) return {HomeUnpackResult::Failed, error, {}};
    HomeMender mender(
        shipped, staging.home(), Mode::Everything,
        [&staging](const QString& target, const QByteArray& bytes) { return staging.put(target, bytes); });
    if (QString error = mender.run(); !error.isEmpty()) return {HomeUnpackResult::Failed, error, {}};
    std::vector<HomeFileRepair> repairs = mender.take();
    const QString versionPath = staging.home() + u'/' + QLatin1String(kVersionName);
    if (QFileInfo::exists(versionPath) && recorded.isEmpty()) {
        const QString aside = asideName(versionPath);
        if (QFile::rename(versionPath, aside))
            repairs.push_back({HomeFileRepair::Restored,
                               QLatin1String(kVersionName),
                               home + u'/' + QDir(staging.home()).relativeFilePath(aside),
                               QStringLiteral("it does not name a version"),
                               {}});
    }
    if (QString error = staging.put(versionPath, versionDocument(version)); !error.isEmpty())
        return {HomeUnpackResult::Failed, error, {}};
    if (Status stamped = writeHomeStamps(staging.home(), version, namesWithVersion(shipped)); !stamped)
        return {HomeUnpackResult::Failed, stamped.error(), {}};
    if (QString error = staging.commit(home); !error.isEmpty()) return {HomeUnpackResult::Failed, error, {}};
    return {HomeUnpackResult::Unpacked, {}, std::move(repairs)};
}

// A new or unknown version, file by file in place (where the home cannot
// be staged beside itself, or only damaged files are mended).
HomeUnpackResult unpackInPlace(const Shipped& shipped, const QString& caches, const QString& home,
                               const QString& version, const QString& recorded, bool unknown) {
    HomeMender mender(shipped, home, unknown ? Mode::DamagedOnly : Mode::Everything, putInPlace);
    if (QString error = mender.run(); !error.isEmpty()) return {HomeUnpackResult::Failed, error, mender.take()};
    std::vector<HomeFileRepair> repairs = mender.take();
    const QString versionPath = caches + QLatin1String(kVersionFile);
    if (QFileInfo::exists(versionPath) && recorded.isEmpty()) {
        const QString aside = asideName(versionPath);
        if (QFile::rename(versionPath, aside))
            repairs.push_back({HomeFileRepair::Restored,
                               QLatin1String(kVersionName),
                               aside,
                               QStringLiteral("it does not name a version"),
                               {}});
    }
    if (!makeFolder(QFileInfo(versionPath).absolutePath())) {
        return {HomeUnpackResult::Failed, versionPath + QStringLiteral(": cannot create the folder"),
                std::move(repairs)};
    }
    Status recordedNow = writePropertyListFile(versionPath, QVariantMap{{QLatin1String(kVersionKey), version}});
    if (!recordedNow) return {HomeUnpackResult::Failed, recordedNow.error(), std::move(repairs)};
    static_cast<void>(writeHomeStamps(home, version, namesWithVersion(shipped)));
    return {unknown ? HomeUnpackResult::Checked : HomeUnpackResult::Unpacked, {}, std::move(repairs)};
}

}  // namespace

QString homeArchivePath() { return paths::resourceFolder() + QStringLiteral("/home"); }

QString recordedHomeVersion(const QString& cachesFolder) {
    Outcome<QVariant> plist = readPropertyListFile(cachesFolder + QLatin1String(kVersionFile));
    if (!plist || plist.value().metaType().id() != QMetaType::QVariantMap) return {};
    QVariant version = plist.value().toMap().value(QLatin1String(kVersionKey));
    return version.metaType().id() == QMetaType::QString ? version.toString() : QString();
}

HomeUnpackResult unpackHomeArchive(const QString& archivePath, const QString& cachesFolder, const QString& version) {
    const QString caches = QFileInfo(cachesFolder).absoluteFilePath();
    const QString home = caches + QStringLiteral("/home");
    if (QFileInfo::exists(caches)) HomeStaging::recover(caches);
    const QString recorded = recordedHomeVersion(caches);
    const bool upToDate = !version.isEmpty() && recorded == version;
    if (upToDate) return checkUpToDate(archivePath, home, version);
    if (!QFile::exists(archivePath))
        return {HomeUnpackResult::Failed, archivePath + QStringLiteral(": no such archive"), {}};
    if (!makeFolder(caches))
        return {HomeUnpackResult::Failed, caches + QStringLiteral(": cannot create the folder"), {}};
    const std::optional<Shipped> shipped = readShipped(archivePath, nullptr);
    if (!shipped) return {HomeUnpackResult::Failed, archivePath + QStringLiteral(": cannot unpack the archive"), {}};
    // A version file that is there but unreadable, or missing beside other
    // files, says nothing of what the folder holds: only what does not load
    // is mended.
    const bool unknown = recorded.isEmpty() && holdsFiles(home);
    if (!unknown && HomeStaging::canStageOver(caches, home)) {
        HomeUnpackResult staged = unpackStaged(*shipped, caches, home, version, recorded);
        if (staged.kind != HomeUnpackResult::Failed || !QFileInfo::exists(home)) return staged;
    }
    return unpackInPlace(*shipped, caches, home, version, recorded, unknown);
}

QString homeRepairNotice(const std::vector<HomeFileRepair>& repairs) {
    if (repairs.empty()) return {};
    QStringList lines;
    for (const HomeFileRepair& repair : repairs) {
        const QString kept = QFileInfo(repair.keptAs).fileName();
        const QString name = QStringLiteral("“%1”").arg(repair.name);
        if (repair.kind == HomeFileRepair::Mended) {
            lines.append(repair.keptAs.isEmpty()
                             ? QStringLiteral("%1：%2。").arg(name, repair.outcome)
                             : QStringLiteral("%1已损坏：%2，原文件另存为“%3”。").arg(name, repair.outcome, kept));
        } else if (repair.kind == HomeFileRepair::SetAside) {
            lines.append(
                QStringLiteral("%1无法读取，已另存为“%2”，%3。")
                    .arg(name, kept, repair.outcome.isEmpty() ? QStringLiteral("现用默认内容") : repair.outcome));
        } else if (repair.keptAs.isEmpty()) {
            lines.append(QStringLiteral("%1缺失，已从安装包恢复。").arg(name));
        } else {
            lines.append(QStringLiteral("%1已损坏，已从安装包恢复，原文件另存为“%2”。").arg(name, kept));
        }
    }
    // Each line ends in "。", after which the message centre breaks the
    // line itself.
    return QStringLiteral("以下文件已修复：\n") + lines.join(QString());
}

}  // namespace kiv::platform
