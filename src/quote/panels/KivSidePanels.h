// The side panels' place in the program: the view factory's classes of the
// item types "TICK" and "MMP", and the full tick window the tick list
// opens. The program calls InstallSidePanels once its quote core exists.
//
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QVariantMap>

#include "ui/config/KivItemInfo.h"

class KIVCoreSDKDelegate;
class KivMacBaseViewController;
class PanelCore;

namespace kiv::panels {

// Makes a controller for (application delegate, item, parameter).
using SidePanelCreator = std::function<std::unique_ptr<KivMacBaseViewController>(
    KIVCoreSDKDelegate*, const KivItemInfoPtr&, const std::optional<QVariantMap>&)>;

// Registers "KivTickViewController" and "KivMmpViewController" through
// registerClass (the view factory's RegisterViewClass) and has every tick
// list open an EMFullTickController. The core is not owned and outlives
// every panel.
void InstallSidePanels(PanelCore* core, const std::function<bool(const QString&, SidePanelCreator)>& registerClass);

}  // namespace kiv::panels
