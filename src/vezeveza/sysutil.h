// Threads, executable-relative paths, file-name parts, directory trees,
// copying of files and a few text utilities of the base library.
//
// Paths are worked on in 260-byte buffers: a text copied into one is cut to
// 259 characters, and results handed to a caller are cut to the caller's
// size - 1 and terminated. '/' and '\' are both accepted as separators; '/'
// is produced. Failures show only in the results (false, empty output);
// nothing is reported. Every function may be called from any thread, except
// that clibGetModuleDir with a null buffer writes one process-wide buffer.
#pragma once

#include <pthread.h>

#include <csignal>
#include <cstdint>

#include "vezeveza/gnu2win.h"

// ---------------------------------------------------------------------------
// Threads

using CLIB_THREAD_ROUTINE = void* (*)(void*);
using CLIB_SIGNAL_HANDLER = void (*)(int);

// Starts a thread with default attributes. On success stores its handle in
// *lpThread (when given) and returns it; 0 on failure.
pthread_t clibThreadCreate(CLIB_THREAD_ROUTINE lpRoutine, void* lpArg, pthread_t* lpThread);
// The same with a pointer-typed result; null on failure.
void* clibThreadCreate2(CLIB_THREAD_ROUTINE lpRoutine, void* lpArg, pthread_t* lpThread);
// The calling thread's handle, also usable as a key per thread.
pthread_t clibThreadSelf();
// Waits for the thread to end and stores its result (when lpResult is given).
BOOL clibThreadJoin(pthread_t hThread, void** lpResult);
[[noreturn]] void clibThreadExit(void* lpResult);
// Stub: always false.
BOOL clibThreadHasEnded(pthread_t hThread);
// Stub: returns 0 and does nothing.
int clibThreadKill(pthread_t hThread);
// Ends the process with exit status 0.
[[noreturn]] void clibExitProcess();
// Installs a handler with an empty mask; interrupted calls restart, except
// for the alarm signal. Returns the previous handler, SIG_ERR on failure,
// and null for signal 0 (nothing installed).
CLIB_SIGNAL_HANDLER clibSetSignalHandler(int nSignal, CLIB_SIGNAL_HANDLER lpHandler);

// ---------------------------------------------------------------------------
// Module and executable-relative paths

// The module's file name (null module: the executable) cut after its last
// separator, which is kept. A null buffer means a process-wide 260-byte
// buffer. Returns the buffer.
char* clibGetModuleDir(HMODULE hModule, char* lpszBuffer, int nSize);
// The executable's directory and the name, joined and normalised by
// clibFullPath into lpszOut. Returns lpszOut.
char* clibGetModuleRelPath(const char* lpszName, char* lpszOut, int nSize);
// Resolves a path against a base directory (which ends with a separator):
// the path is trimmed of blanks and of one pair of enclosing quotes, blanks
// next to / \ : ? " ; | < > are removed; a network path ("//" or "\\") or
// one with ':' is taken as it is, one beginning with a single separator too
// (behind the server part of a network base), anything else is appended to
// the base. Then, after the root, '\' becomes '/', runs of '/' collapse,
// "./" goes, and a component of k dots removes k - 1 preceding components
// (dots with nothing left to remove stay). Returns lpszOut.
char* clibFullPath(const char* lpszBaseDir, const char* lpszPath, char* lpszOut, int nSize);

// ---------------------------------------------------------------------------
// File-name parts and tests (the part functions return lpszOut)

// Directory part with its last separator; empty when there is none.
char* clibGetFileDir(const char* lpszPath, char* lpszOut, int nSize);
// Text after the last separator.
char* clibGetFileName(const char* lpszPath, char* lpszOut, int nSize);
// File name without its text from the last '.' on (".profile" gives "").
char* clibGetFileTitle(const char* lpszPath, char* lpszOut, int nSize);
// Text after the last '.' of the last component; empty without one.
char* clibGetFileExt(const char* lpszPath, char* lpszOut, int nSize);
// Cuts the path at its last separator (a path without one becomes empty)
// and ends it with '/' through clibAddSlash. Returns the path.
char* clibStripFileName(char* lpszPath, int nSize);
// Tidies the path with clibCleanPath, then appends '/' when it is not empty,
// does not end with '/' and the buffer of nSize bytes has room. Returns it.
char* clibAddSlash(char* lpszPath, int nSize);
BOOL clibFileExists(const char* lpszPath);
// True when the file can be opened for reading.
BOOL clibFileReadable(const char* lpszPath);
// Modification time in seconds since 1970 (a final link itself), 0 on
// failure.
std::int64_t clibGetFileTime(const char* lpszPath);
// Size of the open file, as _filelength.
long clibFileLength(int fd);

// ---------------------------------------------------------------------------
// Directories and files

// Creates every directory along the path (mode 0755); existing ones and
// failures are passed over.
void clibCreateDirTree(const char* lpszPath);
// Deletes the files of the directory (which ends with a separator) whose
// names match the pattern, case-sensitively; directories stay.
void clibDeleteFiles(const char* lpszDir, const char* lpszPattern);
// Deletes everything under the directory (which ends with a separator),
// recursively, except entries whose names begin with '.'. With bNoDriveRoot
// a drive root such as "C:/" is refused. Links are removed, not followed.
void clibDeleteDirContents(const char* lpszDir, BOOL bNoDriveRoot);
// Copies one file, or, for a source with '*' or '?', every matching file
// and (recursively) matching sub-directory, skipping names that begin with
// '.'. The target's directory is created first. With bClearReadOnly the
// target's read-only attribute is cleared afterwards.
void clibCopyFiles(const char* lpszSource, const char* lpszTarget, BOOL bFailIfExists,
                   BOOL bClearReadOnly);

// ---------------------------------------------------------------------------
// Text utilities

// Removes leading tabs and blanks in place; returns the text.
char* clibTrimLeft(char* lpszText);
// True when the text is not empty and ends with ch.
BOOL clibStrEndsWith(const char* lpszText, char ch);
// Replaces every occurrence of the pattern in place, left to right, without
// searching inserted text (null replacement: delete). True when done or
// nothing to do; false as soon as a replacement would make the text reach
// nSize characters, the earlier ones being done.
BOOL clibStrReplace(char* lpszText, int nSize, const char* lpszPattern,
                    const char* lpszReplacement);
// '%' and two hexadecimal digits of either case become that byte; all else,
// '+' included, stays. Returns the text.
char* clibUrlDecodeInPlace(char* lpszText);
// clibUrlDecodeInPlace, then the UTF-8 result converted to GBK in place.
// Returns the text; null for a null or empty text or when nothing could be
// converted.
char* clibUrlDecodeToGbk(char* lpszText);
