// Presses "独立行情" of the login window once the start-up shows it, so
// that a launch goes on to the main window by the quotes-only road.
#pragma once

class KivAppDelegate;

namespace marketrig {

void PressQuotesOnlyWhenShown(KivAppDelegate& delegate);

}  // namespace marketrig
