// Element types for the value-template tests.
#pragma once

#include <string>
#include <vector>

#include "vezeveza/collection/clibtempl.h"

namespace clibtempl_test {

// A record with a virtual destructor that counts its live instances. The
// default constructor leaves m_nUntouched alone, so it shows the zero fill
// that precedes construction in place; copies carry only the value.
struct Tracked {
    static inline int s_nLive = 0;

    int m_nUntouched;
    int m_nValue = 7;

    Tracked() { ++s_nLive; }
    explicit Tracked(int nValue) : m_nUntouched(0), m_nValue(nValue) { ++s_nLive; }
    Tracked(const Tracked& other) : m_nUntouched(0), m_nValue(other.m_nValue) { ++s_nLive; }
    Tracked& operator=(const Tracked& other) {
        m_nValue = other.m_nValue;
        return *this;
    }
    virtual ~Tracked() { --s_nLive; }
};

// Elements from head to tail, checking the backward links on the way.
template <class T>
std::vector<T> Forward(const CClibList<T>& list) {
    std::vector<T> out;
    const typename CClibList<T>::CNode* prev = nullptr;
    for (auto* node = list.m_pNodeHead; node; node = node->pNext) {
        if (node->pPrev != prev) return {};
        out.push_back(node->data);
        prev = node;
    }
    if (prev != list.m_pNodeTail) return {};
    return out;
}

inline std::vector<std::string> Texts(const CClibList<TClibStr>& list) {
    std::vector<std::string> out;
    for (const TClibStr& s : Forward(list)) out.emplace_back(s.Str());
    return out;
}

}  // namespace clibtempl_test
