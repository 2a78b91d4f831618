// Fakes for the shell's tests: a host whose page screens record what
// reaches them, a layout with the four main pages, and a recording
// tab-bar delegate.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QStringList>
#include <QVariantMap>

#include "ScreenTreeFixture.h"
#include "app/KivMacTabBar.h"
#include "ui/common/KivMainWindowScreens.h"
#include "app/KivScreenHost.h"
#include "support/ui/TempHome.h"
#include "ui/config/FrameConfigInfo.h"

namespace shelltest {

// The single-stock composite screen: records the securities handed to it.
class SwitchGgScreen : public kivtest::FakeScreen, public KivSwitchGgReceiver {
public:
    using FakeScreen::FakeScreen;
    std::vector<QVariantMap> opened;
    void OnSwitchGg(const QVariantMap& security) override { opened.push_back(security); }
};

// A host with fakes for the composite screens; "ZXCOMBO" stays without a
// screen (its class is not registered).
class ShellHost : public KivScreenHost {
public:
    ShellHost();
    QStringList keyGuy;
    int made = 0;
    void PopKeyGuy(int, const QString&, const QString& chars) override { keyGuy.append(chars); }
};

// Pages: 行情 (HQCOMBO), 自选 (TAB/ZXG), 个股 (GGCOMBO), 资讯 (ZXCOMBO).
std::string MainPagesLayout();

// A temporary home with the four pages and a host that reads them.
class ShellPages {
public:
    explicit ShellPages(const std::string& layout = MainPagesLayout());
    ShellHost& host() { return m_host; }
    kivtest::TempHome& home() { return m_home; }

private:
    kivtest::TempHome m_home;
    std::unique_ptr<FrameConfigInfo> m_layout;
    ShellHost m_host;
};

class RecordingTabDelegate : public KivMacTabBarDelegate {
public:
    std::vector<std::pair<std::string, std::uint64_t>> calls;
    void OnTabChanged(KivMacTabBar*, std::uint64_t index) override { calls.emplace_back("changed", index); }
    void OnTabTouchSelectTabAtIndex(KivMacTabBar*, std::uint64_t index) override { calls.emplace_back("again", index); }
};

}  // namespace shelltest
