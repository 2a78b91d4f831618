#include "ui/platform/Paths.h"

#include <map>
#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/platform/FileStamp.h"

namespace kiv::platform::paths {
namespace {

constexpr char kAppFolder[] = "/kiv";

std::mutex g_mutex;
std::map<Folder, QString> g_overrides;

QString overridden(Folder folder) {
    std::lock_guard lock(g_mutex);
    auto it = g_overrides.find(folder);
    return it == g_overrides.end() ? QString() : it->second;
}

QString standard(QStandardPaths::StandardLocation location) {
    return QDir::cleanPath(QStandardPaths::writableLocation(location));
}

// The file of the user's folder names Qt reads the documents folder from,
// in the configuration folder it reads it in.
QString userDirsFile(const QByteArray& home, const QByteArray& config, bool testMode) {
    QString folder =
        testMode ? QString::fromLocal8Bit(home) + QStringLiteral("/.qttest/config") : QString::fromLocal8Bit(config);
    if (!folder.startsWith(u'/')) folder = QString::fromLocal8Bit(home) + QStringLiteral("/.config");
    return folder + QStringLiteral("/user-dirs.dirs");
}

// Qt reads and parses the user's folder names for every documents folder
// asked, and the user folder is asked for on every watch-list read: the
// answer is kept while the environment it comes from and the stamp of
// that file (or its absence) stay.
QString standardDocuments() {
    struct Found {
        QByteArray home;
        QByteArray config;
        bool testMode = false;
        std::optional<FileStamp> stamp;
        QString folder;
    };
    static std::mutex mutex;
    static std::optional<Found> kept;
    Found now{qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME"), QStandardPaths::isTestModeEnabled(), {}, {}};
    now.stamp = FileStampOf(userDirsFile(now.home, now.config, now.testMode));
    {
        std::lock_guard lock(mutex);
        if (kept && kept->home == now.home && kept->config == now.config && kept->testMode == now.testMode &&
            kept->stamp == now.stamp)
            return kept->folder;
    }
    now.folder = standard(QStandardPaths::DocumentsLocation);
    std::lock_guard lock(mutex);
    if (!now.stamp || IsSettled(*now.stamp)) {
        kept = now;
    } else {
        kept.reset();
    }
    return now.folder;
}

}  // namespace

QString cachesFolder() {
    QString folder = overridden(Folder::Caches);
    return folder.isEmpty() ? standard(QStandardPaths::GenericCacheLocation) + QLatin1String(kAppFolder) : folder;
}

QString homeFolder() { return cachesFolder() + QStringLiteral("/home/"); }

QString dataFolder() {
    QString folder = overridden(Folder::Data);
    return folder.isEmpty() ? standard(QStandardPaths::GenericDataLocation) + QLatin1String(kAppFolder) : folder;
}

QString documentsFolder() {
    QString folder = overridden(Folder::Documents);
    return folder.isEmpty() ? standardDocuments() : folder;
}

QString resourceFolder() {
    QString folder = overridden(Folder::Resources);
    if (!folder.isEmpty()) return folder;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

void makeHomeAbsolute() {
    const QByteArray home = qgetenv("HOME");
    if (home.isEmpty() || home.startsWith('/')) return;
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(home)));
    qputenv("HOME", QFile::encodeName(absolute));
}

void setFolder(Folder folder, const QString& path) {
    std::lock_guard lock(g_mutex);
    if (path.isEmpty()) {
        g_overrides.erase(folder);
        return;
    }
    QString clean = QDir::cleanPath(path);
    g_overrides[folder] = clean;
}

}  // namespace kiv::platform::paths
