// CCfgOther: a file read and written only whole (CfgType_Other, and any type
// above 3), such as a watch-list file opened by its owner.
//
// Every keyed operation is refused: it reports the failed check
// "m_CFGType!=CfgType_Other" to the framework log and answers without
// touching anything: 0 for counts, indexes and numbers (defaults are not
// returned), a shared empty text for GetString and GetStringDef (the caller's
// buffer is left as it was), nothing for the setters. The whole-file
// operations are those of CCfgINI.
//
// Thread-safety: as CCfgINI; the refused operations touch nothing.
#pragma once

#include "SessionManager/appcore/CfgINI.h"

class CCfgOther : public CCfgINI {
public:
    CCfgOther(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack);

    CFG_KEYED_OPERATIONS_OVERRIDE

private:
    void Refuse();
};
