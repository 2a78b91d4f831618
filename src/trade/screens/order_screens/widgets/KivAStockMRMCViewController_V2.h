// KivAStockMRMCViewController_V2: the A-share buy and sell screen. It joins
// the order form (KivMRMCControlViewController) to the order-entry model
// (KivAStockManager), shows the form in a scroll view and passes on
// changes of the current security.
//
// Its item's run tag gives the side and the host type; the item id gives
// the form's row gap (5 for the six "AStockJY_" screens, the form's own 10
// otherwise, as inside a composite screen) and the model's limit-only
// ("_XJWT") and after-hours ("_KCBPHDJWT") switches.
//
// A security becomes current when the form looked it up (passData), when a
// container hands it in (InitWithGGInfos, shown screens only) and when an
// account query grid posts NOTIFY_ZQDM_CHANGE (shown and appeared screens
// only). A holding picked in a holdings grid (NOTIFY_ZJGF_ZQDM_CHANGE)
// becomes current the same way on a shown and appeared screen of the
// holding's host type, so that a double click on a holding below a sell
// form fills it. The screen then tells its container "GGVIEW" with the security
// (not for one handed in, which came from there) and starts the model's
// requests for a code.
//
// Appearance: the first disappearance after the build stops the model and
// empties the form's price and quantity fields; later ones only stop the
// model's refresh. The screen's end stops the model and ends its
// observation.
//
// Thread-safety: main thread.
#pragma once

#include <QPointer>
#include <QScrollArea>

#include "trade/screens/order_entry/KivMRMCFormState.h"
#include "trade/screens/order_screens/widgets/KivOrderScreenParts.h"
#include "trade/screens/order_screens/widgets/KivStockMRMCViewController.h"
#include "trade/screens/order_screens/widgets/OrderScreenView.h"

namespace kiv::platform {
struct Notification;
}

class KivAStockMRMCViewController_V2 : public KivStockMRMCViewController,
                                       public NSViewPassValueDelegate,
                                       public KivGGInfosReceiver {
    Q_OBJECT
public:
    // The model and the form come from the parts' makeAStockPair; without
    // one the screen has neither and only lays out its empty view.
    KivAStockMRMCViewController_V2(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                   const std::optional<QVariantMap>& param,
                                   KivOrderScreenParts parts = ProgramOrderScreenParts());
    ~KivAStockMRMCViewController_V2() override;

    static void ActiveController() {}

    // ---- The current security ----
    void OnPushVC(const QVariantMap& msg) override;
    // The same for a security chosen inside the screen: its name taken,
    // nothing told to the container.
    void OnPushVC2(const QVariantMap& msg);
    void passData(const QVariantMap& security) override { OnPushVC(security); }
    void InitWithGGInfos(const QVariantList& ggInfos) override;
    void OnNotifyChangeZqdm(const kiv::platform::Notification& notification);
    void OnNotifyChangeZqdm1(const kiv::platform::Notification& notification);

    void ChangeWtPrice(const QString& price);
    void cleandata() override;
    void changeScheme() override;
    void viewDidAppear() override { m_bappearflag_ = true; }
    void viewDidDisappear() override;
    void viewDidLayout() override;

    // A composite screen passes its appearance on: the screen then no
    // longer follows its view's show and hide.
    void setAppearanceFromContainer(bool fromContainer) { m_appearance.setEnabled(!fromContainer); }

    // ---- State ----
    QScrollArea* m_scrollview() const { return m_scroll.data(); }
    bool m_bappearflag() const { return m_bappearflag_; }
    bool isNotificated() const { return m_isNotificated; }
    KivAStockMRMCViewController_V2_Delegate* delegate() const { return m_delegate; }
    void setDelegate(KivAStockMRMCViewController_V2_Delegate* delegate) { m_delegate = delegate; }
    AStockScreenManager* manager() const { return m_pair.manager.get(); }
    AStockScreenForm* kivMRMCControlViewController() const { return m_pair.form.get(); }
    // The form's height in the scroll view.
    float documentHeight() const { return m_documentHeight; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void makeCurrent(const QVariantMap& msg, bool withinScreen);
    QWidget* loadedView();

    KivOrderScreenParts m_parts;
    AStockScreenPair m_pair;
    ViewAppearanceFollower m_appearance{*this};
    QPointer<QScrollArea> m_scroll;
    KivAStockMRMCViewController_V2_Delegate* m_delegate = nullptr;
    float m_documentHeight = 0;
    bool m_bappearflag_ = false;
    bool m_isNotificated = false;
};
