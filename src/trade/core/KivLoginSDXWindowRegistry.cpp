#include "trade/core/KivLoginSDXWindowRegistry.h"

namespace {

KivLoginSDXWindowDoor*& Registered() {
    static KivLoginSDXWindowDoor* window = nullptr;
    return window;
}

}  // namespace

void RegisterLoginSDXWindow(KivLoginSDXWindowDoor* window) { Registered() = window; }

KivLoginSDXWindowDoor* RegisteredLoginSDXWindow() { return Registered(); }
