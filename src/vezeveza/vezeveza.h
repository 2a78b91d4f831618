// The base runtime library's free functions, in one include.
#pragma once

#include "vezeveza/check.h"
#include "vezeveza/datetime.h"
#include "vezeveza/encoding.h"
#include "vezeveza/gnu2win.h"
#include "vezeveza/memory.h"
#include "vezeveza/netaddr.h"
#include "vezeveza/number.h"
#include "vezeveza/optrec.h"
#include "vezeveza/profile.h"
#include "vezeveza/sysutil.h"
#include "vezeveza/textedit.h"
#include "vezeveza/textsplit.h"
