// What the user-interface wrapper of the IX data sets takes from the
// session bridge: the field caches of the trading sessions. The session
// bridge implements this interface; a wrapper built on a cache source binds
// its data set to the cache the source gives.
//
// Thread-safety: the bridge's, called on the main thread.
#pragma once

#include <string>

class CWtCache;

class IIXFieldCacheSource {
public:
    virtual ~IIXFieldCacheSource() = default;
    // The field cache of the trading session of that type, or null when
    // there is none; the data type takes no part in the lookup.
    virtual CWtCache* GetTPJYCData(int nSessionType, int nDataType) = 0;
    // The field cache of the logged-in trading session with that name, or
    // null.
    virtual CWtCache* GetTPJYCData2(const std::string& strSessionName, int nDataType) = 0;
};
