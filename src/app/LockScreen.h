// LockScreen: the view that covers a trading page while trading is locked.
// A tip line, the password field and the three clickable labels "确定",
// "取消" and "退出" sit centred across it, the tip line at 60 % of its
// height measured from the bottom edge, the field 30 points and the row of
// labels 70 points below it. The decisions are LockScreenModel's; alerts
// go through the alert presenter and answer into handleResult, and the
// field takes the focus back 0.1 s after an input error's alert.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QWidget>

#include "app/LockScreenModel.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "ui/common/widgets/CustomSecureTextField.h"

class KIVCoreSDKDelegate;
class KivJyCoreV2;
class KivTC50ClientInfo;
class NSLabel;

class LockScreen : public KivJyLockView, public getFocusDelegate {
    Q_OBJECT
public:
    // initWithFrame:sdk:hosttype:, over the program's trading core unless
    // another is given.
    LockScreen(const QRect& frame, KIVCoreSDKDelegate* sdk, int hosttype, QWidget* parent = nullptr);
    LockScreen(const QRect& frame, KIVCoreSDKDelegate* sdk, int hosttype, KivJyCoreV2& core, QWidget* parent = nullptr);
    ~LockScreen() override;

    void doneButtonClick();
    void cancelButtonClick();
    void closeButtonClick();
    // result 1 is the default button.
    void handleResult(int result, int tag);
    void dealErrorFocus(const QString& tag);
    // The password field takes the focus, and its window the keyboard
    // unless a modal box holds it.
    void onviewWillAppear() override;
    void changeScheme() override;
    void ProcessDarkMode();
    void darkModeChanged() { ProcessDarkMode(); }

    // getFocusDelegate: Return or keypad Enter in the field acts as "确定".
    void getFocus(int) override {}
    void getEnter(int tag) override;
    void getEsc(int) override {}
    void getKeyUp(const QKeyEvent&) override {}

    int m_nhostype() const { return m_hosttype; }
    const std::shared_ptr<KivTC50ClientInfo>& m_pclient() const { return m_client; }
    const LockScreenModel& model() const { return m_model; }
    NSLabel* tipsLabel() const { return m_tipsLabel; }
    CustomSecureTextField* passwordText() const { return m_passwordText; }
    NSLabel* doneButton() const { return m_doneButton; }
    NSLabel* cancelButton() const { return m_cancelButton; }
    NSLabel* closeButton() const { return m_closeButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // While the lock is on screen, what is typed in its window goes to the
    // password field wherever the focus went (a click on the page's own
    // button in the left column, say), not to the keyboard spirit.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NSLabel* makeButton(const QString& title, void (LockScreen::*action)());
    void layoutChildren();
    void present(const kiv::platform::AlertRequest& request, bool clearField);

    KIVCoreSDKDelegate* m_sdk;
    int m_hosttype;
    LockScreenModel m_model;
    std::shared_ptr<KivTC50ClientInfo> m_client;
    NSLabel* m_tipsLabel = nullptr;
    CustomSecureTextField* m_passwordText = nullptr;
    // A key being handed to the password field, which may pass it back up.
    bool m_forwarding = false;
    NSLabel* m_doneButton = nullptr;
    NSLabel* m_cancelButton = nullptr;
    NSLabel* m_closeButton = nullptr;
};
