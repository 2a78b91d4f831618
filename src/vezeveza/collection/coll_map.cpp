#include "vezeveza/collection/coll_map.h"

#include <cstdint>

template <class K, class V>
bool TMap<K, V>::Lookup(KArg key, V& rValue) const {
    UINT nHash;
    const CAssoc* entry = this->GetAssocAt(key, nHash);
    if (!entry) return false;
    rValue = entry->value;
    return true;
}

template <class K, class V>
typename TMap<K, V>::VArg TMap<K, V>::LookupValue(KArg key) const {
    UINT nHash;
    const CAssoc* entry = this->GetAssocAt(key, nHash);
    if (!entry) return VArg{};
    return TCollElement<V>::AsArg(entry->value);
}

template <class K, class V>
V TMap<K, V>::GetOrAdd(KArg key) {
    bool bFound;
    CAssoc* entry = this->FindOrAdd(key, bFound);
    if (!entry) return V{};
    return entry->value;
}

template <class K, class V>
bool TMap<K, V>::SetAt(KArg key, VArg value) {
    bool bFound;
    CAssoc* entry = this->FindOrAdd(key, bFound);
    if (entry) TCollElement<V>::Assign(entry->value, value);
    return bFound;
}

template <class K, class V>
void TMap<K, V>::GetNextAssoc(POSITION& rNextPosition, K& rKey, V& rValue) const {
    const CAssoc* entry = this->Step(rNextPosition);
    if (!entry) return;
    rKey = entry->key;
    rValue = entry->value;
}

template class TMap<WORD, DWORD>;
template class TMap<WORD, void*>;
template class TMap<DWORD, DWORD>;
template class TMap<DWORD, void*>;
template class TMap<std::uint64_t, DWORD>;
template class TMap<std::uint64_t, void*>;
template class TMap<void*, void*>;
template class TMap<void*, DWORD>;
template class TMap<TClibStr, DWORD>;
template class TMap<TClibStr, void*>;
template class TMap<TClibStr, TClibStr>;
