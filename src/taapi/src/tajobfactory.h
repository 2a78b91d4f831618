// The registries of job classes and client classes, by name. The engine's
// own classes are registered on first use; families built on the engine add
// theirs with Register before they create them. Names are compared exactly.
// Thread-safe.
#pragma once

#include "vezeveza/gnu2win.h"

class CTAJob;
class CTAClient;
class CTAEngine;

// Makes a job of the class (the name it was registered under); null when it
// cannot.
using TAJOBCREATOR = CTAJob* (*)(const char* pszClassName);
// Makes a client of the class for the engine and cluster; null when it
// cannot.
using TACLIENTCREATOR = CTAClient* (*)(CTAEngine* pEngine, const char* pszClassName,
                                       int nClusterID);

class CTAJobFactory {
public:
    // Registers (or replaces) a class; false for a null name or creator.
    static BOOL Register(const char* pszClassName, TAJOBCREATOR lpCreator);
    // A new job with one reference; null, with *pbKnown (may be null) telling
    // whether the class is registered at all.
    static CTAJob* Create(const char* pszClassName, BOOL* pbKnown);
};

class CTAClientFactory {
public:
    static BOOL Register(const char* pszClassName, TACLIENTCREATOR lpCreator);
    // A new client with one reference, or null for an unknown class.
    static CTAClient* Create(CTAEngine* pEngine, const char* pszClassName, int nClusterID);
};
