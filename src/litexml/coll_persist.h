// Saving the collection library's containers into XML profile sections and
// loading them back.
//
// Every container (TMap, TMultiMap, THashList, TList, TArray) has a member
// Exchange (section): with a storing profile it replaces the section's
// "ITEM" children by one per element, in the container's order, with the
// attributes "KEY" and "VALUE" (maps, the multimap), "KEY" (hash lists) or
// "VALUE" (lists, arrays); with a loading profile it empties the container
// and inserts one element per "ITEM" child, in document order (a missing
// attribute gives 0 or the empty text). Children with other names are not
// touched. The members are declared with the containers and built here,
// with the profiles they work on; include this header and link litexml to
// use them.
//
// Each value goes through the section's typed exchange operation for its
// type, with the default 0 (the empty text for strings), so the profile's
// default rules apply to zero values. Strings are cut to 4,095 bytes.
// Pointers are written as "%p" texts and load back as 0.
//
// Thread-safety: none, as the containers and profiles.
#pragma once

#include <cstdint>

#include "litexml/xmlprofile.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/collection/coll.h"
#include "vezeveza/collection/coll_array.h"
#include "vezeveza/collection/coll_hashlist.h"
#include "vezeveza/collection/coll_map.h"
#include "vezeveza/collection/coll_multimap.h"

// One element step: exchanges the element as the attribute (null: "VALUE")
// of the section; a loading section copies the value read (or 0, or the
// empty text) into the element. True.
bool clibExchangeElement(BYTE& rElement, CXMLProfileSection& section, const char* lpszName);
bool clibExchangeElement(WORD& rElement, CXMLProfileSection& section, const char* lpszName);
bool clibExchangeElement(DWORD& rElement, CXMLProfileSection& section, const char* lpszName);
bool clibExchangeElement(std::uint64_t& rElement, CXMLProfileSection& section,
                         const char* lpszName);
bool clibExchangeElement(void*& rElement, CXMLProfileSection& section, const char* lpszName);
bool clibExchangeElement(TClibStr& rElement, CXMLProfileSection& section, const char* lpszName);
bool clibExchangeElement(signed char& rElement, CXMLProfileSection& section, const char* lpszName);
bool clibExchangeElement(short& rElement, CXMLProfileSection& section, const char* lpszName);
bool clibExchangeElement(int& rElement, CXMLProfileSection& section, const char* lpszName);
bool clibExchangeElement(std::int64_t& rElement, CXMLProfileSection& section, const char* lpszName);
// The 64-bit types of the other spelling (long long on this platform, where
// the fixed-width types are long) go through the long exchange operations.
bool clibExchangeElement(long long& rElement, CXMLProfileSection& section, const char* lpszName);
bool clibExchangeElement(unsigned long long& rElement, CXMLProfileSection& section,
                         const char* lpszName);
// The tree's item records are not saved: each is written as "NotSupport"
// and loads as a zeroed record.
bool clibExchangeElement(TTREEITEM& rElement, CXMLProfileSection& section, const char* lpszName);
