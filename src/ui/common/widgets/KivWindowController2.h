// The controller of the formula editors' dialogs: a window that can be open
// beside the other shared controllers' (KivSharedWindowController).
#pragma once

#include "ui/common/widgets/KivSharedWindowController.h"

class KivWindowController2 final : public KivSharedWindowController {
    Q_OBJECT
public:
    static KivWindowController2* sharedInstance(KIVCoreSDKDelegate* ignored = nullptr);

private:
    using KivSharedWindowController::KivSharedWindowController;
};
