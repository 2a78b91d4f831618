// TTARef: holds one reference to an engine object (anything with AddRef and
// Release) for as long as it lives; copies hold one each. Timer procedures
// and answer callbacks capture one so that what they use stays alive, and
// let it go however they end (run, cancelled or dropped).
#pragma once

template <class T>
class TTARef {
public:
    TTARef() = default;
    explicit TTARef(T* p) : m_p(p) {
        if (m_p) m_p->AddRef();
    }
    TTARef(const TTARef& other) : m_p(other.m_p) {
        if (m_p) m_p->AddRef();
    }
    TTARef& operator=(const TTARef& other) {
        if (other.m_p) other.m_p->AddRef();
        if (m_p) m_p->Release();
        m_p = other.m_p;
        return *this;
    }
    ~TTARef() {
        if (m_p) m_p->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
