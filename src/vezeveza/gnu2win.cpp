#include "vezeveza/gnu2win.h"

void OutputDebugString(const char*) {}
