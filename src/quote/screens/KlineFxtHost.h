// KlineFxtHost: the K-line host the time-share pages hold, as the program
// makes it: a KivFxtView over the program's quote core, with the chooser,
// history time-share and ex-rights windows that FxtHostWindows makes. The
// host owns its view: dropping the host deletes the view before the core
// adapter it reads goes.
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include "quote/screens/FxtHostView.h"

class KivCore;

namespace kiv::screens {

// Hosts over the quote core findCore answers when each host is made (none:
// a chart with no data and no windows).
FxtHostFactory KlineFxtHostFactory(std::function<KivCore*()> findCore);

}  // namespace kiv::screens
