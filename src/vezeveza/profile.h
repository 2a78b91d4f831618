// INI profile files: Windows-style reads and writes of "[section]" and
// "key=value" text files, each call naming the file.
//
// A null file name means "win.ini"; a relative name is resolved against the
// executable's directory. Parsed files stay in a process-wide cache of ten
// entries (most recently used first); a file whose modification time (whole
// seconds) changed since it was read is read again. Every change rewrites
// the whole file at once, through a temporary file renamed over the old one,
// so a failed write leaves the old file as it was.
//
// Reading: lines end at '\n' (at '\r' only when the rest of the file holds
// no '\n'); lines are trimmed of white space and 0x1A; blank lines are
// dropped. "[name]" opens a section; "name = value" is a key; a line
// without '=' (a comment, for instance) is kept as a key without value. A
// section header without its ']' hides that line and the rest of the file
// from every read, but a rewrite keeps those bytes unchanged at the end.
//
// Writing: "[name]\r\n" per named section, "name=value\r\n" or "name\r\n" per
// key. Comments survive; blank lines and the white space around '=' do not.
//
// Lookups of one key trim the asked names and ignore ASCII case. Values
// read back lose one enclosing pair of '"' or '\''. Lists are NUL-terminated
// texts followed by one more NUL.
//
// Thread-safe: one process-wide recursive lock serialises every call,
// file reading and writing included.
#pragma once

#include "vezeveza/gnu2win.h"

// Copies the key's value, or the default (trailing blanks removed, null
// counting as empty), into the buffer cut to size - 1; returns the length.
// With a null key: the list of the section's key names that have a value
// (comments left out), or the default when there are none. With a null
// section: the list of section names. 0 for a null buffer or size 0.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* file);
// The value as a decimal number (leading white space and a sign allowed,
// stopping at the first non-digit), or the default when it is empty.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// The first section of that name as a list of "name=value" (or "name") texts,
// keys with an empty name or beginning with ';' left out; bytes used without
// the final NUL. A list that does not fit is cut and ends with two NULs; the
// result is then size - 2.
DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* file);
// The list of the names of all named sections.
DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* file);

// Stores the value under section and key, creating the file, the section
// or the key as needed; a null value deletes the key, a null key deletes the
// section. Leading white space of the value is not stored, and storing the
// value a key already holds rewrites nothing. False when the section is
// null, when a name or the value holds a line break ('\r' or '\n': nothing
// changes), or when the file cannot be written (the file then keeps its old
// content). All three null: the cached copy of the file is dropped, so the
// next call reads it again; the result is then false.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);
// Replaces every key of every section of that name by the "name=value"
// texts of the list (texts without '=' are ignored); a null list deletes
// the section. False as WritePrivateProfileString.
BOOL WritePrivateProfileSection(const char* section, const char* list, const char* file);

// Stores size bytes as upper-case hexadecimal followed by two digits of
// their sum modulo 256.
BOOL WritePrivateProfileStruct(const char* section, const char* key, const void* data, UINT size,
                               const char* file);
// True, with size bytes in the buffer, when the value has exactly
// 2 x size + 2 hexadecimal digits whose checksum matches; the buffer is
// untouched otherwise.
BOOL GetPrivateProfileStruct(const char* section, const char* key, void* buffer, UINT size,
                             const char* file);

// The same on "win.ini".
UINT GetProfileInt(const char* section, const char* key, int defaultValue);
DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                       DWORD size);
BOOL WriteProfileString(const char* section, const char* key, const char* value);
DWORD GetProfileSection(const char* section, char* buffer, DWORD size);
BOOL WriteProfileSection(const char* section, const char* list);
