#include "ui/platform/FileStamp.h"

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

#include <QFile>

namespace kiv::platform {

namespace {

// A file system that keeps times in whole seconds (or two) may stamp a
// second write as the first for that long; one that keeps fractions moves
// its clock on at every tick of the kernel's (a few milliseconds).
constexpr std::int64_t kCoarseSettledNs = 2'000'000'000;
constexpr std::int64_t kFineSettledNs = 100'000'000;
constexpr long kNsPerMs = 1'000'000;

std::int64_t Ns(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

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

bool IsSettled(const FileStamp& stamp) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // A time to the whole millisecond is taken for a coarse clock's.
    const std::int64_t settled = stamp.modified.tv_nsec % kNsPerMs != 0 ? kFineSettledNs : kCoarseSettledNs;
    return Ns(now) - Ns(stamp.modified) > settled;
}

}  // namespace kiv::platform
