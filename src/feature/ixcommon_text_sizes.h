// Sizes and marks of the IX text form that several sources of CIXCommon
// read or write (ixcommon.h describes the form).
#pragma once

#include "vezeveza/gnu2win.h"

// The buffer of a number written as text.
inline constexpr int kNumberText = 260;
// The buffer of one entry of a header line.
inline constexpr WORD kHeaderText = 260;
// The byte that closes an attachment.
inline constexpr BYTE kTrailerMark = 0x0C;
// The length a value stays below: the data set keeps values under 65,535
// bytes.
inline constexpr DWORD kMaxValueLength = 65535;
// A buffer that holds any whole value.
inline constexpr WORD kValueBuffer = 65535;
// The buffer of a cached field's value.
inline constexpr int kCacheValue = 8194;
// The buffer of a value's text with its digits scrambled.
inline constexpr int kScrambleText = 1024;
// The buffer of the next-page mark of a MIX text.
inline constexpr WORD kNextPageText = 64;
// "未知错误" in GBK: the text of an answer's error that names none.
inline constexpr char kUnknownError[] = "\xCE\xB4\xD6\xAA\xB4\xED\xCE\xF3";
