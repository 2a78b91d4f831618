// KivUtil's folders: the unpack folder (the program's folder in the user's
// caches), the home folder inside it, path joining and folder creation.
// The part of KivUtil the session bridge reads its folders through; the
// screens' part (skin and web-app folders, cache clearing) is
// ui/common/KivUtil.h, which includes this one.
//
// Paths: folders end in "/"; JoinPath joins with exactly one separator.
//
// Thread-safety: any thread (the folders are evaluated on every call).
#pragma once

#include <QString>

namespace KivUtil {

// The unpack folder: the user's caches folder for this program
// ($XDG_CACHE_HOME/kiv) followed by "/". Evaluated on every call.
QString GetUnZipPath();
// The home folder: GetUnZipPath() + "home/". Evaluated on every call.
QString GetHomePath();
// base and relative joined by exactly one "/" (relative keeps a final
// "/" of its own); base alone, ending in "/", for an empty relative.
QString JoinPath(const QString& base, const QString& relative);
// Creates the folder with its missing parents. False for an empty
// path, an existing path (left untouched) or a failure.
bool CreatePath(const QString& path);

}  // namespace KivUtil
