// The user's own files outside the home folder at start-up, before the
// models that read them start: none is ever replaced.
//
// A property list of the user's (settings, the watch-list's copy, the
// trading account history) that no longer reads would be read as empty and
// written over at the next change: it is set aside beside itself as
// "<name>.damaged" first, and the user is told.
//
// The guest's watch-list file: "user_guest/zxg.blk" of the
// documents folder, the group file the watch-list service reads. A file
// that a crash or a disk fault damaged (bytes that are no text, a line
// that names no security, the last line cut short, or nothing left while
// the program's own copy, "zxg_local.plist" of the caches folder, still
// holds securities) would lose the list, and be written back so. Before
// the service starts it is mended: the good lines are kept in their order,
// the securities of the program's copy that are missing follow, the
// damaged file is kept beside it as "zxg.blk.damaged" (".damaged2" and on),
// and the user is told.
//
// Thread-safety: plain functions over files; any thread, before the
// watch-list service starts.
#pragma once

#include <optional>
#include <vector>

#include <QStringList>

#include "ui/platform/HomeArchive.h"

namespace kiv::app {

// The mend of the guest's watch-list, or none when the file is sound (or
// absent: a new guest starts from the shipped seed).
std::optional<kiv::platform::HomeFileRepair> RepairGuestWatchList(const QString& documentsFolder,
                                                                  const QString& cachesFolder);

// Sets aside each of the files (paths) that exists and is no property list.
std::vector<kiv::platform::HomeFileRepair> SetAsideUnreadablePropertyLists(const QStringList& paths);

// The user's own property lists of the caches and data folders.
QStringList UserPropertyLists(const QString& cachesFolder, const QString& dataFolder);

}  // namespace kiv::app
