// The K-line module: the factory builds the K-line item page for "FXT"
// items and by its class name, and the chooser's formula web editor is
// installed.
#include <gtest/gtest.h>

#include "app/KivFxtModule.h"
#include "app/KivScreenHost.h"
#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/kline/KivFxtViewController.h"
#include "quote/screens/FxtHostView.h"

namespace {

// A screen host with nothing registered.
class BareHost : public KivScreenHost {
public:
    void PopKeyGuy(int, const QString&, const QString&) override {}
};

// The module installs process-wide hooks; each test starts and ends without them.
class FxtModule : public testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        kiv::screens::SetFxtHostFactory({});
        EKivSelFxtZb::SetFormulaEditorOpener({});
    }
};

TEST_F(FxtModule, FactoryBuildsTheKlinePage) {
    BareHost host;
    auto item = std::make_shared<KivItemInfo>();
    item->setType(QStringLiteral("FXT"));
    EXPECT_EQ(host.CreateViewController(item, {}), nullptr) << "not before the module is in";
    KivFxtModule_Init(host);
    EXPECT_TRUE(EKivSelFxtZb::HasFormulaEditorOpener());
    EXPECT_TRUE(host.viewFactory().IsViewClassRegistered(QStringLiteral("KivFxtViewController")));
    const auto page = host.CreateViewController(item, {});
    ASSERT_NE(page, nullptr);
    auto* fxt = dynamic_cast<KivFxtViewController*>(page.get());
    ASSERT_NE(fxt, nullptr);
    EXPECT_EQ(fxt->iteminfo(), item);
    EXPECT_EQ(fxt->m_sdkdelegate(), &host);
    const auto byName = host.viewFactory().CreateViewControllerOfClass(QStringLiteral("KivFxtViewController"), &host,
                                                                       item, std::nullopt);
    EXPECT_NE(dynamic_cast<KivFxtViewController*>(byName.get()), nullptr);
}

}  // namespace
