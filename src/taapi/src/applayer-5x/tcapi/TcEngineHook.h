// The TC50 job hook: the job callback the TA engine installs on its TC
// client model. Job codes 5 and 6 (a login reached step 3 or step 12; only
// delivered while the model's gate of codes 5 and 6 is on) go to the job's
// own OnLoginHook, where the 5.x family's login jobs run their step. Every
// code is answered 0, so SubmitJob (code 1) takes no job: the family's jobs
// run through the engine.
#pragma once

#include <cstdint>

class CTcCliModel;

std::intptr_t TcEngineJobHook(CTcCliModel* pModel, void* pJob, int nCode, std::uintptr_t dwUser,
                              std::intptr_t nArg1, std::intptr_t nArg2, std::intptr_t nArg3);

// The engine's model: the texts of its TCAPI section, protocol 0, client
// type 14, model flag 1, the local configuration handed over, the hook
// installed with user value 0 and the gate of codes 5 and 6 on. The caller
// owns the model.
CTcCliModel* TcCreateEngineModel(const char* pszHomePath, const char* pszWorkPath,
                                 const char* pszUorg, const char* pszUID, const char* pszLocalCfg,
                                 unsigned nLocaleCodePage);
