#include "ui/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiv::platform {
namespace {

QString systemError(const QString& path, const char* what, int error) {
    return QStringLiteral("%1: %2: %3")
        .arg(path, QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(error)));
}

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

}  // namespace

Outcome<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Outcome<QByteArray>::failure(file.errorString());
    return Outcome<QByteArray>::success(file.readAll());
}

Status writeFileAtomically(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) {
    QByteArray target = QFile::encodeName(path);
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (!mode) {
        struct stat existing {};
        mode = ::stat(target.constData(), &existing) == 0 ? existing.st_mode & 07777 : defaultMode();
    }

    QByteArray temporary = target + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Status::failure(systemError(path, "cannot create a temporary file", errno));

    const char* failedStep = nullptr;
    if (::fchmod(fd, *mode) != 0) failedStep = "cannot set the mode";
    else if (!writeAll(fd, bytes)) failedStep = "cannot write";
    else if (::fsync(fd) != 0) failedStep = "cannot flush";
    int error = errno;
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "cannot close";
        error = errno;
    }
    if (!failedStep && ::rename(temporary.constData(), target.constData()) != 0) {
        failedStep = "cannot replace the file";
        error = errno;
    }
    if (failedStep) {
        ::unlink(temporary.constData());
        return Status::failure(systemError(path, failedStep, error));
    }
    syncFolder(folder);
    return Status::success();
}

bool makeFolder(const QString& folder, mode_t mode) {
    QFileInfo info(folder);
    if (info.isDir()) return true;
    QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !makeFolder(parent, mode)) return false;
    QByteArray name = QFile::encodeName(info.absoluteFilePath());
    return ::mkdir(name.constData(), mode) == 0 || (errno == EEXIST && QFileInfo(folder).isDir());
}

}  // namespace kiv::platform
