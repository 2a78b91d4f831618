#include "ui/platform/HomeStaging.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QFile>

#include "ui/platform/AtomicFile.h"

namespace kiv::platform {
namespace {

constexpr char kStagingPrefix[] = ".home-unpack-";
constexpr char kOldPrefix[] = ".home-old-";

std::string encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString failure(const std::string& path, const char* what, int error) {
    return QStringLiteral("%1: %2: %3")
        .arg(QFile::decodeName(path.c_str()), QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(error)));
}

// Removes a tree without following its links.
void removeTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

// The process id a staging or old home's name carries after its prefix;
// 0 for another name.
long ownerOf(const std::string& name, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) != 0 || name.size() == length) return 0;
    for (std::size_t i = length; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
    }
    return std::strtol(name.c_str() + length, nullptr, 10);
}

bool isRunning(long pid) { return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// The old home's tree under to: folders made with their modes, files
// hard-linked, links made anew; anything else is left out.
QString linkTree(const std::string& from, const std::string& to, mode_t mode) {
    if (::mkdir(to.c_str(), mode) != 0) return failure(to, "cannot create the folder", errno);
    DIR* folder = ::opendir(from.c_str());
    if (!folder) return failure(from, "cannot read the folder", errno);
    QString error;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string source = from + '/' + name;
        const std::string target = to + '/' + name;
        struct stat st {};
        if (::lstat(source.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            error = linkTree(source, target, st.st_mode & 07777);
        } else if (S_ISREG(st.st_mode)) {
            if (::link(source.c_str(), target.c_str()) != 0) error = failure(source, "cannot link the file", errno);
        } else if (S_ISLNK(st.st_mode)) {
            std::vector<char> link(static_cast<std::size_t>(st.st_size) + 1);
            const ssize_t n = ::readlink(source.c_str(), link.data(), link.size());
            if (n < 0 || static_cast<std::size_t>(n) >= link.size() ||
                ::symlink(std::string(link.data(), static_cast<std::size_t>(n)).c_str(), target.c_str()) != 0)
                error = failure(source, "cannot copy the link", errno);
        }
        if (!error.isEmpty()) break;
    }
    ::closedir(folder);
    return error;
}

bool writeWhole(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return true;
}

int syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems refuse to sync a folder; the files are synced.
    return flags & O_DIRECTORY && result == EINVAL ? 0 : result;
}

// Syncs each of paths (files, or folders with O_DIRECTORY) on a few
// threads: the journal commits the syncs that wait together in one, so
// the unpacking waits for a few commits, not one per file, and flushes
// only what it wrote (a sync of the whole file system would wait for every
// other program's writes too). The first failure, or empty.
QString syncEach(const std::vector<std::string>& paths, int flags) {
    constexpr std::size_t kThreads = 4;
    std::atomic<std::size_t> next{0};
    std::mutex failed;
    QString error;
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) {
            if (const int result = syncPath(paths[i], flags); result != 0) {
                std::lock_guard lock(failed);
                if (error.isEmpty()) error = failure(paths[i], "cannot flush", result);
            }
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < std::min(kThreads, paths.size()); ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    return error;
}

// The folder and every folder under it, links not followed.
std::vector<std::string> foldersUnder(const std::string& folder) {
    std::vector<std::string> folders{folder};
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code unread;
        if (it->symlink_status(unread).type() == std::filesystem::file_type::directory)
            folders.push_back(it->path().string());
    }
    return folders;
}

}  // namespace

HomeStaging::HomeStaging(QString cachesFolder)
    : m_caches(std::move(cachesFolder)),
      m_folder(m_caches + u'/' + QLatin1String(kStagingPrefix) + QString::number(::getpid())) {}

HomeStaging::~HomeStaging() { removeTree(encoded(m_folder)); }

