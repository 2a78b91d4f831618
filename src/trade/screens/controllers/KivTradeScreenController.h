// KivTradeScreenController: what the four item controllers of the trading
// screens share (KivCancelController, KivQueryController,
// KivBankController, KivPasswordController). Each is made by the view
// factory for one item, reads the numbers of the item's run tag, makes
// exactly one screen view that fills its own view (a layout without
// margins), and hands the window's events to it: a trading login
// (MSG_LOGIN_OK, also sent when the user switches the active account),
// the account's session back after a lost link (MSG_JY_RELOGIN), appearing and disappearing (the view being shown or
// hidden), and a change of skin. A screen's "GGVIEW" message ends here.
//
// The screens work on the program's trading core: its active account of
// their host type and its trading sessions.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <memory>

#include <QVariantMap>

#include "trade/screens/query/FuncBarModel.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class CustomSetting;
class KivJyCoreV2;
class PositionInfo;

class KivTradeScreenController : public KivMacBaseViewController {
    Q_OBJECT
public:
    KivTradeScreenController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                             const std::optional<QVariantMap>& param);
    ~KivTradeScreenController() override;

    // The trading registration sends it before it registers the names.
    static void ActiveController() {}
    // The first three numbers of a run tag, each read from its leading
    // digits (with a sign); 0 for text that is no number and for a number
    // past the split.
    static std::array<int, 3> RunTagNumbers(const QString& runTag);

    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void OnPushVC(const QVariantMap& msg) override;
    // Observer of MSG_LOGIN_OK.
    virtual void OnLoginSuc() = 0;
    // Observer of MSG_JY_RELOGIN: a shown screen asks its lists again.
    virtual void OnLinkBack() { RefreshView(); }
    static bool isFlipped() { return true; }

    bool appeared() const { return m_bappearflag; }
    const QVariantMap& ggdict() const { return m_ggdict; }
    QWidget* screenView() const { return m_screen; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The screen view of the run tag's numbers, set up; null makes none.
    virtual QWidget* MakeScreen(const std::array<int, 3>& numbers) = 0;
    virtual void ScreenAppeared() = 0;
    virtual void ScreenDisappeared() = 0;
    virtual void ScreenScheme() = 0;
    // Further notifications a member observes (after MSG_LOGIN_OK).
    virtual void Observe() {}

    KivJyCoreV2& core() const;
    FuncBarModel::ActiveClient accounts() const;
    CustomSetting* custom() const;
    PositionInfo* positions() const;
    bool screenMade() const { return m_screen != nullptr; }

private:
    void applyBackground();

    QWidget* m_screen = nullptr;
    bool m_bappearflag = false;
    QVariantMap m_ggdict;
};
