// KivJyComboController: the trading page ("PTJYCOMBO" for ordinary
// accounts, "XYJYCOMBO" for credit accounts). A tab container of the
// trading screens fills the page, its lowest 40 points below the page's
// bottom edge; a non-editable combo box of the logged-in accounts of the
// page's kind (250 x 26) sits in the top-right corner. The account list is
// KivJyComboModel's; the page follows MSG_LOGIN_OK, MSG_LOGIN_QUIT,
// MSG_JY_LOCKED, MSG_UNLOCK_OK and MSG_UNLOCK_QUIT. While locked, a lock
// view covers the page and the tab container is taken out of it.
//
// The tab container, the lock view and the two calls into the application
// delegate come through KivJyComboParts, which the shell fills when it
// registers the class.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include "trade/screens/controllers/KivJyComboModel.h"
#include "ui/common/widgets/CustomSecureTextField.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/platform/Timer.h"

class KivJyCoreV2;

// The lock view as the page sees it.
class KivJyLockView : public QWidget {
public:
    using QWidget::QWidget;
    virtual void changeScheme() = 0;
    // The locked page is on screen: what the user types next is the
    // password.
    virtual void onviewWillAppear() = 0;
};

struct KivJyComboParts {
    std::function<std::unique_ptr<KivMacBaseViewController>(KIVCoreSDKDelegate*, const KivItemInfoPtr&)> makeTabs;
    std::function<KivJyLockView*(const QRect& frame, KIVCoreSDKDelegate*, int hostType)> makeLockView;
    // PopTradeLoginWindow of the application delegate, with the page's
    // host type: the login of an account of the page's own kind.
    std::function<void(int hostType)> popTradeLogin;
    // dealTradeMenu of the application delegate.
    std::function<void()> dealTradeMenu;
};

// The combo box of the trading screens: Return and keypad Enter go to the
// focus delegate as getEnter, other keys are dropped; taking the focus is
// reported as getFocus.
class CustonComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    getFocusDelegate* focusDelegate = nullptr;
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_tag = 0;
};

class KivJyComboController : public KivMacBaseViewController {
    Q_OBJECT
public:
    static constexpr int kComboTag = 191;
    static constexpr int kTabsBelow = 40;
    static constexpr int kComboWidth = 250;
    static constexpr int kComboHeight = 26;

    KivJyComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                         KivJyComboParts parts, KivJyCoreV2& core);
    ~KivJyComboController() override;

    static void ActiveController() {}

    void viewDidAppear() override;
    void viewDidDisappear() override;
    void viewDidLayout() override;
    void changeScheme() override;
    void OnPushVC(const QVariantMap& msg) override;

    void OnLoginSuc();
    void OnQuitJy(const QString& object);
    void OnLockJy();
    void OnHideLockView();
    void FillZhInfo();
    void OnPopTradeLogin();
    void comboBoxSelectionDidChange(int row);

    const KivJyComboModel& model() const { return m_model; }
    int m_nhosttype() const { return m_model.hostType(); }
    const QVariantMap& m_ggdict() const { return m_gg; }
    KivMacBaseViewController* m_tabvc() const { return m_tabs.get(); }
    CustonComboBox* m_loginzhCombo() const { return m_combo; }
    KivJyLockView* m_lockview() const { return m_lock; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void placeTabs();

    KivJyComboParts m_parts;
    KivJyComboModel m_model;
    QVariantMap m_gg;
    std::unique_ptr<KivMacBaseViewController> m_tabs;
    QPointer<CustonComboBox> m_combo;
    QPointer<KivJyLockView> m_lock;
    kiv::platform::Timer m_popTimer;
    bool m_filling = false;
};
