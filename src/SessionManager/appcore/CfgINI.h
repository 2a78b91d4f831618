// CCfgINI: an INI configuration file (CfgType_INI), such as
// "syscfg/qscfg.ini", read and written through the base layer's profile
// functions (vezeveza/profile.h) with the object's path as the file name.
//
// The section path is the INI section name as it stands ("/" is an ordinary
// character), the key the INI key. Row index, flush and reload arguments are
// not used: every write is on disk when it returns, whatever the
// no-write-back flag says. Deleting and counting are not supported (logged at
// NOTICE, nothing changes, 0), nor are ReloadCfg and FlushCfg (logged, 1).
//
// Whole-file operations: GetCfgData copies the file's bytes (deciphered for
// ".dax"; a missing file reads as zero bytes) and returns 1; GetCfgText is the
// file's text up to its first zero byte, not deciphered; SetCfgText replaces
// the file by the text (enciphered for ".dax") and returns 1, or -1702 when
// the file could not be written.
//
// Thread-safety: the keyed reads and writes and SetCfgText hold the object's
// recursive lock; the profile functions serialise file access themselves.
#pragma once

#include "SessionManager/LocalCfg.h"

class CCfgINI : public CLocalCfgBase {
public:
    CCfgINI(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack);

    CFG_KEYED_OPERATIONS_OVERRIDE
    CFG_WHOLE_FILE_OPERATIONS_OVERRIDE
};
