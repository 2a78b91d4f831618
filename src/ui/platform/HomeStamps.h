// HomeStamps: what the files of the home folder were when the unpacking
// last checked them, kept in home/syscfg/version.stamps: per file of the
// archive its stamp (FileStamp.h) but the change time. Every write of a
// file, in place or through a replacing rename, changes it; a start whose
// version is recorded checks only the files whose stamp changed since,
// instead of reading and parsing every file of the archive.
//
// The record is a cache: one that is missing, unreadable, of another
// version or of another form is no record, and every file is checked.
//
// Thread-safety: plain functions over files; any thread.
#pragma once

#include <map>
#include <optional>

#include <QString>
#include <QStringList>

#include "ui/platform/FileStamp.h"
#include "ui/platform/Outcome.h"

namespace kiv::platform {

// The file names below home (e.g. "syscfg/UIConfig.xml") and their stamps
// as last recorded for version; none without a record of that version.
std::optional<std::map<QString, FileStamp>> readHomeStamps(const QString& home, const QString& version);

// Of the recorded names, those whose file is missing or differs from its
// stamp.
QStringList changedHomeFiles(const QString& home, const std::map<QString, FileStamp>& stamps);

// Records the stamps the files of names have now, for version.
Status writeHomeStamps(const QString& home, const QString& version, const QStringList& names);

}  // namespace kiv::platform
