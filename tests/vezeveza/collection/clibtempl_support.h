// Element types for the value-template tests.
#pragma once

#include <string>
#include <vector>

#include "vezeveza/collection/clibtempl.h"

namespace clibtempl_test {

// A record with a virtual destructor that counts its live instances. Its
// default constructor is the compiler's and leaves m_nUntouched alone, so
// it shows the zero fill of construction in place; copies carry only the
// value.
struct Tracked {
    static inline int s_nLive = 0;
    struct Counter {
        Counter() { ++s_nLive; }
        Counter(const Counter&) { ++s_nLive; }
        Counter& operator=(const Counter&) = default;
        ~Counter() { --s_nLive; }
    };

    Counter m_counter;
    int m_nUntouched;
    int m_nValue = 7;

    Tracked() = default;
    explicit Tracked(int nValue) : m_nUntouched(0), m_nValue(nValue) {}
    Tracked(const Tracked& other) : m_nUntouched(0), m_nValue(other.m_nValue) {}
    Tracked& operator=(const Tracked& other) {
        m_nValue = other.m_nValue;
        return *this;
    }
    virtual ~Tracked() = default;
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
