// The risk-assessment window the trading login opens when the firm asks
// for the assessment: the web pages register it when the program starts,
// and a login without a window of its own takes the registered one.
//
// Thread-safety: main thread.
#pragma once

class KivLoginSDXWindowDoor;

// The window (not owned; it must outlive every login); nullptr removes it.
void RegisterLoginSDXWindow(KivLoginSDXWindowDoor* window);
KivLoginSDXWindowDoor* RegisteredLoginSDXWindow();
