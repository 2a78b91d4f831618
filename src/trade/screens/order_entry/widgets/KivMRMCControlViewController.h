// KivMRMCControlViewController: the buy and sell form of the order-entry
// screens. A thin widget over KivMRMCFormState: it builds the controls once
// (viewDidLayoutSubviews), places them by the state's layout on every
// resize, mirrors the state into them after every change and hands the
// user's input back to the state. Colours are looked up in the skin's table
// each time they are applied; images come from the skin folder
// "KivJyPlugin_Resource"; sheets go through the toolkit's alert presenter,
// as window-modal sheets on the form's window.
//
// Thread-safety: main thread.
#pragma once

#include <map>
#include <memory>

#include <QImage>
#include <QMenu>
#include <QPointer>

#include "quote/panels/DataFulltickComponent.h"
#include "trade/screens/order_entry/KivMRMCFormState.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class KIVCoreSDKDelegate;

class KivMRMCControlViewController : public KivMacBaseViewController, public MrmcSheetSink, public KivPkTickDelegate {
    Q_OBJECT
public:
    KivMRMCControlViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                 const std::optional<QVariantMap>& param);
    ~KivMRMCControlViewController() override;

    KivMRMCFormState& state() { return m_state; }
    const KivMRMCFormState& state() const { return m_state; }

    // ---- Set-up by the screen controller ----
    KivAStockManager* manager() const { return m_state.manager(); }
    void setManager(KivAStockManager* manager) { m_state.setManager(manager); }
    void setHostType(std::uint64_t hostType) { m_state.setHostType(hostType); }
    void setVp_delegate(NSViewPassValueDelegate* delegate) { m_state.setVp_delegate(delegate); }
    void setQuoteDoor(MrmcQuoteDoor* door) { m_state.setQuoteDoor(door); }
    float m_fspan() const { return m_state.m_fspan; }
    void setM_fspan(float span) { m_state.m_fspan = span; }
    void setNotification() { m_state.setNotification(); }

    // ---- Lifecycle ----
    // Builds the controls the first time; later calls return at once.
    void viewDidLayoutSubviews();
    void initData();
    void changeScheme() override;
    void viewWillAppear();
    void viewDidAppear() override {}
    void viewDidDisappear() override {}
    void viewDidLayout() override;

    // ---- Called by the screen controller ----
    void SetZqInfo(const QVariantMap& security) { m_state.SetZqInfo(security); }
    void ChangeWtPrice(const QString& price) { m_state.ChangeWtPrice(price); }
    void cleandata() { m_state.cleandata(); }
    void cleanScreen() {}
    void ReShowBjfs() { m_state.ReShowBjfs(); }
    void ReInitBjfsMenu() { m_state.ReInitBjfsMenu(); }

    // ---- Control actions ----
    // Pops the price-mode menu up under the price-mode button.
    void XjBtnClick();
    void XYBtnClick() {}
    void OnClickPkTick(std::int32_t index) override { static_cast<void>(index); }

    // The widget of a control (null before the build) and the menu.
    QWidget* controlWidget(MrmcControl c) const;
    QMenu* m_bjfsmenu() const { return m_menu; }

    // MrmcSheetSink: an informational sheet on the form's window.
    void showSheet(const MrmcSheet& sheet, std::function<void(int)> done) override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void build();
    void refresh();
    void applyFrames();
    void applyControl(MrmcControl c);
    void applyMenu();
    QImage imageNamed(const QString& name) const;

    KivMRMCFormState m_state;
    std::map<MrmcControl, QPointer<QWidget>> m_widgets;
    QPointer<QMenu> m_menu;
    // Skin images by name, until the skin changes.
    mutable std::map<QString, QImage> m_images;
};
