// Whole-file reading and safe whole-file writing for the application core's
// configuration and state files.
//
// Thread-safety: none of its own; callers serialise access to one path.
#pragma once

#include <cstddef>

#include "vezeveza/collection/coll_array.h"
#include "vezeveza/gnu2win.h"

// Reads the whole file ("rb") into the array, sized to the file. False, the
// array left empty, when it cannot be opened or read to its end.
BOOL ReadWholeFile(TArray<BYTE>& arData, const char* pszPath);

// Replaces the file with the bytes as clibWriteFileReplacing does
// ("vezeveza/wholefile.h"): through a temporary file renamed over the target,
// a symbolic link followed, an existing file's permission bits kept. False,
// with the target untouched and the temporary file removed, when any step
// fails.
bool WriteFileReplacing(const char* pszPath, const void* pData, std::size_t nLength);
