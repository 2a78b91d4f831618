// The page the main window shows, as the screen type a test expects; null
// while another page is shown.
#pragma once

#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"

namespace apptest {

template <class Screen>
Screen* Current(KivAppDelegate& delegate) {
    return dynamic_cast<Screen*>(delegate.appMainWindowController()->currentScreen());
}

}  // namespace apptest
