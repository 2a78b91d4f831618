// Numbered string resources, language ids and code-page conversion.
//
// A CMLangMngr reads texts by numeric id from a string file in INI form:
// section = the manager's module name, key = the id in decimal, value = the
// text. The file is the one set with SetResourceFile or, by default, the
// executable's path with ".res" appended. Each id is read from the file
// once: its text is kept in the manager's arena of fixed size and the cache
// maps the id to it, so a returned text stays at its address for the
// manager's life. Once the arena is full, ids not read yet give the empty
// text.
//
// One manager is the process default; the MLang functions work on the
// manager they are given or, given none, on the default.
//
// Thread-safety: a manager's cache and arena are guarded by its own lock,
// so texts may be read from any thread. Initialising, replacing the default
// and destroying a manager belong to start-up and shutdown: no other thread
// may use the manager meanwhile. Emptying the cache (SetResourceModule,
// SetResourceFile, being replaced as default) reuses the arena from its
// start, so texts handed out earlier stay addressable but may change.
#pragma once

#include <memory>
#include <vector>

#include "vezeveza/collection/coll_array.h"
#include "vezeveza/collection/coll_map.h"
#include "vezeveza/gnu2win.h"

class CMLangMngr {
public:
    // Uninitialised: module name "noname", no cache, no arena. Texts can be
    // read only after Initialize.
    CMLangMngr();
    // Frees the cache and every arena.
    virtual ~CMLangMngr();

    CMLangMngr(const CMLangMngr&) = delete;
    CMLangMngr& operator=(const CMLangMngr&) = delete;

    // Module and current module = hModule, module name = the name cut to
    // 259 characters (empty for null), no string file; a new empty cache and
    // a zeroed arena of max(nArenaSize, 2,048) bytes of which nArenaSize are
    // used. An arena of an earlier initialisation is kept until destruction,
    // so texts handed out from it stay readable.
    void Initialize(HMODULE hModule, const char* pszModuleName, int nArenaSize);
    // The current module becomes hModule (null: the one of Initialize); the
    // cache is emptied and the arena reused from its start.
    void SetResourceModule(HMODULE hModule);
    // The string file becomes the path (cut to 259 characters; null or ""
    // means the default path); the cache is emptied and the arena reused.
    void SetResourceFile(const char* pszPath);
    HMODULE GetResourceModule() const;
    // The text of the id taken as unsigned 16-bit; the empty text when the
    // file, section or key is missing (remembered like any text) or when the
    // arena is full (not remembered). The text belongs to the manager.
    const char* LoadString(UINT nID);
    // Reads the text straight into the buffer (at most nSize - 1 characters
    // and a terminator; empty when missing) without caching it. Returns the
    // buffer.
    char* LoadStringTo(UINT nID, char* pszBuffer, int nSize);

private:
    using CCache = TMap<WORD, void*>;

    // Empties the cache and zeroes the arena; the lock is held.
    void ResetCacheLocked();
    // The string file, or the executable's path with ".res".
    void GetStringFilePath(char* pszPath, int nSize) const;

    HMODULE m_hResModule = nullptr;
    char m_szModuleName[MAX_PATH];
    HMODULE m_hCurResModule = nullptr;
    char m_szStringFile[MAX_PATH] = {};
    // A library the manager would release when the module changes; nothing
    // on this platform loads one.
    HMODULE m_hLoadedLib = nullptr;
    std::unique_ptr<CCache> m_pCache;
    char* m_pArena = nullptr;
    int m_nCapacity = 0;
    int m_nUsed = 0;
    // Arenas of earlier initialisations.
    std::vector<char*> m_retiredArenas;
    mutable CRITICAL_SECTION m_lock;
};

// Clears the current default (string file, cache, arena), initialises the
// manager (when not null) with module, name ("noname" for null or "") and
// arena size, and makes it the default (null clears the default).
void MLangSetDefault(CMLangMngr* pManager, HMODULE hModule, const char* pszModuleName,
                     int nArenaSize);
// The same clearing of the old manager and initialising of the new one,
// without touching the default. Either may be null.
void MLangReplace(CMLangMngr* pOld, CMLangMngr* pNew, HMODULE hModule, const char* pszModuleName,
                  int nArenaSize);
// These work on the manager, or the default when it is null; without
// either the setters do nothing, GetResourceModule gives null, LoadString
// the empty text and LoadStringTo the cleared buffer.
void MLangSetResourceModule(CMLangMngr* pManager, HMODULE hModule);
void MLangSetResourceFile(CMLangMngr* pManager, const char* pszPath);
HMODULE MLangGetResourceModule(CMLangMngr* pManager);
const char* MLangLoadString(CMLangMngr* pManager, UINT nID);
char* MLangLoadStringTo(CMLangMngr* pManager, UINT nID, char* pszBuffer, int nSize);

// Language ids are 16-bit Windows language ids; the primary language is
// the low 10 bits (9 English, 4 Chinese).

// "chs" (2052), "cht" (1028), "enu" (1033), cut to nSize - 1 characters;
// any other id in decimal. Nothing is written for a null buffer or
// nSize <= 0. Returns the buffer.
char* MLangGetLanguageCode(WORD wLanguage, char* pszBuffer, int nSize);
// 1252 for English, 936 for 2052, 950 for other Chinese ids, else 936.
UINT MLangCodePageOfLanguage(WORD wLanguage);
// 1033 for English, 2052 for 2052, 1028 for other Chinese ids, else 2052.
WORD MLangNormalizeLanguage(WORD wLanguage);

// Text languages of MLangConvertText.
enum {
    MLANG_SIMPLIFIED = 0,
    MLANG_TRADITIONAL = 1,
    MLANG_BY_CODEPAGE = 2,
    MLANG_NEUTRAL = 3,
};

// Converts nLength bytes of text from one language and code page to
// another. Code pages 0, 1252 and 54936 count as 936 (GBK); 950 implies
// traditional Chinese; 1200 and 1201 are UTF-16 little- and big-endian,
// 65001 UTF-8. Same language and code page: true, and neither the flag nor
// the output is touched. Otherwise *pbChanged (when given) becomes 1 and the
// output receives the converted text. False when no conversion between the
// two exists or when a step cannot convert a text that is not empty (an
// unsupported code page, no simplified/traditional mapping); the output then
// holds a partial result.
bool MLangConvertText(int nLanguageFrom, UINT nCodePageFrom, int nLanguageTo, UINT nCodePageTo,
                      const char* pszText, int nLength, BYTE* pbChanged, TArray<BYTE>* pOutput);
