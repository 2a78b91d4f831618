// The containers' Exchange members are declared with the containers in the
// base library and defined here, one explicit instantiation per container
// instance, so that the base library needs no XML profiles while every
// instance still has the member.
#include "litexml/coll_persist.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kItem = "ITEM";
constexpr const char* kKey = "KEY";
constexpr const char* kValue = "VALUE";
constexpr int kTextSize = 4096;

const char* NameOr(const char* lpszName) { return lpszName ? lpszName : kValue; }

// Copies the element into a temporary of the operation's type, exchanges it
// and, when loading, copies it back.
template <class T, class U>
bool ExchangeThrough(T& rElement, CXMLProfileSection& section, const char* lpszName,
                     BOOL (CXMLProfileSection::*pExchange)(const char*, U*, U)) {
    // U is deduced from the member pointer, so the operation an overload names, not the element's
    // own type, fixes what is exchanged. A new pairing has to hold every value of T in U, because
    // the value is cast to U here and back to T after loading.
    U value = static_cast<U>(rElement);
    (section.*pExchange)(NameOr(lpszName), &value, U{});
    // While storing, the element stays as it was, whatever the operation did to the temporary.
    if (!section.IsStoring()) rElement = static_cast<T>(value);
    // The operation's own result is dropped, so true does not tell whether the attribute was
    // present.
    return true;
}

}  // namespace

bool clibExchangeElement(BYTE& rElement, CXMLProfileSection& section, const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeByte);
}
bool clibExchangeElement(WORD& rElement, CXMLProfileSection& section, const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeWord);
}
bool clibExchangeElement(DWORD& rElement, CXMLProfileSection& section, const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeUInt);
}
bool clibExchangeElement(std::uint64_t& rElement, CXMLProfileSection& section,
                         const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeUInt64);
}
// Takes the same steps as ExchangeThrough (copy, exchange, copy back when loading), with a null
// pointer as the default.
bool clibExchangeElement(void*& rElement, CXMLProfileSection& section, const char* lpszName) {
    void* value = rElement;
    section.ExchangePointer(NameOr(lpszName), &value, nullptr);
    if (!section.IsStoring()) rElement = value;
    return true;
}
bool clibExchangeElement(TClibStr& rElement, CXMLProfileSection& section, const char* lpszName) {
    // The zero fill supplies the terminator, since at most 4,095 bytes are copied over it. A
    // string of 3 bytes leaves text[3] as 0, and one of 5,000 bytes is cut so that text[4095]
    // stays 0.
    char text[kTextSize] = {};
    if (section.IsStoring()) {
        std::memcpy(text, rElement.Str(),
                    static_cast<std::size_t>(std::min(rElement.GetLength(), kTextSize - 1)));
    }
    // The one buffer serves both directions: it is the source while storing and receives the text
    // while loading.
    section.ExchangeString(NameOr(lpszName), text, kTextSize, "");
    if (!section.IsStoring()) rElement = text;
    return true;
}
bool clibExchangeElement(signed char& rElement, CXMLProfileSection& section, const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeChar);
}
bool clibExchangeElement(short& rElement, CXMLProfileSection& section, const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeShort);
}
bool clibExchangeElement(int& rElement, CXMLProfileSection& section, const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeInt);
}
bool clibExchangeElement(std::int64_t& rElement, CXMLProfileSection& section,
                         const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeInt64);
}
// This overload and the next rely on long long being a type of its own beside std::int64_t. On a
// platform where the two are the same type, they would define the overloads above a second time.
bool clibExchangeElement(long long& rElement, CXMLProfileSection& section, const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeLong);
}
bool clibExchangeElement(unsigned long long& rElement, CXMLProfileSection& section,
                         const char* lpszName) {
    return ExchangeThrough(rElement, section, lpszName, &CXMLProfileSection::ExchangeULong);
}
// Loading leaves the record alone. The zeroed record a loaded list holds is the one
// TList::Exchange appended before calling this.
bool clibExchangeElement(TTREEITEM&, CXMLProfileSection& section, const char* lpszName) {
    if (section.IsStoring()) {
        // A writable array is used because the operation takes a plain char pointer, and sizeof
        // passes 11: ten letters and the terminator.
        char text[] = "NotSupport";
        section.ExchangeString(NameOr(lpszName), text, sizeof(text), "");
    }
    return true;
}

