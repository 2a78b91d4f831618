#include "ui/platform/HomeStamps.h"

#include <sys/stat.h>

#include <QFile>

#include "ui/platform/AtomicFile.h"

namespace kiv::platform {
namespace {

constexpr char kStampsName[] = "/syscfg/version.stamps";
constexpr char kStampsHead[] = "kiv-home-stamps 1\t";

}  // namespace

std::optional<HomeFileStamp> homeFileStamp(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return HomeFileStamp{static_cast<qint64>(st.st_size),
                         static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                         static_cast<quint64>(st.st_ino)};
}

std::optional<std::map<QString, HomeFileStamp>> readHomeStamps(const QString& home, const QString& version) {
    Outcome<QByteArray> bytes = readWholeFile(home + QLatin1String(kStampsName));
    if (!bytes) return std::nullopt;
    const QList<QByteArray> lines = bytes.value().split('\n');
    if (lines.size() < 2 || lines.front() != kStampsHead + version.toUtf8() || !lines.back().isEmpty())
        return std::nullopt;
    std::map<QString, HomeFileStamp> stamps;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 4 || fields[3].isEmpty()) return std::nullopt;
        bool sized = false, timed = false, numbered = false;
        const HomeFileStamp stamp{fields[0].toLongLong(&sized), fields[1].toLongLong(&timed),
                                  fields[2].toULongLong(&numbered)};
        if (!sized || !timed || !numbered) return std::nullopt;
        stamps.emplace(QString::fromUtf8(fields[3]), stamp);
    }
    if (stamps.empty()) return std::nullopt;
    return stamps;
}

QStringList changedHomeFiles(const QString& home, const std::map<QString, HomeFileStamp>& stamps) {
    QStringList changed;
    for (const auto& [name, stamp] : stamps) {
        if (homeFileStamp(home + u'/' + name) != stamp) changed.append(name);
    }
    return changed;
}

Status writeHomeStamps(const QString& home, const QString& version, const QStringList& names) {
    QByteArray text = kStampsHead + version.toUtf8() + '\n';
    for (const QString& name : names) {
        if (name.contains(u'\t') || name.contains(u'\n')) continue;
        // A file missing now is recorded with a size no file has: the next
        // start checks it again.
        const HomeFileStamp stamp = homeFileStamp(home + u'/' + name).value_or(HomeFileStamp{-1, 0, 0});
        text += QByteArray::number(stamp.size) + '\t' + QByteArray::number(stamp.modifiedNs) + '\t' +
                QByteArray::number(stamp.inode) + '\t' + name.toUtf8() + '\n';
    }
    return writeFileAtomically(home + QLatin1String(kStampsName), text);
}

}  // namespace kiv::platform
