/*
 * Fills a host's view factory with recording screens and sets up a temporary home whose layout
 * file names the four main pages. The factory closures count what they make in the host's own
 * counter and hold the host's address, so they are good only while that host lives. ShellPages
 * ties the two together: the layout is written first, then the configuration object is made and
 * lent to the host.
 */
#include "ShellFixture.h"

namespace shelltest {

ShellHost::ShellHost() {
    KivViewFactory& factory = viewFactory();
    factory.RegisterViewClass("KivGgComboController", [this](KIVCoreSDKDelegate* d, const KivItemInfoPtr& item,
                                                             const std::optional<QVariantMap>& param) {
        ++made;
        return std::unique_ptr<KivMacBaseViewController>(
            std::make_unique<SwitchGgScreen>("KivGgComboController", d, item, param));
    });
    for (const char* name : {"KivHqComboController", "KivZxgComboController", "KivJyComboController"}) {
        // The closure copies the pointer, not the loop variable's address; the literal it points
        // to lasts for the whole program.
        factory.RegisterViewClass(name, [this, name](KIVCoreSDKDelegate* d, const KivItemInfoPtr& item,
                                                     const std::optional<QVariantMap>& param) {
            ++made;
            return std::unique_ptr<KivMacBaseViewController>(
                std::make_unique<kivtest::FakeScreen>(name, d, item, param));
        });
    }
    factory.RegisterViewClass("KivTabViewController", [this](KIVCoreSDKDelegate* d, const KivItemInfoPtr& item,
                                                             const std::optional<QVariantMap>& param) {
        ++made;
        return std::unique_ptr<KivMacBaseViewController>(
            std::make_unique<kivtest::FakeScreen>("KivTabViewController", d, item, param));
    });
    KivMacCore::KivMacCore_Init(*this);
}

std::string MainPagesLayout() {
    return kivtest::layoutWith(R"(
<Item ID="HQCOMBO" Template="Custom" Title="行情" Image="tab_hq"/>
<Item ID="TAB" Template="Custom" Title="自选" subTitle="ZXG" Image="tab_zx"/>
<Item ID="GGCOMBO" Template="Custom" Title="个股" Image="tab_gg"/>
<Item ID="ZXCOMBO" Template="Custom" Title="资讯"/>
)");
}

ShellPages::ShellPages(const std::string& layout) {
    m_home.write("syscfg/UIConfig.xml", layout);
    m_layout = std::make_unique<FrameConfigInfo>();
    m_host.setFci(m_layout.get());
    // This log is shared between tests, so entries of an earlier one are dropped here.
    kivtest::screenLog().clear();
}

}  // namespace shelltest
