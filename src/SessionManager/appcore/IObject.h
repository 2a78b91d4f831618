// kiv::mobile::IObject and IReferObject: the base interfaces of every object
// of the application core (the core, its data model, clients, sessions,
// services and configuration files).
//
// Options. SetOpt (key, values...) and GetOpt (key, out pointers...) take a
// text key and the values that key documents; each implementation lists its
// keys and their C types. A key an object does not know is logged and
// answered in the object's own way (the core answers 0, the service base 1).
//
// References. An IReferObject counts its references: AddRef adds one,
// Release gives one back and deletes the object when none is left. A plain
// IObject is owned by whoever created it and deleted through its virtual
// destructor.
//
// Thread-safety: each implementation says which operations may be called
// from several threads; reference counting is always atomic.
#pragma once

#include <type_traits>

#include "vezeveza/gnu2win.h"

namespace kiv::mobile {

class IObject {
public:
    virtual ~IObject() = default;
    virtual int SetOpt(const char* pszKey, ...) = 0;
    virtual int GetOpt(const char* pszKey, ...) = 0;
};

class IReferObject : public IObject {
public:
    // The new count.
    virtual LONG AddRef() = 0;
    // Nonzero when this call deleted the object.
    virtual LONG Release() = 0;
};

// Releases the object held in the pointer when there is one -> the result of
// its Release; 0 when the pointer holds none. The pointer is left as it is.
template <class T>
LONG ReleaseIfSet(T** ppObject) {
    static_assert(std::is_base_of_v<IReferObject, T>, "a reference-counted object");
    return ppObject && *ppObject ? (*ppObject)->Release() : 0;
}

// Holds one reference to a counted object (none for a null pointer) for as
// long as it lives, so that a hook can call back into it without it going.
template <class T>
class TReferHold {
public:
    explicit TReferHold(T* pObject) : m_pObject(pObject) {
        if (m_pObject) m_pObject->AddRef();
    }
    ~TReferHold() {
        if (m_pObject) m_pObject->Release();
    }
    TReferHold(const TReferHold&) = delete;
    TReferHold& operator=(const TReferHold&) = delete;

private:
    T* m_pObject;
};

}  // namespace kiv::mobile
