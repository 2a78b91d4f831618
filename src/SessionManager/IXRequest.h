// IX request records built from fields in order, and IX answers read as one
// structure: the shared form of the services' small IX calls.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "taapi/taapi.h"

// One request row of the structure (fields in order) in a record of the
// given capacity, package option 0x200; the used bytes.
std::vector<char> BuildIXRequest(const char* pszStruct, const std::vector<std::pair<const char*, std::string>>& fields,
                                 DWORD dwCapacity = 512);

struct IXAnswerFields {
    int nReturn = -1;
    std::string errmsg;                         // at most 63 characters
    std::map<std::string, std::string> fields;  // read when nReturn is 0
};
// Reads the answer as the structure; each field at most its width.
IXAnswerFields ReadIXAnswer(const char* pszStruct, const char* pBody, int nLength,
                            const std::vector<std::pair<const char*, int>>& fields);
