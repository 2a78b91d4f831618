#include "ui/platform/Paths.h"

#include <map>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
    return folder.isEmpty() ? standard(QStandardPaths::DocumentsLocation) : folder;
}

QString resourceFolder() {
    QString folder = overridden(Folder::Resources);
    if (!folder.isEmpty()) return folder;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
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
