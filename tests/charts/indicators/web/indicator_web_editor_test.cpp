// The chooser's formula web editor as the program installs it: the real
// editor view in the shared window, at the chooser's address, reloading
// the chooser after a save.
#include <gtest/gtest.h>

#include <cstring>

#include <QCoreApplication>

#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/indicators/KivSelFxtZbDelegate.h"
#include "charts/indicators/ZbFormulaStore.h"
#include "charts/indicators/web/IndicatorWebEditor.h"
#include "charts/support/ChartFixture.h"
#include "formula/editor/web/EKivWebGsDetailController.h"
#include "formula/indexinfo.h"
#include "ui/common/widgets/KivWindowController2.h"

namespace {

// The engine shares its graphics context with the application's; that is
// asked before the application exists.
const bool kSharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

class OneFormula : public ZbFormulaStore {
public:
    OneFormula() {
        record.nIndexNo = 0;
        std::strncpy(record.acCode, "MYMA", sizeof record.acCode);
        record.nDrawMode = 1;
    }
    int GetFormulaCount() const override {
        ++reads;
        return 1;
    }
    const tag_INDEXINFO* GetFormula(int index) const override { return index == 0 ? &record : nullptr; }
    int GetGroupFormulaCount(int group) const override { return group == 15 ? 1 : 0; }
    const tag_INDEXINFO* GetGroupFormula(int group, int index) const override {
        return group == 15 && index == 0 ? &record : nullptr;
    }
    bool DeleteFormula(const QString&) override { return false; }
    tag_INDEXINFO record{};
    mutable int reads = 0;
};

struct NoHost : KivSelFxtZbDelegate {
    void OnSelFxtZb(int) override {}
};

}  // namespace

TEST(IndicatorChooserWeb, NewFormulaOpensTheEditorPage) {
    chartstest::FakeCore core;
    core.home.write("syscfg/qscfg.ini", "[HQ]\r\nGGFXYHZB=1\r\n");
    OneFormula store;
    NoHost host;
    kiv::charts::InstallIndicatorWebEditor();
    EKivSelFxtZb chooser(QRect(0, 0, 600, 400), 1, &core, &host, true, QStringLiteral("BREED_SZSH"), nullptr, &store);
    chooser.OnClickNewGs();
    KivWindowController2* window = KivWindowController2::sharedInstance(nullptr);
    auto* editor = dynamic_cast<EKivWebGsDetailController*>(window->contentView());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor, chooser.editor());
    EXPECT_EQ(editor->m_html(), EKivSelFxtZb::FormulaEditorAddress(core.custom.skin_foldername()));
    EXPECT_EQ(editor->bridge().m_bgseditflag(), 1);
    EXPECT_EQ(editor->bridge().m_nzbindex(), -1);
    // A save sets the chooser's reload flag; going back reloads it.
    const int reads = store.reads;
    chooser.SetReloadFlag(1);
    editor->PopView();
    EXPECT_GT(store.reads, reads);
    window->CloseWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(chooser.editor(), nullptr) << "the editor goes with the window";
    EKivSelFxtZb::SetFormulaEditorOpener({});
}
