// The IX module's process-wide services: the trace flag that decides
// whether error texts are formatted at all, the error trace itself, the
// communication log and the module version.
//
// The log stream and the check reporters (IXSetLogStream, IXLogPrint,
// IXAssertFailed, IXVerifyFailed) live one layer down, in
// "litexml/ixverify.h", because the small XML reader reports through them
// too; this header includes them so the module has one place to look.
//
// Thread-safety: the trace flag is set once at start-up and then read by any
// thread without a lock; the trace and the communication log may be called
// from any thread.
#pragma once

#include <cstdarg>

#include "litexml/ixverify.h"
#include "vezeveza/gnu2win.h"

// The trace flag, false until set. While it is clear the dictionary and the
// data sets do not even format their error texts.
void IXSetTraceEnabled(BYTE bEnabled);
BYTE IXGetTraceEnabled();

// The common error trace of the dictionary and the data sets. With the trace
// flag set, formats the message (source texts are UTF-8; the message is
// formatted as GBK, the module's text code page) into 4,096 bytes and writes
// it with a line end to the IX log. Always returns FALSE, so that a failing
// operation can end with "return IXTraceErrorV(...)".
BOOL IXTraceErrorV(const char* lpszFormat, va_list args);

// Appends the formatted text to the communication log, the file named
// "C:\WTCOMM.LOG" in the working directory (opened for binary append and
// closed after each write); nothing when it cannot be opened.
void IXWriteCommLog(const char* lpszFormat, ...) __attribute__((format(printf, 1, 2)));

// The module version "3.00", cut to nSize - 1 characters and terminated;
// nothing at all for nSize 0 or a null buffer.
void IXGetVersion(char* lpszBuffer, int nSize);
