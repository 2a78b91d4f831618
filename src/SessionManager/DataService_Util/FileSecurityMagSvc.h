// CFileSecurityMagSvc: the data service "FileSecurityMagSvc", through which
// the session bridge reads resource files the program keeps in protected
// form (listed security folders and zip packages under the home folder,
// some Blowfish-enciphered) with one CFileSecurityMag.
//
// Set up at creation from section "Public" of the system configuration:
// "FileSecurityList" and "ZipPackageList" (comma-separated, at most 511
// characters each) and "PkgSignPubKeyName" (a file relative to the home
// folder whose whole content is the key text; a missing file gives the empty
// text, and with it the reader's default key). Without a system
// configuration the lists stay empty, so every file is unknown.
//
// Options: GetOpt "GetFile" (const char* name, char* buffer, int size) ->
// the length of the file's content (the content is copied only when the
// buffer is large enough), -1 when there is no such file; a name that does
// not begin with "/" is relative to the home folder. Other GetOpt keys -> 0,
// nothing filled; SetOpt keys go to the base. Run does nothing -> 0.
//
// Thread-safety: "GetFile" on the caller's thread; the reader locks itself.
#pragma once

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/resource/FileSecurityMag.h"

class CFileSecurityMagSvc : public CRunDataService {
public:
    CFileSecurityMagSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);

    int GetOptV(const char* pszKey, va_list args) override;
    int SetOptV(const char* pszKey, va_list args) override;
    int Run(std::uint64_t dwData, const char* pszParam, int nLength) override;
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();

private:
    CFileSecurityMag m_reader;
};
