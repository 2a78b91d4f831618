// The watch-list, quote and information composites:
//
// - KivZxgComboController ("ZXGCOMBO"): the watch-list screen with the
//   security-information pane (variant 0, the layout's "ZXGUNIT" item)
//   350 wide at its right.
// - KivHqComboController ("HQCOMBO"): a tab container of the screen's own
//   item with the same pane at its right.
// - KivZxComboController ("ZXCOMBO"): a tab container of the screen's own
//   item over the whole page, its lowest 40 points below the page; each
//   showing sets the window title to "资讯" (MSG_GGHQ_TITLE). The security
//   of a "GGVIEW" goes to its tabs, whose pages show it.
//
// In the first two a security picked on the left reaches the composite as
// "GGVIEW", which goes whole to the pane; they appear (and the pane with
// its refresh timers) when their view is shown, in a tab as on a page.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QVariantMap>

#include "ui/common/widgets/KivMacBaseViewController.h"

class PanelCore;

namespace kiv::screens {

class KivGgInfoComboController;

// What the watch-list and quote composites share: a left screen and the
// pane, forwarded to in that order.
class KivSideComboController : public KivMacBaseViewController {
    Q_OBJECT
public:
    KivSideComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                           PanelCore* core, const char* backGroup);
    ~KivSideComboController() override;

    void OnPushVC(const QVariantMap& msg) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void viewDidLayout() override;
    bool isFlipped() const { return true; }

    KivGgInfoComboController* m_gginfovc() const { return m_pane.get(); }

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The pane, made first, in the view.
    void MakePane();
    KivMacBaseViewController* leftScreen() const { return m_left.get(); }
    std::unique_ptr<KivMacBaseViewController> m_left;

private:
    PanelCore* m_core;
    const char* m_backGroup;
    std::unique_ptr<KivGgInfoComboController> m_pane;
    bool m_appeared = false;
};

class KivZxgComboController : public KivSideComboController {
    Q_OBJECT
public:
    KivZxgComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                          PanelCore* core);
    static void ActiveController() {}
    void segmentControlClick(int index) { static_cast<void>(index); }
    void segmentControlRightClickIndex(int index) { static_cast<void>(index); }
    KivMacBaseViewController* m_zxgvc() const { return leftScreen(); }

protected:
    void viewDidLoad() override;
};

class KivHqComboController : public KivSideComboController {
    Q_OBJECT
public:
    KivHqComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                         PanelCore* core);
    static void ActiveController() {}
    KivMacBaseViewController* m_tabvc() const { return leftScreen(); }

protected:
    void viewDidLoad() override;
};

class KivZxComboController : public KivMacBaseViewController {
    Q_OBJECT
public:
    KivZxComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param);
    ~KivZxComboController() override;
    static void ActiveController() {}

    void OnPushVC(const QVariantMap& msg) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void viewDidLayout() override;
    bool isFlipped() const { return true; }

    KivMacBaseViewController* m_tabvc() const { return m_tabs.get(); }
    const QVariantMap& m_ggdict() const { return m_gg; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    QVariantMap m_gg;
    std::unique_ptr<KivMacBaseViewController> m_tabs;
};

}  // namespace kiv::screens
