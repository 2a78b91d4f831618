// The IX module's log stream and its check reporters.
//
// They sit this low because the small XML reader reports through them and
// the IX module above reuses the same stream. A report never stops the
// program: it writes one line and the caller carries on.
//
// Thread-safety: the stream is set once at start-up, before other threads
// report; the reporters may then be called from any thread.
#pragma once

#include <cstdio>

// Sets the stream every later line goes to; null restores the default
// (standard error). The stream stays owned by the caller and must stay open
// while it is set.
void IXSetLogStream(FILE* lpStream);

// Formats into 4,096 bytes (at most 4,095 characters; longer texts are cut)
// and writes the text to the log stream. With no stream set it goes to
// standard error, unless the process's parent is process 1 (started by the
// system, no terminal to read it), when nothing is written.
void IXLogPrint(const char* lpszFormat, ...) __attribute__((format(printf, 1, 2)));

// "FILE:%s LINE:%d EXCEPTION: %s" formatted into 1,024 bytes and logged as
// "THREAD[%p]ASSERT: \t%s\n" with the calling thread's handle.
void IXAssertFailed(const char* lpszFile, int nLine, const char* lpszExpression);
// The same, logged as "THREAD[%p]VERIFY: \t%s\n".
void IXVerifyFailed(const char* lpszFile, int nLine, const char* lpszExpression);
