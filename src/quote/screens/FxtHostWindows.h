// FxtHostWindows: the windows the K-line host opens, as the program makes
// them, each behind the host's small interfaces: the indicator chooser
// (EKivSelFxtZb, main-pane form) over the quote core's formula engine, the
// history time-share host (KivZstView, which the K-line host sets to its
// history mode and tells the day to show; its cursor keys come back to the
// K-line host) and the ex-rights list (EKivCqcxView). The panel window is
// the process's; the screen width is the main screen's.
//
// Thread-safety: main thread.
#pragma once

#include "charts/kline/FxtHostParts.h"
#include "quote/panels/PanelRequest.h"

class KivCore;
class PanelCore;

namespace kiv::screens {

// Over a core that outlives every window made (not owned). A core without
// a formula engine gives no chooser. send hands the history view's and the
// list's requests to the bridge (the core's bridge when empty).
kiv::charts::FxtHostFactory FxtHostWindows(PanelCore* core, kiv::panels::PanelRequestSender send = {});
// Over the program's quote core: the windows share one panel core of it.
kiv::charts::FxtHostFactory FxtHostWindows(KivCore& core);

}  // namespace kiv::screens
