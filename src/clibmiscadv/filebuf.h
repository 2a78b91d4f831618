// Whole-file reads and writes of small caches and key files.
#pragma once

#include "vezeveza/gnu2win.h"

// Reads the whole file into a new buffer (released with clibFree) and
// stores its length; null and 0 when the file is absent, empty or
// unreadable. A null length pointer is allowed.
BYTE* ReadFileToBuffer(const char* lpszPath, DWORD* pdwLength);
// Replaces the file with the bytes (through a temporary file renamed over
// it, so a failed write leaves the old content); a failure is ignored.
void WriteBufferToFile(const char* lpszPath, const void* pData, DWORD dwLength);
