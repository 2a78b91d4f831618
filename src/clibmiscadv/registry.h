// CRegistry: the ini-file registry. Keys of the two roots live in two INI
// files of the runtime's working folder (clibGetTempDir): the machine root
// in "lm.ini", the user root in "cu.ini". A key path ("Kiv\TcApi") is a
// section of its root's file, a value a key of that section: texts as they
// are, numbers in decimal, binary values in the checked hexadecimal form of
// WritePrivateProfileStruct.
//
// A registry object names one key; it holds no open handle, so every call
// reads or writes the file through the profile layer (which serialises all
// calls of the process). Thread-safe in that sense; changing the key while
// another thread reads through the same object is not.
#pragma once

#include "vezeveza/gnu2win.h"

using HKEY = std::intptr_t;
inline constexpr HKEY HKEY_CURRENT_USER = 1;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 2;

class CRegistry {
public:
    // The user root and no key.
    CRegistry();
    CRegistry(HKEY hRoot, const char* lpszKey);

    // Names the key (cut to 259 characters). False, leaving the object
    // without key, for another root or an empty or null key.
    BOOL Open(HKEY hRoot, const char* lpszKey);
    BOOL IsOpen() const { return m_szKey[0] != '\0'; }
    HKEY GetRoot() const { return m_hRoot; }
    const char* GetKey() const { return m_szKey; }
    // The file of a root: the working folder followed by "lm.ini" or
    // "cu.ini"; an empty text for another root. Returns the buffer.
    static char* GetRootFile(HKEY hRoot, char* lpszBuffer, int nSize);

    // The text of a value, cut to the buffer; TRUE when the value exists and
    // is not empty, otherwise FALSE with the default (null: empty) copied.
    BOOL ReadString(const char* lpszName, char* lpszBuffer, DWORD nSize,
                    const char* lpszDefault = nullptr) const;
    DWORD ReadDword(const char* lpszName, DWORD dwDefault) const;
    // The size of a binary value; 0 when absent or not in binary form.
    DWORD GetBinarySize(const char* lpszName) const;
    // TRUE with exactly nSize bytes copied when the value holds nSize bytes
    // whose check sum matches; the buffer is untouched otherwise.
    BOOL ReadBinary(const char* lpszName, void* pBuffer, DWORD nSize) const;

    // False without key, for a name or text with a line break, or when the
    // file cannot be written.
    BOOL WriteString(const char* lpszName, const char* lpszValue);
    BOOL WriteDword(const char* lpszName, DWORD dwValue);
    BOOL WriteBinary(const char* lpszName, const void* pData, DWORD nSize);
    BOOL DeleteValue(const char* lpszName);
    // Deletes the key with all its values.
    BOOL DeleteKey();

private:
    const char* File(char* lpszBuffer, int nSize) const;

    HKEY m_hRoot = HKEY_CURRENT_USER;
    char m_szKey[260] = {};
};
