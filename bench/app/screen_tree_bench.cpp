// Every page of the shipped layout (home/syscfg/UIConfig.xml) built for
// the first time through the view factory, with its containers and a
// light leaf screen for every screen class the layout names, each view
// loaded and laid out at the main window's size. The floor makes the same
// number of plain widgets under one parent, the least any screen tree of
// that size costs.
#include <benchmark/benchmark.h>

#include <QWidget>

#include "app/KivMacCore.h"
#include "app/KivScreenHost.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/Paths.h"

namespace {

class BenchHost : public KivScreenHost {
public:
    BenchHost() {
        const char* const leaves[] = {
            "KivWebViewController",     "KivGGViewController",       "KivMGViewController",
            "KivZXGViewController",     "KivFxtViewController",      "KivFxtZhViewController",
            "KivZstViewController",     "KivFxZstViewController",    "KivTickViewController",
            "KivMmpViewController",     "KivBaseInfoViewController", "KivStockConnectViewController",
            "KivObserveViewController", "KivZxgComboController",     "KivGgComboController",
            "KivHqComboController",     "KivZxComboController",      "KivJyComboController",
            "KivGgInfoComboController"};
        for (const char* name : leaves)
            viewFactory().RegisterViewClass(name, KivViewFactory::creatorOf<KivMacBaseViewController>());
        KivMacCore::KivMacCore_Init(*this);
    }
    void PopKeyGuy(int, const QString&, const QString&) override {}
};

struct Pages {
    Pages() {
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, QStringLiteral(KIV_SOURCE_DIR));
        layout = std::make_unique<FrameConfigInfo>();
        host.setFci(layout.get());
    }
    std::unique_ptr<FrameConfigInfo> layout;
    BenchHost host;
};

Pages& pages() {
    static Pages shared;
    return shared;
}

// Builds every page; answers the number of widgets made.
int buildEveryPage(Pages& p) {
    int widgets = 0;
    std::vector<std::unique_ptr<KivMacBaseViewController>> built;
    for (const KivItemInfoPtr& item : p.layout->frameItems()) {
        auto page = p.host.CreateViewController(item, std::nullopt);
        if (!page) continue;
        QWidget* view = page->view();
        view->resize(1024, 640);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        widgets += 1 + static_cast<int>(view->findChildren<QWidget*>().size());
        built.push_back(std::move(page));
    }
    return widgets;
}

void BM_FirstBuildOfEveryPage(benchmark::State& state) {
    Pages& p = pages();
    int widgets = 0;
    for (auto _ : state) widgets = buildEveryPage(p);
    state.counters["pages"] = static_cast<double>(p.layout->frameItems().size());
    state.counters["widgets"] = widgets;
}
BENCHMARK(BM_FirstBuildOfEveryPage)->Unit(benchmark::kMicrosecond);

void BM_PlainWidgetsFloor(benchmark::State& state) {
    const int widgets = buildEveryPage(pages());
    for (auto _ : state) {
        auto root = std::make_unique<QWidget>();
        for (int i = 1; i < widgets; ++i) new QWidget(root.get());
        root->resize(1024, 640);
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->show();
    }
    state.counters["widgets"] = widgets;
}
BENCHMARK(BM_PlainWidgetsFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
