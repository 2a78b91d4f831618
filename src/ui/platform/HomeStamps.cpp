/*
 * Keeps a text record of the device, inode, size and modification time of home files, and finds
 * the files that no longer match it. writeHomeStamps makes the record for one version,
 * readHomeStamps gives it back for that same version only, and changedHomeFiles compares it with
 * the files as they are now. The reader refuses a malformed record as a whole instead of using a
 * part of it.
 */
#include "ui/platform/HomeStamps.h"

#include <array>

#include "ui/platform/AtomicFile.h"

namespace kiv::platform {
namespace {

constexpr char kStampsName[] = "/syscfg/version.stamps";
// The version is appended to this text to form the first line, which the reader compares byte for
// byte.
constexpr char kStampsHead[] = "kiv-home-stamps 2\t";

// A line's fields: device, inode, size, modification time (seconds,
// nanoseconds), then the name. The change time is left out: it moves when
// the old home's hard link to a file goes after an update, which is no
// write of the file.
constexpr int kNumbers = 5;

// A file swapped for another of equal size and time still differs by its inode.
bool sameFile(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

QByteArray stampLine(const FileStamp& stamp, const QString& name) {
    const std::array<qint64, kNumbers> numbers{static_cast<qint64>(stamp.device), static_cast<qint64>(stamp.inode),
                                               static_cast<qint64>(stamp.size), stamp.modified.tv_sec,
                                               stamp.modified.tv_nsec};
    QByteArray line;
    for (const qint64 n : numbers) line += QByteArray::number(n) + '\t';
    return line + name.toUtf8() + '\n';
}

// Reads the first kNumbers fields without checking the count; the caller has to do that before.
std::optional<FileStamp> parsedStamp(const QList<QByteArray>& fields) {
    std::array<qint64, kNumbers> n{};
    for (int i = 0; i < kNumbers; ++i) {
        bool ok = false;
        n[static_cast<std::size_t>(i)] = fields[i].toLongLong(&ok);
        if (!ok) return std::nullopt;
    }
    FileStamp stamp;
    stamp.device = static_cast<dev_t>(n[0]);
    stamp.inode = static_cast<ino_t>(n[1]);
    stamp.size = static_cast<off_t>(n[2]);
    stamp.modified = {static_cast<time_t>(n[3]), static_cast<long>(n[4])};
    return stamp;
}

}  // namespace

std::optional<std::map<QString, FileStamp>> readHomeStamps(const QString& home, const QString& version) {
    Outcome<QByteArray> bytes = readWholeFile(home + QLatin1String(kStampsName));
    if (!bytes) return std::nullopt;
    const QList<QByteArray> lines = bytes.value().split('\n');
    // The writer ends every line with a line feed, so a whole record splits into an empty last
    // piece: two files give four pieces. A record cut within a line fails here.
    if (lines.size() < 2 || lines.front() != kStampsHead + version.toUtf8() || !lines.back().isEmpty())
        return std::nullopt;
    std::map<QString, FileStamp> stamps;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != kNumbers + 1 || fields[kNumbers].isEmpty()) return std::nullopt;
        const std::optional<FileStamp> stamp = parsedStamp(fields);
        if (!stamp) return std::nullopt;
        stamps.emplace(QString::fromUtf8(fields[kNumbers]), *stamp);
    }
    // A record naming no file counts as no record, so it cannot pass for "nothing changed".
    if (stamps.empty()) return std::nullopt;
    return stamps;
}

QStringList changedHomeFiles(const QString& home, const std::map<QString, FileStamp>& stamps) {
    QStringList changed;
    // Only recorded names are looked at, in name order; a file added since is not reported, and
    // one that yields no stamp counts as changed.
    for (const auto& [name, stamp] : stamps) {
        const std::optional<FileStamp> now = FileStampOf(home + u'/' + name);
        if (!now || !sameFile(*now, stamp)) changed.append(name);
    }
    return changed;
}

Status writeHomeStamps(const QString& home, const QString& version, const QStringList& names) {
    QByteArray text = kStampsHead + version.toUtf8() + '\n';
    for (const QString& name : names) {
        // A tab would add a field and a line feed a line, and the reader would then refuse the
        // whole record.
        if (name.contains(u'\t') || name.contains(u'\n')) continue;
        // A file missing now is recorded with a size no file has: the next
        // start checks it again.
        FileStamp missing;
        missing.size = -1;
        text += stampLine(FileStampOf(home + u'/' + name).value_or(missing), name);
    }
    return writeFileAtomically(home + QLatin1String(kStampsName), text);
}

}  // namespace kiv::platform
