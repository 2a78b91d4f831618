// ClearCache: how the screens' shared helpers (KivUtil's cache clearing,
// ui/common) clear the application core's answer cache without linking
// the session bridge, which holds the core: both link this library, and
// the bridge's process-wide session manager installs the routine while it
// holds a core (SessionMgrBridge::ClearCache runs the same routine).
//
// Thread-safety: any thread; the installed routine runs on the caller's.
#pragma once

// Runs the installed routine; nothing when none is installed.
void ClearCache();
// Installs the routine (null removes it).
void SetClearCacheHandler(void (*pfnHandler)());
