// Whole-file reading and safe whole-file replacing, for every layer that
// keeps documents, profiles and state in files of its own.
//
// Thread-safety: any thread may call these functions; two writers of one
// path must be serialised by their caller (the last rename wins).
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

// Room for a file's bytes: asked for once by clibReadWholeFile with the
// file's size. A null result for a size above 0 refuses the read.
using CLIB_FILE_BUFFER = char* (*)(std::size_t nSize, void* pContext);

// Opens the file ("rb") and reads it whole into the room pfnBuffer gives for
// its size. Returns the number of bytes read: the size, or less when the file
// shrank or reading failed on the way. -1 when the path is null, the file does
// not open or is a directory, its size cannot be had or is INT_MAX bytes or
// more, or the room is refused. The room stays the caller's.
int clibReadWholeFile(const char* pszPath, CLIB_FILE_BUFFER pfnBuffer, void* pContext);

// The same with a callable: char* fnBuffer(std::size_t nSize).
template <class F>
int clibReadWholeFile(const char* pszPath, F&& fnBuffer) {
    using Callable = std::remove_reference_t<F>;
    return clibReadWholeFile(
        pszPath,
        [](std::size_t nSize, void* pContext) -> char* {
            return (*static_cast<Callable*>(pContext))(nSize);
        },
        const_cast<void*>(static_cast<const void*>(&fnBuffer)));
}

// Writes the bytes, then the optional second piece, to a new temporary file
// beside the target and renames it over the target, so that the old content
// survives any failure on the way. A symbolic link is followed: the file it
// names is replaced and the link stays. An existing file keeps its permission
// bits; a new one gets 0666 less the process's umask. False, with the target
// untouched and the temporary file removed, when the path is null or empty or
// names a directory, or any step fails (the data is synced before the rename).
// The temporary is named "<file>.~<pid>.<serial>.tmp"; each call also removes
// the temporaries of the same file that processes no longer running left
// behind (a crash before the rename), whatever its own outcome.
bool clibWriteFileReplacing(const char* pszPath, const void* pData, std::size_t nLength,
                            const void* pMore = nullptr, std::size_t nMore = 0);

// A new temporary name beside the target for a write that renames it over
// the target: "<target>.~<pid>.<serial>.tmp", the serial new at every call.
// Every writer of replacing files names its temporaries so, so that what a
// crash leaves can be told from the files and from writes in progress.
std::string clibReplacingTemporaryName(const std::string& target);

// Removes the temporaries of the target (named as above) that processes no
// longer running left behind; those of live processes stay.
void clibRemoveStaleTemporaries(const std::string& target);

// Whether a file name is such a temporary (of any file) of a process no
// longer running: what a crash before the rename left.
bool clibIsStaleTemporaryName(const char* pszName);
