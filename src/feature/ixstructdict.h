// CIXStructDict: a field and struct dictionary (CIXDict) whose structs are
// known by name, as the platform calls name them ("ZXG:QueryVer",
// "SHARE:clouddata"): the requests and answers of those calls are IX texts
// with field keys, and the dictionary says which fields each may carry and
// how wide each may be.
//
// The file is the dictionary XML form of CIXDict::ImportFromXML, each
// <session> element naming its struct in the attribute "name":
//
//   <root><version>1.0</version><buildno>1</buildno>
//     <types><type name="text" id="1"/>...</types>
//     <aligns><align name="left" id="0"/>...</aligns>
//     <fields><field id="1" name="KIVID" desc="KIVID" type="text" width="127"/>...</fields>
//     <sessions>
//       <session name="ZXG:QueryVer">
//         <request><KIVID/><GroupName/>...</request>
//         <response><GroupName/><Version/>...</response>
//       </session>...
//     </sessions></root>
//
// A field's width is the most bytes its text may hold. The process's default
// dictionary is the one the application core loads at start from its home
// folder ("syscfg/ixdict.xml", docs/ix_text.md); CIXRequest checks every
// request field against it.
//
// Thread-safety: a dictionary is filled once and then only read. The default
// is swapped and taken under a lock; a holder keeps its copy alive.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "feature/ixdict.h"

class CIXStructDict {
public:
    // Reads the file; false (the dictionary unchanged) when CIXDict refuses
    // it or a session has no name.
    bool LoadFromXML(const char* lpszPath);

    // The width of the field in the request (bAnswer false) or the answer of
    // the struct; -1 when the struct or that part of it has no such field.
    // Names compare without regard to case.
    int FieldWidth(const char* lpszStruct, const char* lpszField, bool bAnswer) const;
    // The keys of the request's or the answer's fields in their order; empty
    // for an unknown struct.
    std::vector<std::string> FieldKeys(const char* lpszStruct, bool bAnswer) const;
    bool HasStruct(const char* lpszStruct) const;

    const CIXDict& Dict() const { return m_dict; }

private:
    struct Parts {
        int nRequest = -1;  // struct IDs in m_dict, -1 when absent
        int nAnswer = -1;
    };
    const IXSTRUCTINFO* Find(const char* lpszStruct, bool bAnswer) const;

    CIXDict m_dict;
    std::map<std::string, Parts> m_structs;
    std::map<WORD, std::string> m_keys;  // field ID -> key
};

// The process's default dictionary, null until one is set.
std::shared_ptr<const CIXStructDict> IXDefaultStructDict();
void IXSetDefaultStructDict(std::shared_ptr<const CIXStructDict> pDict);
// Loads the file and makes it the default; false (the default unchanged)
// when it does not load.
bool IXLoadDefaultStructDict(const char* lpszPath);
