// Registers the client families layered on the engine, with their job
// classes: 5X ("CT_5X" and the TC50 jobs), 5XH ("CT_5XH" and its secure-
// channel jobs), RPC ("CT_RPC", "CT_MC" and the invoke job) and "CT_CTP".
// Called once with the engine's own classes.
#pragma once

void TARegisterClientFamilies();
