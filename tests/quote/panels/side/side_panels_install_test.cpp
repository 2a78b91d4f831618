// The side panels in the program: the classes of "TICK" and "MMP", and the
// full tick window a tick list opens.
#include <gtest/gtest.h>

#include <map>

#include "panel_fixture.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/EMFullTickController.h"
#include "quote/panels/KivMmpViewController.h"
#include "quote/panels/KivSidePanels.h"
#include "quote/panels/KivTickViewController.h"

using namespace paneltest;

namespace {

// Installs the panels into a map in place of the program's class table, makes both through their
// creators, then follows a tick list to its full tick window.
TEST(QuotePanelTickListInstall, ClassesAndTheFullTickWindow) {
    FakePanelCore core;
    std::map<QString, kiv::panels::SidePanelCreator> classes;
    // emplace reports false for a name already taken, which tells the installer that the class was
    // not added.
    kiv::panels::InstallSidePanels(&core, [&](const QString& name, kiv::panels::SidePanelCreator c) {
        return classes.emplace(name, std::move(c)).second;
    });
    // The factory is static and would stay set for later tests. The guard clears it even when an
    // ASSERT leaves early, and before core is destroyed, since core was declared first.
    struct Reset {
        ~Reset() { DataFulltickComponent::SetFullTickFactory({}); }
    } reset;
    ASSERT_EQ(classes.size(), 2u);
    auto tick = classes.at("KivTickViewController")(nullptr, nullptr, std::nullopt);
    auto* list = dynamic_cast<KivTickViewController*>(tick.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kivcore(), &core);
    EXPECT_NE(
        dynamic_cast<KivMmpViewController*>(classes.at("KivMmpViewController")(nullptr, nullptr, std::nullopt).get()),
        nullptr);
    // core has no bridge here, so the sender is replaced before InitWithGGInfos asks for ticks.
    list->setRequestSender([](const kiv::panels::PanelRequest&) { return true; });
    list->InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}});
    auto* window = dynamic_cast<EMFullTickController*>(list->component()->fullTickWindow());
    ASSERT_NE(window, nullptr) << "the tick list's component makes the full tick window";
    EXPECT_EQ(window->m_zqdm(), QStringLiteral("600000"));
    EXPECT_EQ(window->core(), &core);
}

}  // namespace
