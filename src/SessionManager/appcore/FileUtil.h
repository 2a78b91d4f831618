// Whole-file reading and safe whole-file writing for the application core's
// configuration and state files.
//
// Thread-safety: none of its own; callers serialise access to one path.
#pragma once

#include <cstddef>

#include "vezeveza/collection/coll_array.h"
#include "vezeveza/gnu2win.h"

// Reads the whole file ("rb") into the array, sized to the file. False, the
// array left empty, when it cannot be opened or read.
BOOL ReadWholeFile(TArray<BYTE>& arData, const char* pszPath);

// Writes the bytes to a new temporary file in the target's folder and renames
// it over the target (a symbolic link is followed, so the file it names is
// replaced), keeping an existing file's permission bits. False, with the
// target untouched and the temporary file removed, when any step fails.
bool WriteFileReplacing(const char* pszPath, const void* pData, std::size_t nLength);
