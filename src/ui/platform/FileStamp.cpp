#include "ui/platform/FileStamp.h"

#include <sys/stat.h>

#include <QFile>

namespace kiv::platform {

namespace {

constexpr time_t kSettledSeconds = 2;

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size && Same(modified, other.modified) &&
           Same(changed, other.changed);
}

std::optional<FileStamp> FileStampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool IsSettled(const FileStamp& stamp) { return stamp.modified.tv_sec + kSettledSeconds < std::time(nullptr); }

}  // namespace kiv::platform
