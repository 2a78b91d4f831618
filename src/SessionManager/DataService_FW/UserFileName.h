// The guard on names that become files of the current user's folder: group
// and block keys, titles of cloud pushes and rows, file names from servers
// and requests. Such names come from outside (requests, pushes, downloaded
// lists), so none may lead out of the folder or name several files at once.
//
// A name passes when it holds 1 to 49 bytes and no "/", "\", "..", '*',
// '?', '[', ']', control character (below 32) or DEL. A path made from a
// passing name must also resolve, symbolic links followed, to a file
// directly inside the folder.
//
// Thread-safety: stateless; any thread.
#pragma once

#include <string>

// The longest name that passes.
inline constexpr std::size_t kMaxUserFileName = 49;

bool IsSafeUserFileName(const char* pszName);

// "<folder><name><suffix>" into strPath when the name passes and that path
// resolves inside the folder (which ends with its separator). False
// otherwise, logged at WARN "非法文件名(%s)", strPath empty.
bool MakeUserFilePath(const char* pszFolder, const char* pszName, const char* pszSuffix, std::string& strPath);
