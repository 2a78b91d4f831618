// KivDgtlController: the multi-security panel ("DGTLCOMBO"): a grid of
// time-share host controllers with their title bars, 3 rows of 4 or, on a
// main view whose third is below 200 points, 2 rows of 3 (fixed when the
// view loads). The cells show the securities the watch-list groups give
// (GatherDgtlSecurities), gathered anew when the panel is built and each
// time it is shown; a cell beyond the securities keeps what it showed and
// its title bar is left alone. Shown, the cells refresh on their timers;
// hidden, they stop.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <vector>

#include <QVariantList>
#include <QVariantMap>

#include "quote/screens/CompositeLayouts.h"
#include "quote/screens/DgtlGathering.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class CustomSetting;
class PanelCore;

namespace kiv::screens {

class KivDgtlController : public KivMacBaseViewController {
    Q_OBJECT
public:
    // The core (not owned) gives the user settings; sources answer the
    // watch-list and the names (the delegate's session bridge and the name
    // cache when empty).
    KivDgtlController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                      PanelCore* core, DgtlSources sources = {});
    ~KivDgtlController() override;

    static void ActiveController() {}

    void loadZXGGroups();
    // Keeps the security of "GGVIEW"; no cell changes.
    void OnPushVC(const QVariantMap& msg) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void viewDidLayout() override;
    bool isFlipped() const { return true; }

    const QVariantList& zxgarr() const { return m_zxgarr; }
    void setZxgarr(const QVariantList& securities) { m_zxgarr = securities; }
    const QVariantMap& m_ggdict() const { return m_gg; }
    int m_nheightdiv() const { return m_grid.rows; }
    int m_nwidthdiv() const { return m_grid.cols; }
    int m_nfxzstNum() const { return m_grid.count(); }
    // The cells in grid order (null where no class answered).
    const std::vector<std::unique_ptr<KivMacBaseViewController>>& m_zsfxtarr() const { return m_cells; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelCore* m_core;
    DgtlSources m_sources;
    CustomSetting* m_custom = nullptr;
    QVariantMap m_gg;
    QVariantList m_zxgarr;
    std::vector<std::unique_ptr<KivMacBaseViewController>> m_cells;
    DgtlGrid m_grid;
    bool m_appeared = false;
};

}  // namespace kiv::screens
