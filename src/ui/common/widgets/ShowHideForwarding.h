// A screen's appear and disappear hooks driven by the shows and hides of its
// view that the program makes.
//
// Thread-safety: main thread only.
#pragma once

class KivMacBaseViewController;
class QEvent;
class QObject;

namespace kiv::screens {

// Calls the screen's viewDidAppear and viewDidDisappear for the shows and
// hides of its view that the program makes (not the window system's): a
// container shows a screen's view when it places it and hides it, or takes
// it out, when another screen takes its place. A screen calls it from its
// event filter on its own view.
void ForwardShowHide(KivMacBaseViewController& screen, QObject* watched, QEvent* event);

}  // namespace kiv::screens
