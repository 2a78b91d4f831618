// ClearCache: how the user-interface helpers clear the application core's
// answer cache through the session bridge (SessionMgrBridge::ClearCache)
// without linking the bridge itself, which links them. The bridge's
// process-wide session manager installs the routine while it holds a core.
//
// Thread-safety: any thread; the installed routine runs on the caller's.
#pragma once

// Runs the installed routine; nothing when none is installed.
void ClearCache();
// Installs the routine (null removes it).
void SetClearCacheHandler(void (*pfnHandler)());