// Saving: the "ITEM" run is rebuilt with one child per element, which the
// walk then fills in the container's order. Loading: one element per
// "ITEM" child, in document order.

namespace {

// A map's entries (TMap, TMultiMap), one item each with its key and value.
template <class K, class V, class TMapLike>
bool ExchangeEntries(TMapLike& map, CXMLProfileSection& section) {
    // K and V are named by the caller, as they cannot be deduced from the map argument. They
    // select the clibExchangeElement overloads for the two attributes.
    if (section.IsStoring()) {
        CXMLProfileEnumerator items = section.Enumerate(kItem, map.m_nCount);
        HXMLNODE item = items.GetFirstPosition();
        // Two cursors move in step: GetNextAssoc advances pos, and building the entry advances
        // item, as the loop has no other step for it. The walk ends when either runs out.
        for (POSITION pos = map.GetStartPosition(); pos && item;) {
            K key{};
            V value{};
            map.GetNextAssoc(pos, key, value);
            CXMLProfileSection entry(items, item);
            clibExchangeElement(key, entry, kKey);
            clibExchangeElement(value, entry, kValue);
        }
        return true;
    }
    // Emptying first makes loading a replacement, not a merge: a section without "ITEM" children
    // leaves the map empty.
    map.RemoveAll();
    // The count of -1 asks for the children that are already there, where the storing branch
    // passes the number to build.
    CXMLProfileEnumerator items = section.Enumerate(kItem, -1);
    for (HXMLNODE item = items.GetFirstPosition(); item;) {
        CXMLProfileSection entry(items, item);
        // Key and value are made anew for each item, so nothing read from one entry can carry over
        // into the next.
        K key{};
        V value{};
        clibExchangeElement(key, entry, kKey);
        clibExchangeElement(value, entry, kValue);
        // A key that occurs in two items reaches SetAt twice, so the container's own rule for
        // repeated keys decides what remains.
        map.SetAt(TCollElement<K>::AsArg(key), TCollElement<V>::AsArg(value));
    }
    return true;
}

}  // namespace

template <class K, class V>
bool TMap<K, V>::Exchange(CXMLProfileSection& section) {
    return ExchangeEntries<K, V>(*this, section);
}

// The multimap is no template, so its key and value types are fixed here as DWORD.
bool TMultiMap::Exchange(CXMLProfileSection& section) {
    return ExchangeEntries<DWORD, DWORD>(*this, section);
}

template <class K>
bool THashList<K>::Exchange(CXMLProfileSection& section) {
    if (section.IsStoring()) {
        CXMLProfileEnumerator items = section.Enumerate(kItem, this->m_nCount);
        HXMLNODE item = items.GetFirstPosition();
        for (POSITION pos = this->GetStartPosition(); pos && item;) {
            K key{};
            // GetNext fills key and moves pos on, so the key must be taken before the entry is
            // written.
            GetNext(pos, key);
            CXMLProfileSection entry(items, item);
            clibExchangeElement(key, entry, kKey);
        }
        return true;
    }
    this->RemoveAll();
    CXMLProfileEnumerator items = section.Enumerate(kItem, -1);
    for (HXMLNODE item = items.GetFirstPosition(); item;) {
        CXMLProfileSection entry(items, item);
        K key{};
        clibExchangeElement(key, entry, kKey);
        // Items are added in document order, and a repeated key is left to Add to handle.
        Add(key);
    }
    return true;
}

