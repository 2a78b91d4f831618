// A user id sent by a server, made into one folder name: only
// [A-Za-z0-9_.-] stay, every other byte becomes '_', so no id can lead out
// of the user folder or name a folder the file system treats specially.
// The id itself is stored and sent as the server gave it.
//
// Thread-safety: a plain function.
#pragma once

#include <string>

namespace kiv::mobile {

// The folder name of an id; empty when the id makes no folder (empty, "."
// or ".." after the mapping).
std::string SafeFolderName(const char* pszID);

}  // namespace kiv::mobile
