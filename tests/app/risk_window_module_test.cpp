// The trading login's risk-assessment window, as the web pages register it
// at start: each delegate registers a window of its own, which takes its
// session bridge when the page calls (the bridge comes after the modules),
// and nothing of a delegate outlives it.
#include <gtest/gtest.h>

#include "app/KivAppDelegate.h"
#include "app/KivWebModule.h"
#include "trade/core/KivLoginSDXWindowRegistry.h"

namespace {

TEST(AppRiskWindow, EachDelegateRegistersAWindowForItsOwnLife) {
    ASSERT_EQ(RegisteredLoginSDXWindow(), nullptr);
    {
        KivAppDelegate first;
        KivWebModule::KivWebModule_Init(first);
        EXPECT_NE(RegisteredLoginSDXWindow(), nullptr);
    }
    EXPECT_EQ(RegisteredLoginSDXWindow(), nullptr) << "the window of a delegate that is gone";
    KivAppDelegate second;
    KivWebModule::KivWebModule_Init(second);
    EXPECT_NE(RegisteredLoginSDXWindow(), nullptr);
}

}  // namespace
