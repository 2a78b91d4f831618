#include "taapi/src/tajobfactory.h"

#include <map>
#include <mutex>
#include <string>

#include "taapi/src/taclient.h"
#include "taapi/src/tajob.h"

// The engine's own classes (applayer/taclasses.cpp).
void TARegisterBuiltInClasses();

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, TAJOBCREATOR> jobs;
    std::map<std::string, TACLIENTCREATOR> clients;
};

// Never destroyed: creators may be looked up while the process exits.
Registry& TheRegistry() {
    static Registry* pRegistry = new Registry;
    return *pRegistry;
}

void EnsureBuiltIns() {
    static std::once_flag once;
    std::call_once(once, [] { TARegisterBuiltInClasses(); });
}

}  // namespace

BOOL CTAJobFactory::Register(const char* pszClassName, TAJOBCREATOR lpCreator) {
    if (!pszClassName || !lpCreator) return FALSE;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.jobs[pszClassName] = lpCreator;
    return TRUE;
}

CTAJob* CTAJobFactory::Create(const char* pszClassName, BOOL* pbKnown) {
    if (pbKnown) *pbKnown = FALSE;
    if (!pszClassName) return nullptr;
    EnsureBuiltIns();
    Registry& registry = TheRegistry();
    TAJOBCREATOR lpCreator = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.lock);
        const auto it = registry.jobs.find(pszClassName);
        if (it == registry.jobs.end()) return nullptr;
        lpCreator = it->second;
    }
    if (pbKnown) *pbKnown = TRUE;
    return lpCreator(pszClassName);
}

BOOL CTAClientFactory::Register(const char* pszClassName, TACLIENTCREATOR lpCreator) {
    if (!pszClassName || !lpCreator) return FALSE;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.clients[pszClassName] = lpCreator;
    return TRUE;
}

CTAClient* CTAClientFactory::Create(CTAEngine* pEngine, const char* pszClassName, int nClusterID) {
    if (!pszClassName) return nullptr;
    EnsureBuiltIns();
    Registry& registry = TheRegistry();
    TACLIENTCREATOR lpCreator = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.lock);
        const auto it = registry.clients.find(pszClassName);
        if (it == registry.clients.end()) return nullptr;
        lpCreator = it->second;
    }
    return lpCreator(pEngine, pszClassName, nClusterID);
}
