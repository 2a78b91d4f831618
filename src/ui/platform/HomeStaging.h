// HomeStaging: a new home folder made whole beside the old one and put in
// its place in one step, so that a crash at any moment leaves the old home
// or the whole new one.
//
// The new home is made in "<caches>/.home-unpack-<pid>/home": the old
// home's tree is linked into it (its files hard-linked, not copied; its
// folders, links and modes as they are), then the unpacking writes its
// files there. A write replaces the linked name and never touches the old
// home's file. The commit syncs every file written (only those: the linked
// files are the old home's, already on the disk), then every folder, and
// exchanges the two folders in one rename (or, where the file system
// cannot exchange, moves the old one to "<caches>/.home-old-<pid>" and the
// new one in); the old tree is removed after. What a crash leaves is put
// right at the next start by recover.
//
// Thread-safety: one object per unpacking; its thread alone.
#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace kiv::platform {

class HomeStaging {
public:
    // cachesFolder is absolute.
    explicit HomeStaging(QString cachesFolder);
    // A staging not committed is removed; the old home stays as it was.
    ~HomeStaging();
    HomeStaging(const HomeStaging&) = delete;
    HomeStaging& operator=(const HomeStaging&) = delete;

    // Puts back an old home that an interrupted exchange left aside (when
    // there is no home), and removes the stagings and old homes of
    // processes no longer running.
    static void recover(const QString& cachesFolder);
    // Whether a new home can be made beside home and swapped in: home is
    // missing, or a folder (not a link) on the caches folder's file system.
    static bool canStageOver(const QString& cachesFolder, const QString& home);

    // Makes the staging with the old home's tree linked in (an empty home
    // when there is none); an error text when it could not.
    QString begin(const QString& oldHome);
    // The staged home, without a final "/".
    QString home() const { return m_folder + QStringLiteral("/home"); }
    // Writes a file of the staged home, folders made as needed; a name
    // already there (linked from the old home) is replaced, keeping its
    // mode. Its writeback is begun at once. An error text on failure.
    QString put(const QString& path, const QByteArray& bytes);
    // Syncs the files written, then every folder of the staged home, and
    // puts it in home's place; the old home is removed. An error text when
    // it could not (the old home then stays in place).
    QString commit(const QString& home);

private:
    QString m_caches;
    QString m_folder;
    std::vector<std::string> m_written;  // the files put, to be synced
};

}  // namespace kiv::platform
