// The TC client model the engine builds for the 5X client family, and the
// job hook the model calls at the login steps that a TC50 login job may
// stop or start at.
#pragma once

#include <cstdint>
#include <memory>

#include "taapi/src/taconfig.h"

class CTcCliModel;

// The model of the TCAPI section: none when Enable is 0; else one on the
// section's folders, firm and user ids, protocol 0, client type 14 and
// model flag 1, with the TC50 job hook installed and the gate of job codes 5
// and 6 open. The model is never started.
std::unique_ptr<CTcCliModel> TA5XCreateCliModel(const CTATcApiConfig& config);

// The TC50 job hook: for job codes 5 and 6 (login steps 3 and 12) of a
// TC50 login job whose step range ends there, ends that job's stage; 0
// for every code.
std::intptr_t TA5XJobHook(CTcCliModel* pModel, void* pJob, int nCode, std::uintptr_t dwUser,
                          std::intptr_t nArg1, std::intptr_t nArg2, std::intptr_t nArg3);
