// FileStamp: what tells one content of a file from another without reading
// it (device, inode, size, modification and change times), for the caches
// that keep what they made of a file until it changes.
//
// A file written within the last tick of the file system's clock may be
// written again within it, its stamp unchanged: a cache keeps only what it
// made of a settled file. A tick is up to two seconds where times are kept
// in whole seconds, a few milliseconds where they have fractions.
//
// Thread-safety: stateless; any thread.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>

#include <QString>

namespace kiv::platform {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const;
};

// The stamp of a regular file; none when there is no such file.
std::optional<FileStamp> FileStampOf(const QString& path);

// True when the file was last modified long enough ago to be kept by its
// stamp: over two seconds ago, or a tenth of a second for a time with a
// fraction of a millisecond.
bool IsSettled(const FileStamp& stamp);

}  // namespace kiv::platform
