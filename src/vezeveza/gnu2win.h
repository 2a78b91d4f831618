// Windows-style system functions and types over POSIX. The layers above are
// written against these names; they keep the Windows conventions (boolean
// results, lengths without the terminator, caller-owned buffers).
#pragma once

#include <pthread.h>

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WCHAR = char16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using HANDLE = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Discards the text: every trace of the runtime checks ends here.
void OutputDebugString(const char* text);