template <class T>
bool TList<T>::Exchange(CXMLProfileSection& section) {
    if (section.IsStoring()) {
        CXMLProfileEnumerator items = section.Enumerate(kItem, m_nCount);
        HXMLNODE item = items.GetFirstPosition();
        for (POSITION pos = GetHeadPosition(); pos && item;) {
            CXMLProfileSection entry(items, item);
            // The exchange needs an lvalue, so GetNext hands out the stored element itself while
            // it moves pos on. No copy is made, and storing does not change the element.
            clibExchangeElement(GetNext(pos), entry, kValue);
        }
        return true;
    }
    RemoveAll();
    CXMLProfileEnumerator items = section.Enumerate(kItem, -1);
    for (HXMLNODE item = items.GetFirstPosition(); item;) {
        CXMLProfileSection entry(items, item);
        // An empty element is appended first and then filled in place. If the append gives no
        // position, the item is skipped, and the loop still goes on because building the entry has
        // already moved item.
        POSITION pos = AddTail(Arg{});
        if (pos) clibExchangeElement(GetAt(pos), entry, kValue);
    }
    return true;
}

template <class T>
bool TArray<T>::Exchange(CXMLProfileSection& section) {
    if (section.IsStoring()) {
        CXMLProfileEnumerator items = section.Enumerate(kItem, m_nSize);
        HXMLNODE item = items.GetFirstPosition();
        // Item n takes element n, so the index needs no attribute of its own: document order alone
        // restores it when loading.
        for (int i = 0; i < m_nSize && item; ++i) {
            CXMLProfileSection entry(items, item);
            clibExchangeElement(m_pData[i], entry, kValue);
        }
        return true;
    }
    SetSize(0);
    CXMLProfileEnumerator items = section.Enumerate(kItem, -1);
    for (HXMLNODE item = items.GetFirstPosition(); item;) {
        CXMLProfileSection entry(items, item);
        // The old size is the new element's index: for the third item index is 2, the size becomes
        // 3 and m_pData[2] is filled.
        int index = m_nSize;
        SetSize(index + 1);
        // The size is tested again because growing may fail, in which case the item is skipped.
        // m_pData is read after SetSize, which may have moved the storage.
        if (m_nSize > index) clibExchangeElement(m_pData[index], entry, kValue);
    }
    return true;
}

// The template bodies are visible in this source file alone, so an instance absent from this list
// compiles elsewhere but does not link. A new element type needs a clibExchangeElement overload as
// well as a line here.
template bool TMap<WORD, DWORD>::Exchange(CXMLProfileSection&);
template bool TMap<WORD, void*>::Exchange(CXMLProfileSection&);
template bool TMap<DWORD, DWORD>::Exchange(CXMLProfileSection&);
template bool TMap<DWORD, void*>::Exchange(CXMLProfileSection&);
template bool TMap<std::uint64_t, DWORD>::Exchange(CXMLProfileSection&);
template bool TMap<std::uint64_t, void*>::Exchange(CXMLProfileSection&);
template bool TMap<void*, void*>::Exchange(CXMLProfileSection&);
template bool TMap<void*, DWORD>::Exchange(CXMLProfileSection&);
template bool TMap<TClibStr, DWORD>::Exchange(CXMLProfileSection&);
template bool TMap<TClibStr, void*>::Exchange(CXMLProfileSection&);
template bool TMap<TClibStr, TClibStr>::Exchange(CXMLProfileSection&);

template bool THashList<WORD>::Exchange(CXMLProfileSection&);
template bool THashList<DWORD>::Exchange(CXMLProfileSection&);
template bool THashList<void*>::Exchange(CXMLProfileSection&);

template bool TList<WORD>::Exchange(CXMLProfileSection&);
template bool TList<DWORD>::Exchange(CXMLProfileSection&);
template bool TList<void*>::Exchange(CXMLProfileSection&);
template bool TList<TClibStr>::Exchange(CXMLProfileSection&);
// This saves a bare list of records, of which just the number of elements survives.
// TTree::Exchange does not use it but walks the tree and writes nested items.
template bool TList<TTREEITEM>::Exchange(CXMLProfileSection&);

template bool TArray<BYTE>::Exchange(CXMLProfileSection&);
template bool TArray<WORD>::Exchange(CXMLProfileSection&);
template bool TArray<DWORD>::Exchange(CXMLProfileSection&);
template bool TArray<void*>::Exchange(CXMLProfileSection&);
template bool TArray<TClibStr>::Exchange(CXMLProfileSection&);
