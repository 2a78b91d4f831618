// kiv::IObject: the base of every object of the TA engine (engine, client,
// job, job queue). An object is configured and read through properties
// named by text keys, each taking its own list of values, and it is
// reference counted.
//
// Properties. Set (key, values...) stores values; Get (key, out
// pointers...) reads them. Every key documents the exact C types of its
// values (taapi/taapi.h lists the engine's keys): integers are passed as
// int, 64-bit values as std::int64_t, texts as const char*, byte blocks as
// (const void*, int length), and Get takes a pointer for each value it
// writes. A key the object does not know is logged and ignored: nothing is
// read from the arguments and nothing is written.
//
// References. An object comes from its factory with one reference, owned
// by the caller. Set ("AddRef") takes one more; Release gives one back and
// destroys the object when none is left.
//
// Thread-safety: each implementation says which of its properties may be
// used from several threads; Release may be called from any thread.
#pragma once

#include <cstdarg>

#include "vezeveza/gnu2win.h"

namespace kiv {

class IObject {
public:
    // TRUE when the key is known and its values were taken; FALSE for an
    // unknown key (logged, arguments untouched) or refused values.
    BOOL Set(const char* pszKey, ...);
    // TRUE when the key is known and its outputs were written; FALSE for an
    // unknown key (logged, outputs untouched) or a value that is not there.
    BOOL Get(const char* pszKey, ...);

    // The forms behind Set and Get. An implementation that does not know a
    // key passes the same va_list to its base class's form, which reads it
    // from the start: no form reads an argument of a key it does not own.
    virtual BOOL SetV(const char* pszKey, va_list args) = 0;
    virtual BOOL GetV(const char* pszKey, va_list args) = 0;

    // Gives one reference back; returns the references left (0: destroyed).
    virtual int Release() = 0;

protected:
    virtual ~IObject() = default;
};

}  // namespace kiv
