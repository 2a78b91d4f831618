// The user's own files outside the home folder at start-up, before the
// models and services that read them start: what the user saved is never
// replaced by a default while any copy of it still reads.
//
// Watch-list files: the group files ("<key>.blk", zxg.blk the default
// list) and the group list ("blocknew.cfg") of the guest's folder,
// "user_guest/" of the documents folder. The watch-list service writes each
// one's last good copy "<file>.bak" beside it before the file itself, so
// that one of the two always holds the list as last saved. A file that a
// crash or a disk fault damaged (bytes that are no text, a line that names
// no security, the last line cut short, records of the group list out of
// their form) or cut at a line end (its lines the first of the copy's) is
// set aside as "<file>.damaged" (".damaged2" and on) and written back from
// the copy; with no copy that reads, what can still be read is kept and
// the notice says that the rest is lost. A missing file whose copy reads
// comes back from it. A sound file that differs from its copy (a file
// written by another program) stays and renews the copy.
//
// Property lists of the user's (settings, the local watch-list store, the
// trading account history, and of the home folder's "user/" the securities
// last looked at, the pages' state and history, the panels closed): one that no longer reads would be read as
// empty and written over at the next change. It is set aside beside itself
// and its last good copy "<file>.bak" (written before the file at every
// save, writeFileKeepingCopy) put back in its place; with no copy that
// reads, what still reads: every entry of the top dictionary (or item of
// the top array) read whole before the damage, the notice naming the
// settings that fall back to their defaults. The file keeps its mode. A
// list that reads renews its copy where the two differ (a file written by
// a version of the program from before the copies, or by hand), so that
// the copy never holds anything older than the file.
//
// Thread-safety: plain functions over files; any thread, before the
// watch-list service and the models start.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "ui/platform/HomeArchive.h"

namespace kiv::app {

// The mends of the watch-list files of userFolder, shown as
// "<shownFolder>/<file>"; none when every file is sound.
std::vector<kiv::platform::HomeFileRepair> RepairWatchListFiles(const QString& userFolder, const QString& shownFolder);

// A property list of the user's and the keys the program writes into it
// (empty when it writes no fixed set), which name the settings a damage
// took.
struct UserPropertyList {
    QString path;
    QStringList keys;
    // As the notice names it: the file's name when empty.
    QString shown;
};

// Mends each of the files that exists and is no property list.
std::vector<kiv::platform::HomeFileRepair> MendUnreadablePropertyLists(const std::vector<UserPropertyList>& files);

// The user's own property lists of the caches folder (its home folder's
// "user/" among them) and of the data folder.
std::vector<UserPropertyList> UserPropertyLists(const QString& cachesFolder, const QString& dataFolder);

}  // namespace kiv::app
