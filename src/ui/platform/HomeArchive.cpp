#include "ui/platform/HomeArchive.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>

#include "archive/unzipfile.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"

namespace kiv::platform {
namespace {

constexpr char kVersionFile[] = "/home/syscfg/version.plist";
constexpr char kVersionKey[] = "CFBundleShortVersionString";

}  // namespace

QString homeArchivePath() { return paths::resourceFolder() + QStringLiteral("/home"); }

QString recordedHomeVersion(const QString& cachesFolder) {
    Outcome<QVariant> plist = readPropertyListFile(cachesFolder + QLatin1String(kVersionFile));
    if (!plist || plist.value().metaType().id() != QMetaType::QVariantMap) return {};
    QVariant version = plist.value().toMap().value(QLatin1String(kVersionKey));
    return version.metaType().id() == QMetaType::QString ? version.toString() : QString();
}

HomeUnpackResult unpackHomeArchive(const QString& archivePath, const QString& cachesFolder, const QString& version) {
    if (!version.isEmpty() && recordedHomeVersion(cachesFolder) == version) return {HomeUnpackResult::UpToDate, {}};
    if (!QFile::exists(archivePath)) return {HomeUnpackResult::Failed, archivePath + QStringLiteral(": no such archive")};
    if (!makeFolder(cachesFolder)) return {HomeUnpackResult::Failed, cachesFolder + QStringLiteral(": cannot create the folder")};

    // The extractor takes the folder as a prefix of every name.
    QByteArray folder = QFile::encodeName(QDir(cachesFolder).absolutePath() + QLatin1Char('/'));
    if (!UnzipToFolder(QFile::encodeName(archivePath).constData(), folder.constData())) {
        return {HomeUnpackResult::Failed, archivePath + QStringLiteral(": cannot unpack into ") + cachesFolder};
    }
    const QString versionPath = cachesFolder + QLatin1String(kVersionFile);
    if (!makeFolder(QFileInfo(versionPath).absolutePath())) {
        return {HomeUnpackResult::Failed, versionPath + QStringLiteral(": cannot create the folder")};
    }
    Status recorded = writePropertyListFile(versionPath, QVariantMap{{QLatin1String(kVersionKey), version}});
    if (!recorded) return {HomeUnpackResult::Failed, recorded.error()};
    return {HomeUnpackResult::Unpacked, {}};
}

}  // namespace kiv::platform
