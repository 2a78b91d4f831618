#include "taapi/iobject.h"

namespace kiv {

BOOL IObject::Set(const char* pszKey, ...) {
    va_list args;
    va_start(args, pszKey);
    const BOOL bResult = SetV(pszKey, args);
    va_end(args);
    return bResult;
}

BOOL IObject::Get(const char* pszKey, ...) {
    va_list args;
    va_start(args, pszKey);
    const BOOL bResult = GetV(pszKey, args);
    va_end(args);
    return bResult;
}

}  // namespace kiv
