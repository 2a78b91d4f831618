// KivTradeController: the screen on the older order form, behind the view
// names ending in "2" ("AStockJY_Buy2" and its siblings) and the order
// panel of KivComboBuyController2. It hosts the form made for the tag,
// trade type and host type of its item's run tag and hands it the
// securities picked in the account grid paired with it.
//
// The collateral transfer (trade type 8 on the credit host type) first
// needs the ordinary account's shareholder codes: the collateral-transfer
// entry view covers the form (which is made transparent) until the codes
// have arrived, then goes and shows the form. In the edition "VOLQ" the
// entry view is never shown: it is confirmed at once without entries and
// the form stays visible. A later login does not lock the screen again.
//
// Picks: NOTIFY_ZQDM_CHANGE reaches the form while the screen is shown,
// has appeared and the form is not behind the entry view, and only when
// the pick came from no grid or from the paired one. A holding picked in a
// holdings grid (NOTIFY_ZJGF_ZQDM_CHANGE, or NOTIFY_ZJGF_TAB_ZQDM_CHANGE
// when the tab container turned to this screen for it) reaches the form of
// the "ComboJY_Sell2" screen of the same host type, shown or not.
//
// The form and the entry view are children of the screen's view, reached
// through guarded references; the observations end with the screen.
//
// Thread-safety: main thread.
#pragma once

#include <QPointer>

#include "trade/screens/order_screens/TradeRunTag.h"
#include "trade/screens/order_screens/widgets/KivOrderScreenParts.h"
#include "trade/screens/order_screens/widgets/OrderScreenView.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class CustomSetting;

namespace kiv::platform {
struct Notification;
}

class KivTradeController : public KivMacBaseViewController, public DbpTradeDelegate, public KivGGInfosReceiver {
    Q_OBJECT
public:
    KivTradeController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                       KivOrderScreenParts parts);
    ~KivTradeController() override;

    static void ActiveController() {}

    void OnNotifyChangeZqdm(const kiv::platform::Notification& notification);
    void OnNotifyChangeZqdm1(const kiv::platform::Notification& notification);
    void InitWithGGInfos(const QVariantList& ggInfos) override;
    void InitWithGGInfos1(const QVariantList& ggInfos);
    // Pairs the form with the grid whose view this is; nothing before the
    // form exists.
    void SetQueryDelegate(QWidget* grid);
    void OnLoginSuc();
    void tradeDBPHZunlockscreen(const QVariantList& list, const QString& ptzh, const QString& ptmm) override;
    void ChangeWtPrice(const QString& price);

    void changeScheme() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void viewDidLayout() override;
    void RefreshView() override {}
    void OnPushVC(const QVariantMap& msg) override { static_cast<void>(msg); }
    bool isFlipped() const { return true; }

    // A composite screen passes its appearance on.
    void setAppearanceFromContainer(bool fromContainer) { m_appearance.setEnabled(!fromContainer); }

    // ---- State ----
    KivTradeWtForm* m_wtview() const { return m_formView ? m_form : nullptr; }
    KivDbpLockView* m_dbphzlockview() const { return m_lockView ? m_lock : nullptr; }
    bool m_bappearflag() const { return m_bappearflag_; }
    const TradeMainRunTag& runTag() const { return m_runTag; }
    // Locked: the entry view covers the transparent form.
    bool locked() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    bool isVolq() const;
    void observe(const char* name, void (KivTradeController::*handler)(const kiv::platform::Notification&));

    KivOrderScreenParts m_parts;
    TradeMainRunTag m_runTag;
    CustomSetting* m_custom = nullptr;
    KivTradeWtForm* m_form = nullptr;  // valid while m_formView lives
    QPointer<QWidget> m_formView;
    KivDbpLockView* m_lock = nullptr;  // valid while m_lockView lives
    QPointer<QWidget> m_lockView;
    ViewAppearanceFollower m_appearance{*this};
    bool m_bappearflag_ = false;
};
