/*
 * Replaces whole files by filling a temporary beside the target and renaming it over the target,
 * and sweeps up temporaries that interrupted writes left. Both writing entry points end in
 * writeFileAtomically: a save with a copy runs it twice, first for the ".bak" file and then for
 * the file itself. Its steps must stay in the order mode, write, flush, close, rename, folder
 * sync, since the rename publishes whatever the temporary holds. File names pass through
 * QFile::encodeName before they reach a system call.
 */
#include "ui/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "vezeveza/wholefile.h"

namespace kiv::platform {
namespace {

// The error number is a parameter because close and unlink may overwrite errno before the message
// is built. A result reads like "/a/b: cannot write: No space left on device".
QString systemError(const QString& path, const char* what, int error) {
    return QStringLiteral("%1: %2: %3")
        .arg(path, QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(error)));
}

// write may take fewer bytes than asked: if 6 of 10 go out, the next round starts at data + 6 with
// 4 left. A signal's interruption is retried, and empty content succeeds without a call.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return true;
}

mode_t defaultMode() {
    // umask can only be read by setting it, so it is set to 0 and put back at once. A mask of 077
    // turns 0644 into 0600.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

// Makes the rename itself durable; a folder that cannot be synced (some
// file systems refuse) does not fail a write that has already happened.
void syncFolder(const QByteArray& folder) {
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A name the earlier form of the atomic write gave its temporary:
// "<file>.XXXXXX", six of mkostemp's letters and digits, not all small
// letters (a word such as "backup" is kept), beside the file it was for.
bool isEarlierTemporary(const QDir& folder, const QString& name) {
    constexpr qsizetype kRandom = 6;
    // At least one character must stand before the dot: "a.Xy12Zq" has 8 characters and goes on,
    // ".Xy12Zq" has 7 and is refused.
    if (name.size() <= kRandom + 1 || name[name.size() - kRandom - 1] != u'.') return false;
    const QStringView random = QStringView(name).right(kRandom);
    bool onlySmall = true;
    for (const QChar c : random) {
        // isDigit also accepts digits of other scripts, so the 0x7F test is what limits the suffix
        // to ASCII.
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) || c.unicode() > 0x7F) return false;
        if (!(c >= u'a' && c <= u'z')) onlySmall = false;
    }
    if (onlySmall) return false;
    // The name without its suffix must be an existing file: "a.txt.Xy12Zq" counts only while
    // "a.txt" is there.
    return QFileInfo(folder.filePath(name.left(name.size() - kRandom - 1))).isFile();
}

}  // namespace

QStringList removeLeftoverTemporaries(const QString& folder, bool recursive) {
    QStringList removed;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) continue;
        const QString name = info.fileName();
        const bool stale =
            clibIsStaleTemporaryName(QFile::encodeName(name).constData()) || isEarlierTemporary(info.dir(), name);
        // A file that could not be removed is left out of the answer without stopping the sweep.
        if (stale && QFile::remove(path)) removed.append(path);
    }
    return removed;
}

QString lastGoodCopyPath(const QString& path) { return path + QStringLiteral(".bak"); }

Status writeFileKeepingCopy(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) {
    // The copy takes the file's mode, so that a private file's copy is
    // private too.
    std::optional<mode_t> copyMode = mode;
    struct stat existing {};
    // The mask 07777 drops the file type bits that st_mode also carries. With no file yet and no
    // mode given, copyMode stays empty and the write of the copy chooses for itself.
    if (!copyMode && ::stat(QFile::encodeName(path).constData(), &existing) == 0) copyMode = existing.st_mode & 07777;
    // A copy that cannot be written does not stop the save of the file itself.
    static_cast<void>(writeFileAtomically(lastGoodCopyPath(path), bytes, copyMode));
    return writeFileAtomically(path, bytes, mode);
}

Outcome<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Outcome<QByteArray>::failure(file.errorString());
    return Outcome<QByteArray>::success(file.readAll());
}

Status writeFileAtomically(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) {
    const std::string target = QFile::encodeName(path).toStdString();
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (!mode) {
        struct stat existing {};
        mode = ::stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : defaultMode();
    }

    const std::string temporary = clibReplacingTemporaryName(target);
    // O_EXCL refuses a name that already exists. The file starts as 0600 and gets its final mode
    // before the first byte is written; fchmod, unlike the mode given to open, is not reduced by
    // the umask.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Status::failure(systemError(path, "cannot create a temporary file", errno));

    // Holds the first step that failed; once it is set, the rename is passed over and the
    // temporary is removed.
    const char* failedStep = nullptr;
    if (::fchmod(fd, *mode) != 0) failedStep = "cannot set the mode";
    else if (!writeAll(fd, bytes)) failedStep = "cannot write";
    else if (::fsync(fd) != 0) failedStep = "cannot flush";
    // Saved before close, which may change errno; the value is used only when failedStep is set.
    int error = errno;
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "cannot close";
        error = errno;
    }
    if (!failedStep && ::rename(temporary.c_str(), target.c_str()) != 0) {
        failedStep = "cannot replace the file";
        error = errno;
    }
    if (failedStep) ::unlink(temporary.c_str());
    clibRemoveStaleTemporaries(target);
    if (failedStep) return Status::failure(systemError(path, failedStep, error));
    // Comes after the rename, because it is the folder's new entry that has to reach the disk.
    syncFolder(folder);
    return Status::success();
}

bool makeFolder(const QString& folder, mode_t mode) {
    QFileInfo info(folder);
    if (info.isDir()) return true;
    QString parent = info.absolutePath();
    // Parents are made first, from the top down. The recursion ends at a folder that exists or at
    // the root, whose parent is itself.
    if (parent != info.absoluteFilePath() && !makeFolder(parent, mode)) return false;
    QByteArray name = QFile::encodeName(info.absoluteFilePath());
    // EEXIST with a folder in place counts as success, as when another process made it after the
    // isDir test above.
    return ::mkdir(name.constData(), mode) == 0 || (errno == EEXIST && QFileInfo(folder).isDir());
}

}  // namespace kiv::platform
