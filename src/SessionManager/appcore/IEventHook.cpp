#include "SessionManager/appcore/IEventHook.h"

#include "vezeveza/check.h"

namespace kiv::mobile {

CEventHookBase::CEventHookBase(const char* pszHookName, IAppCore* pOwner) : m_pOwner(pOwner) {
    SetHookName(pszHookName);
}

void CEventHookBase::SetHookName(const char* pszHookName) {
    clibSnprintf(m_szHookName, sizeof m_szHookName, "%s", pszHookName ? pszHookName : "");
}

}  // namespace kiv::mobile
