// The engine's own job classes and client class, registered by name on the
// factories' first use.
#include "taapi/src/applayer-5x/taclientfamilies.h"
#include "taapi/src/applayer/tajobcall.h"
#include "taapi/src/applayer/tajoblink.h"
#include "taapi/src/applayer/tajoblocal.h"
#include "taapi/src/applayer/tajobpush.h"
#include "taapi/src/applayer/tajobtfs.h"
#include "taapi/src/applayer/tajobopen.h"
#include "taapi/src/taclient.h"
#include "taapi/src/tajobfactory.h"
#include "taapi/src/tapacket.h"

namespace {

template <class T>
CTAJob* Make(const char* pszClassName) {
    return new T(pszClassName);
}

CTAClient* MakeInetClient(CTAEngine* pEngine, const char* pszClassName, int nClusterID) {
    return new CTAClientInet(pEngine, pszClassName, TA_FAMILY_11, nClusterID);
}

struct JobClass {
    const char* pszName;
    TAJOBCREATOR lpCreator;
};

const JobClass kJobClasses[] = {
    {"CTAJob_Null", &Make<CTAJob_Null>},
    {"CTAJob_Closed", &Make<CTAJob_Null>},
    {"CTAJob_Time", &Make<CTAJob_Time>},
    {"CTAJob_Open", &Make<CTAJob_Open>},
    {"CTAJob_OpenEx", &Make<CTAJob_OpenEx>},
    {"CTAJob_Close", &Make<CTAJob_Close>},
    {"CTAJob_CloseEx", &Make<CTAJob_CloseEx>},
    {"CTAJob_InetTouch", &Make<CTAJob_InetTouch>},
    {"CTAJob_InetTQL", &Make<CTAJob_InetTQL>},
    {"CTAJob_Redirect", &Make<CTAJob_Redirect>},
    {"CTAJob_RAW", &Make<CTAJob_RAW>},
    {"CTAJob_Version", &Make<CTAJob_Version>},
    {"CTAJob_TFSUpLoadEx", &Make<CTAJob_TFSUpLoadEx>},
    {"CTAJob_TFSDownLoadEx", &Make<CTAJob_TFSDownLoadEx>},
    {"CTAJob_PushingX7ByRoute", &Make<CTAJob_PushingX7>},
    {"CTAJob_PushingX7ByRoam", &Make<CTAJob_PushingX7>},
    {"CTAJob_PushingX7ByChain", &Make<CTAJob_PushingX7>},
};

}  // namespace

void TARegisterBuiltInClasses() {
    for (const JobClass& jobClass : kJobClasses) {
        CTAJobFactory::Register(jobClass.pszName, jobClass.lpCreator);
    }
    CTAClientFactory::Register("CT_INET", &MakeInetClient);
    TARegisterClientFamilies();
}
