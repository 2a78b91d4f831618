// The login window's services over the recording doors of the login's
// test bench: no code row unless a test asks for one.
#pragma once

#include "trade/core/LoginFixture.h"
#include "trade/core/widgets/KivTradeLoginControllerV2.h"
#include "ui/config/CustomSetting.h"

namespace tradetest {

inline KivTradeLoginControllerV2::Services LoginServices(RecordingLoginApp& app, ScriptedLoginBridge& bridge,
                                                         KivJyCoreV2& core, CustomSetting& custom) {
    KivTradeLoginControllerV2::Services services;
    services.app = &app;
    services.bridge = &bridge;
    services.core = &core;
    services.custom = &custom;
    services.codeWanted = [] { return 0; };
    return services;
}

}  // namespace tradetest
