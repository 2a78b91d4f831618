#include "taapi/src/applayer-5x/ta5xclient.h"
#include "taapi/src/applayer-5x/ta5xjob.h"
#include "taapi/src/applayer-5x/taclientfamilies.h"
#include "taapi/src/applayer-5xh/ta5xhjobs.h"
#include "taapi/src/applayer-rpc/tarpc.h"
#include "taapi/src/tajobfactory.h"

namespace {

template <CTAJob_TC50::Kind kKind, BOOL kDodad>
CTAJob* MakeTC50(const char* pszClassName) {
    return new CTAJob_TC50(pszClassName, kKind, kDodad);
}

struct TC50Class {
    const char* pszName;
    TAJOBCREATOR lpCreator;
};

const TC50Class kTC50Classes[] = {
    {"CTAJob_TC50", &MakeTC50<CTAJob_TC50::kFuncCall, FALSE>},
    {"CTAJob_TC50_FuncCall", &MakeTC50<CTAJob_TC50::kFuncCall, FALSE>},
    {"CTAJob_TC50_DODAD", &MakeTC50<CTAJob_TC50::kFuncCall, TRUE>},
    {"CTAJob_TC50_Login", &MakeTC50<CTAJob_TC50::kLogin, FALSE>},
    {"CTAJob_TC50_Login_DODAD", &MakeTC50<CTAJob_TC50::kLogin, TRUE>},
    {"CTAJob_TC50_RawCall", &MakeTC50<CTAJob_TC50::kRawCall, FALSE>},
    {"CTAJob_TC50_SimpCall", &MakeTC50<CTAJob_TC50::kSimpleCall, FALSE>},
    {"CTAJob_TC50_SimpCall_DODAD", &MakeTC50<CTAJob_TC50::kSimpleCall, TRUE>},
    {"CTAJob_TC50_MultiPageCall", &MakeTC50<CTAJob_TC50::kMultiPageCall, FALSE>},
    {"CTAJob_TC50_MultiPageCall_DODAD", &MakeTC50<CTAJob_TC50::kMultiPageCall, TRUE>},
};

CTAClient* Make5XClient(CTAEngine* pEngine, const char* pszClassName, int nClusterID) {
    return new CTAClient5X(pEngine, pszClassName, TA_FAMILY_14, nClusterID);
}

// The futures trading family has no protocol of its own here: its sessions
// open and close plain links.
CTAClient* MakeCTPClient(CTAEngine* pEngine, const char* pszClassName, int nClusterID) {
    return new CTAClient(pEngine, pszClassName, TA_FAMILY_11, nClusterID);
}

}  // namespace

void TARegisterClientFamilies() {
    for (const TC50Class& jobClass : kTC50Classes) {
        CTAJobFactory::Register(jobClass.pszName, jobClass.lpCreator);
    }
    CTAClientFactory::Register("CT_5X", &Make5XClient);
    CTAClientFactory::Register("CT_CTP", &MakeCTPClient);
    TARegister5XHClasses();
    TARegisterRPCClasses();
}
