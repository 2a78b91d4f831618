// The dictionary the IX fuzz targets read rows with: struct 1235 of the
// fields 120 and 121, the second cache-flagged when asked.
#pragma once

#include "feature/ixdict.h"

constexpr WORD kFuzzRowsStruct = 1235;

inline void RegisterFuzzRows(CIXDict& dict, bool bCacheSecond) {
    IXFIELDINFO fields[2] = {};
    fields[0].wFieldID = 120;
    fields[1].wFieldID = 121;
    fields[1].byCache = bCacheSecond ? 1 : 0;
    dict.RegisterFieldInfos(fields, 2, FALSE);
    const WORD ids[] = {120, 121};
    dict.RegisterStruct(kFuzzRowsStruct, ids, 2, FALSE);
}
