// KivGgComboController: the single-stock composite screen ("GGCOMBO"):
// the layout's "ZXZJLL" lists on the left (300 wide), the security
// information pane without its chart on the right (350 wide), and in the
// centre the time-share host controller with the "GGINFO" pages under it
// (both the centre and the pane end b above the bottom,
// GgComboPagesHeight), or, without "GGINFO", the "GGINFO3" tab container
// down to the bottom, or nothing without either item.
//
// "GGVIEW" shows its security (with ZOOMFLAG "1") in the centre, the pane
// (which takes the whole message) and the pages; "ZSFXT_ZOOM" with FLAG 2
// hides the pane and widens the centre, 1 restores it. The screen is the
// message delegate of its centre charts, so their zoom arrows reach it.
// The main window's switch to a security (OnSwitchGg) selects the
// recently viewed list on the left and shows the security.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QVariantMap>

#include "quote/screens/CompositeLayouts.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class PanelCore;

namespace kiv::screens {

class KivGgInfoComboController;

class KivGgComboController : public KivMacBaseViewController, public KivSwitchGgReceiver {
    Q_OBJECT
public:
    // The core (not owned) is the information pane's.
    KivGgComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                         PanelCore* core);
    ~KivGgComboController() override;

    static void ActiveController() {}

    void OnPushVC(const QVariantMap& msg) override;
    void OnSwitchGg(const QVariantMap& security) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void viewDidLayout() override;
    void segmentControlClick(int index) { static_cast<void>(index); }
    void segmentControlRightClickIndex(int index) { static_cast<void>(index); }
    bool isFlipped() const { return true; }

    KivMacBaseViewController* m_zsfxtvc() const { return m_charts.get(); }
    KivGgInfoComboController* m_gginfovc() const { return m_pane.get(); }
    KivMacBaseViewController* m_tabvc() const { return m_tabs.get(); }
    KivMacBaseViewController* m_tabvc2() const { return m_lists.get(); }
    const QVariantMap& m_ggdict() const { return m_gg; }
    GgCentre centre() const { return m_centre; }
    float pagesHeight() const { return m_pagesHeight; }
    bool zoomed() const { return m_zoomed; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void ShowsSecurity(const QVariantMap& security);

    PanelCore* m_core;
    QVariantMap m_gg;
    std::unique_ptr<KivMacBaseViewController> m_lists;
    std::unique_ptr<KivGgInfoComboController> m_pane;
    std::unique_ptr<KivMacBaseViewController> m_charts;
    std::unique_ptr<KivMacBaseViewController> m_tabs;
    GgCentre m_centre = GgCentre::None;
    float m_pagesHeight = 0;
    bool m_zoomed = false;
};

}  // namespace kiv::screens
