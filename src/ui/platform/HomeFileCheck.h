// Whether a file of the home folder can still be what its shipped copy in
// the "home" archive is: the start-up reads these files, and one that no
// longer loads (missing, empty, cut short, not of its kind, another root)
// leaves its screens empty. The test goes by the shipped copy's kind:
//
//   property list   parses, and its top value is of the shipped kind
//   XML             parses, and its root element has the shipped name
//   JSON            parses, and is an object or array as shipped
//   INI             not empty, no NUL byte, decodes as GB 18030, and holds
//                   every "[section]" header the shipped copy holds
//   group file      ("blk") CR LF-terminated lines, each naming a security
//                   (isWatchListLine) or blank
//   fixed data      ("dat", "pfx", "pub") exactly the shipped size
//   anything else   not empty when the shipped copy is not
//
// The user's own files under "user/" (watch-lists and settings the program
// writes back) are judged the same way, but never replaced: the home
// unpacking only sets them aside.
//
// Thread-safety: plain functions over values; any thread.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace kiv::platform {

// Why onDisk cannot stand for the shipped copy of the home file name (a
// path below "home/", e.g. "syscfg/UIConfig.xml"); none when it loads.
std::optional<QString> homeFileFault(const QString& name, const QByteArray& onDisk, const QByteArray& shipped);

// A file of the user's own below "home/": set aside when it does not load,
// never overwritten by the archive.
bool isUserHomeFile(const QString& name);

// A line of a watch-list group file without its CR LF: set code 0 or 1
// before the code, other set codes with '#' between; the code printable
// ASCII without blanks, at most 22 characters.
bool isWatchListLine(const QByteArray& line);

}  // namespace kiv::platform
