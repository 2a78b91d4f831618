#include "ui/platform/HomeArchive.h"

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include "archive/unzipfile.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/HomeFileCheck.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"

namespace kiv::platform {
namespace {

constexpr char kVersionName[] = "syscfg/version.plist";
constexpr char kVersionFile[] = "/home/syscfg/version.plist";
constexpr char kVersionKey[] = "CFBundleShortVersionString";

enum class Mode {
    Everything,   // a new version: shipped files overwritten
    DamagedOnly,  // the same or an unknown version: only what does not load
};

// A free name beside path for its damaged copy.
QString asideName(const QString& path) {
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged%1").arg(n);
    return aside;
}

// The archive unpacked whole into a folder of its own beside the home
// folder, removed again when done: a damaged archive leaves the home
// folder untouched.
class Staging {
public:
    explicit Staging(const QString& cachesFolder)
        : m_folder(cachesFolder + QStringLiteral("/.home-unpack-%1").arg(::getpid())) {}
    ~Staging() { QDir(m_folder).removeRecursively(); }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    QString unpack(const QString& archivePath) {
        QDir(m_folder).removeRecursively();
        if (!makeFolder(m_folder)) return m_folder + QStringLiteral(": cannot create the folder");
        // The extractor takes the folder as a prefix of every name.
        const QByteArray folder = QFile::encodeName(QDir(m_folder).absolutePath() + QLatin1Char('/'));
        if (!UnzipToFolder(QFile::encodeName(archivePath).constData(), folder.constData()))
            return archivePath + QStringLiteral(": cannot unpack the archive");
        return {};
    }
    QString home() const { return m_folder + QStringLiteral("/home"); }

private:
    QString m_folder;
};

class HomeMender {
public:
    HomeMender(QString shippedHome, QString home, Mode mode)
        : m_shippedHome(std::move(shippedHome)), m_home(std::move(home)), m_mode(mode) {}

    // Every file of the archive, in name order; an error text when a file
    // could not be written.
    QString run() {
        QStringList names;
        QDirIterator it(m_shippedHome, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) names.append(QDir(m_shippedHome).relativeFilePath(it.next()));
        names.sort();
        for (const QString& name : names) {
            if (name == QLatin1String(kVersionName)) continue;  // recorded last
            if (QString error = one(name); !error.isEmpty()) return error;
        }
        return {};
    }
    std::vector<HomeFileRepair> take() { return std::move(m_repairs); }

private:
    QString one(const QString& name) {
        const QString target = m_home + QLatin1Char('/') + name;
        Outcome<QByteArray> shipped = readWholeFile(m_shippedHome + QLatin1Char('/') + name);
        if (!shipped) return name + QStringLiteral(": ") + shipped.error();
        const bool exists = QFileInfo::exists(target);
        if (!exists) {
            // A new file of the archive, or one that went missing since.
            if (m_mode == Mode::DamagedOnly && !isUserHomeFile(name))
                m_repairs.push_back({HomeFileRepair::Restored, name, {}, QStringLiteral("it was missing")});
            return put(target, shipped.value());
        }
        Outcome<QByteArray> onDisk = readWholeFile(target);
        const std::optional<QString> fault =
            onDisk ? homeFileFault(name, onDisk.value(), shipped.value()) : std::optional<QString>(onDisk.error());
        if (!fault) {
            if (m_mode == Mode::DamagedOnly || isUserHomeFile(name) || onDisk.value() == shipped.value()) return {};
            return put(target, shipped.value());
        }
        const QString aside = asideName(target);
        if (!QFile::rename(target, aside)) return target + QStringLiteral(": cannot set the damaged file aside");
        m_repairs.push_back(
            {isUserHomeFile(name) ? HomeFileRepair::SetAside : HomeFileRepair::Restored, name, aside, *fault});
        return put(target, shipped.value());
    }

    static QString put(const QString& target, const QByteArray& bytes) {
        if (!makeFolder(QFileInfo(target).absolutePath())) return target + QStringLiteral(": cannot create the folder");
        Status written = writeFileAtomically(target, bytes);
        return written ? QString() : written.error();
    }

