// KivZXGViewController: the screen of the view type "ZXG": the watch-list
// group view, filling it, with its scheme changes and disappearance.
//
// Thread-safety: main thread.
#pragma once

#include "ui/common/widgets/KivMacBaseViewController.h"

class KivListBridge;
class KivZXGGroupView;

class KivZXGViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    KivZXGViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param);

    // Nothing to prepare before the class is registered.
    static void ActiveController() {}

    // The tables' quote road (tests); set before the view loads.
    void setListBridge(KivListBridge* bridge) { m_bridge = bridge; }
    KivZXGGroupView* groupView() const { return m_groupView; }

    void viewDidDisappear() override;
    void changeScheme() override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    KivZXGGroupView* m_groupView = nullptr;
    KivListBridge* m_bridge = nullptr;
};
