// Whole files: atomic writes (the whole new content or the old file, never a
// file cut short by a full disk or a crash) and whole reads.
#pragma once

#include <optional>

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ui/platform/Outcome.h"

namespace kiv::platform {

// Writes bytes to a temporary file in path's folder, flushes it to disk
// and renames it over path. A new file gets mode (0644 less the umask when
// none is given); an existing file keeps its mode unless mode is given.
// On failure the old file is as it was, no temporary file is left, and the
// error names the path and the cause. The folder must exist. The temporary
// is named as the session layer names its own ("<file>.~<pid>.<n>.tmp");
// each write also removes those of the same file that a process no longer
// running left behind (killed before its rename), and
// removeLeftoverTemporaries sweeps whole folders at start-up.
Status writeFileAtomically(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode = std::nullopt);

// The last good copy of a file the user's saves write: "<path>.bak".
QString lastGoodCopyPath(const QString& path);

// A save of a user's file: its last good copy first, then the file, each
// written as writeFileAtomically writes, so that at any moment one of the
// two holds what was last saved and the start-up can put a damaged file
// back from its copy. The result is the file's.
Status writeFileKeepingCopy(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode = std::nullopt);

// Removes from folder (and with recursive its sub-folders, links not
// followed) what interrupted atomic writes left: the temporaries of processes no longer running, and those the
// earlier form of writeFileAtomically named "<file>.XXXXXX" (six letters
// and digits, at least one of them not a small letter, beside the file
// they were for). Returns the paths removed.
QStringList removeLeftoverTemporaries(const QString& folder, bool recursive);

// The whole content of path, or the cause it could not be read.
Outcome<QByteArray> readWholeFile(const QString& path);

// Creates folder and its missing parents; folders it creates get mode.
// True when the folder exists afterwards.
bool makeFolder(const QString& folder, mode_t mode = 0755);

}  // namespace kiv::platform