    QString m_shippedHome;
    QString m_home;
    Mode m_mode;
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

}  // namespace

QString homeArchivePath() { return paths::resourceFolder() + QStringLiteral("/home"); }

QString recordedHomeVersion(const QString& cachesFolder) {
    Outcome<QVariant> plist = readPropertyListFile(cachesFolder + QLatin1String(kVersionFile));
    if (!plist || plist.value().metaType().id() != QMetaType::QVariantMap) return {};
    QVariant version = plist.value().toMap().value(QLatin1String(kVersionKey));
    return version.metaType().id() == QMetaType::QString ? version.toString() : QString();
}

HomeUnpackResult unpackHomeArchive(const QString& archivePath, const QString& cachesFolder, const QString& version) {
    const QString recorded = recordedHomeVersion(cachesFolder);
    const QString home = cachesFolder + QStringLiteral("/home");
    const bool upToDate = !version.isEmpty() && recorded == version;
    if (!QFile::exists(archivePath)) {
        if (upToDate) return {HomeUnpackResult::UpToDate, {}, {}};
        return {HomeUnpackResult::Failed, archivePath + QStringLiteral(": no such archive"), {}};
    }
    if (!makeFolder(cachesFolder))
        return {HomeUnpackResult::Failed, cachesFolder + QStringLiteral(": cannot create the folder"), {}};

    Staging staging(cachesFolder);
    if (QString error = staging.unpack(archivePath); !error.isEmpty()) {
        if (upToDate) return {HomeUnpackResult::UpToDate, {}, {}};
        return {HomeUnpackResult::Failed, error, {}};
    }
    // A version file that is there but unreadable, or missing beside other
    // files, says nothing of what the folder holds: only what does not load
    // is mended.
    const bool unknown = recorded.isEmpty() && holdsFiles(home);
    HomeMender mender(staging.home(), home, upToDate || unknown ? Mode::DamagedOnly : Mode::Everything);
    if (QString error = mender.run(); !error.isEmpty()) return {HomeUnpackResult::Failed, error, mender.take()};
    std::vector<HomeFileRepair> repairs = mender.take();
    const HomeUnpackResult::Kind kind = upToDate  ? HomeUnpackResult::UpToDate
                                        : unknown ? HomeUnpackResult::Checked
                                                  : HomeUnpackResult::Unpacked;
    if (upToDate) return {kind, {}, std::move(repairs)};

    const QString versionPath = cachesFolder + QLatin1String(kVersionFile);
    if (QFileInfo::exists(versionPath) && recorded.isEmpty()) {
        const QString aside = asideName(versionPath);
        if (QFile::rename(versionPath, aside))
            repairs.push_back({HomeFileRepair::Restored, QLatin1String(kVersionName), aside,
                               QStringLiteral("it does not name a version")});
    }
    if (!makeFolder(QFileInfo(versionPath).absolutePath())) {
        return {HomeUnpackResult::Failed, versionPath + QStringLiteral(": cannot create the folder"),
                std::move(repairs)};
    }
    Status recordedNow = writePropertyListFile(versionPath, QVariantMap{{QLatin1String(kVersionKey), version}});
    if (!recordedNow) return {HomeUnpackResult::Failed, recordedNow.error(), std::move(repairs)};
    return {kind, {}, std::move(repairs)};
}

QString homeRepairNotice(const std::vector<HomeFileRepair>& repairs) {
    if (repairs.empty()) return {};
    QStringList lines;
    for (const HomeFileRepair& repair : repairs) {
        if (repair.kind == HomeFileRepair::Mended) {
            lines.append(QStringLiteral("“%1”已损坏（%2），已恢复能读出的内容，原文件另存为“%3”。")
                             .arg(repair.name, repair.reason, QFileInfo(repair.keptAs).fileName()));
        } else if (repair.kind == HomeFileRepair::SetAside) {
            lines.append(QStringLiteral("“%1”无法读取（%2），已另存为“%3”，现用默认内容。")
                             .arg(repair.name, repair.reason, QFileInfo(repair.keptAs).fileName()));
        } else if (repair.keptAs.isEmpty()) {
            lines.append(QStringLiteral("“%1”缺失，已从安装包恢复。").arg(repair.name));
        } else {
            lines.append(QStringLiteral("“%1”已损坏（%2），已从安装包恢复，原文件另存为“%3”。")
                             .arg(repair.name, repair.reason, QFileInfo(repair.keptAs).fileName()));
        }
    }
    return QStringLiteral("以下文件已修复：\n") + lines.join(QLatin1Char('\n'));
}

}  // namespace kiv::platform
