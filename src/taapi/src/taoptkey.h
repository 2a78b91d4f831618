// Helpers of the string-keyed options of clients and jobs (SetOpt, GetOpt,
// Set and Get): the comparison of a key with a name, and a copy of a text
// that reads none as the empty text.
#pragma once

#include <cstring>
#include <string>

// True when the key is the name; a missing key is no name.
inline bool Is(const char* pszKey, const char* pszName) {
    return pszKey && std::strcmp(pszKey, pszName) == 0;
}

inline std::string MakeText(const char* psz) { return psz ? psz : ""; }
