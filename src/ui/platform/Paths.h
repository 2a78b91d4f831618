// The folders of the program. The caches folder holds the unpacked home
// folder ("home/" inside it) and the files the screens keep "in the caches
// folder"; the data folder holds what must survive a removal of the
// caches (the secret store, the user's own settings); the resource folder
// holds what is installed with the program (the "home" archive).
//
// Thread-safety: any thread.
#pragma once

#include <QString>

namespace kiv::platform::paths {

// $XDG_CACHE_HOME/kiv (~/.cache/kiv by default), without a final "/".
QString cachesFolder();
// The home folder: cachesFolder() + "/home/".
QString homeFolder();
// $XDG_DATA_HOME/kiv (~/.local/share/kiv by default), without a final "/".
QString dataFolder();
// The user's documents folder.
QString documentsFolder();
// The folder of the running program, where the "home" archive is
// installed beside it.
QString resourceFolder();

// Makes a relative HOME absolute against the current folder, so that every
// folder above, and every path made from one, stays the same folder
// whatever the current folder later is. The program calls it once, first.
void makeHomeAbsolute();

enum class Folder { Caches, Data, Documents, Resources };
// Points a folder elsewhere (tests); an empty path restores the default.
void setFolder(Folder folder, const QString& path);

}  // namespace kiv::platform::paths