void HomeStaging::recover(const QString& cachesFolder) {
    const std::string caches = encoded(cachesFolder);
    const std::string home = caches + "/home";
    struct stat st {};
    const bool homeThere = ::lstat(home.c_str(), &st) == 0;
    std::vector<std::string> stagings;
    std::vector<std::string> olds;
    if (DIR* folder = ::opendir(caches.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (const long pid = ownerOf(name, kStagingPrefix); pid > 0 && !isRunning(pid)) stagings.push_back(name);
            if (const long pid = ownerOf(name, kOldPrefix); pid > 0 && !isRunning(pid)) olds.push_back(name);
        }
        ::closedir(folder);
    }
    // Moved aside and the new one not yet in: the old home goes back.
    if (!homeThere && !olds.empty() && ::rename((caches + '/' + olds.front()).c_str(), home.c_str()) == 0)
        olds.erase(olds.begin());
    for (const std::string& name : stagings) removeTree(caches + '/' + name);
    for (const std::string& name : olds) removeTree(caches + '/' + name);
}

bool HomeStaging::canStageOver(const QString& cachesFolder, const QString& home) {
    struct stat folder {};
    if (::lstat(encoded(home).c_str(), &folder) != 0) return errno == ENOENT;
    struct stat caches {};
    return S_ISDIR(folder.st_mode) && ::stat(encoded(cachesFolder).c_str(), &caches) == 0 &&
           caches.st_dev == folder.st_dev;
}

QString HomeStaging::begin(const QString& oldHome) {
    const std::string folder = encoded(m_folder);
    removeTree(folder);
    if (::mkdir(folder.c_str(), 0700) != 0) return failure(folder, "cannot create the folder", errno);
    struct stat st {};
    const std::string old = encoded(oldHome);
    if (::lstat(old.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return linkTree(old, encoded(home()), st.st_mode & 07777);
    return makeFolder(home()) ? QString() : failure(encoded(home()), "cannot create the folder", errno);
}

QString HomeStaging::put(const QString& path, const QByteArray& bytes) {
    const std::string target = encoded(path);
    if (!makeFolder(QString::fromStdString(std::filesystem::path(target).parent_path().string())))
        return failure(target, "cannot create the folder", errno);
    // A name linked from the old home is replaced, never written through.
    mode_t mode = 0644;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
        if (::unlink(target.c_str()) != 0) return failure(target, "cannot replace the file", errno);
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return failure(target, "cannot create the file", errno);
    bool written = writeWhole(fd, bytes);
    const int error = errno;
    // The writeback begins now, while the next files are made, so that the
    // commit's syncs find little left to write.
    if (written) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0) written = false;
    if (!written) return failure(target, "cannot write", error);
    if (st.st_mode != 0 && S_ISREG(st.st_mode)) ::chmod(target.c_str(), mode);
    m_written.push_back(target);
    return {};
}

QString HomeStaging::commit(const QString& homeFolder) {
    const std::string staged = encoded(home());
    if (QString error = syncEach(m_written, 0); !error.isEmpty()) return error;
    if (QString error = syncEach(foldersUnder(staged), O_DIRECTORY); !error.isEmpty()) return error;
    const std::string target = encoded(homeFolder);
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (::rename(staged.c_str(), target.c_str()) != 0)
            return failure(target, "cannot put the home in place", errno);
    } else if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        // No exchange on this file system: the old home steps aside first;
        // recover puts it back should the process end between the two.
        const std::string old = encoded(m_caches) + '/' + kOldPrefix + std::to_string(::getpid());
        removeTree(old);
        if (::rename(target.c_str(), old.c_str()) != 0) return failure(target, "cannot move the old home", errno);
        if (::rename(staged.c_str(), target.c_str()) != 0) {
            const int error = errno;
            ::rename(old.c_str(), target.c_str());
            return failure(target, "cannot put the home in place", error);
        }
        syncPath(encoded(m_caches), O_DIRECTORY);
        removeTree(old);
    }
    syncPath(encoded(m_caches), O_DIRECTORY);
    return {};
}

}  // namespace kiv::platform
