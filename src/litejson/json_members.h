// The member list of a JSON object: the members in order in a pointer list,
// with an index from key to the first member of that key once the object
// has grown past a few members.
//
// Keys of linked members change only through JsonVariantSetName and
// JsonVariantInit, which advance a process-wide key generation; an index
// built under an older generation is rebuilt before it is used again, so a
// lookup always finds the first member in list order whose key is equal.
//
// Not locked: an object is used by one thread at a time, like its tree.
#pragma once

#include <cstdint>
#include <memory>

#include "vezeveza/collection/coll.h"

struct JsonVariant;

class CJsonMembers {
public:
    CJsonMembers();
    ~CJsonMembers();
    CJsonMembers(const CJsonMembers&) = delete;
    CJsonMembers& operator=(const CJsonMembers&) = delete;

    // Handles of the members in order (elements are JsonVariant*). Read
    // only: changes go through the operations below.
    const TList<void*>& List() const { return m_list; }
    int GetCount() const { return m_list.m_nCount; }

    // Position of the first member whose key equals the text (byte-wise);
    // null when none.
    POSITION Find(const char* pszKey);
    // Appends a member; null when no list node could be had. Duplicates of
    // a key are kept behind the first.
    POSITION AddTail(JsonVariant* hChild);
    // Puts hChild in the place of the member at the position, which must be
    // the first of its key. The caller owns the references of both. False,
    // nothing changed, when no list node could be had.
    bool Replace(POSITION position, JsonVariant* hChild);
    // Empties the list; references are the caller's.
    void RemoveAll();

    // Marks every index of every object as out of date: called when the key
    // of a node that may be linked changes.
    static void KeysChanged();

private:
    struct CIndex;

    // The index, built or rebuilt as needed; null while the object is small.
    CIndex* Index();

    TList<void*> m_list;
    std::unique_ptr<CIndex> m_pIndex;
};
