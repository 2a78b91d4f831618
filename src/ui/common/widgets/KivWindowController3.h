// The controller of the message centre's window (KivSharedWindowController).
#pragma once

#include "ui/common/widgets/KivSharedWindowController.h"

class KivWindowController3 final : public KivSharedWindowController {
    Q_OBJECT
public:
    static KivWindowController3* sharedInstance(KIVCoreSDKDelegate* ignored = nullptr);

private:
    using KivSharedWindowController::KivSharedWindowController;
};
