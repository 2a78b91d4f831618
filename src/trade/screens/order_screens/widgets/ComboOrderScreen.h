// ComboOrderScreen: what the two composite order screens share. One page
// holds an order panel, the five-level order book, the intraday chart and
// two tab sets of account query screens named by the layout, and keeps
// them in step:
//
// - the order book and the chart follow the security of the order panel
//   ("GGVIEW"); a price clicked in the book goes into the order
//   ("GGMMP_PRICE"; ComboMessage.h);
// - both tab sets refresh every 60 seconds while the page is shown, at
//   once when it appears, after each login (MSG_LOGIN_OK) and after each
//   order (MSG_WT_SEND).
//
// Every panel is made with the composite's own item (the tab sets with the
// layout items the run tag names, "UPQUERY" and "DOWNQUERY" by default),
// reports to the composite and is owned by it; a panel whose class is not
// registered is left out. The page passes its appearance, scheme changes
// and size on to its panels; the order panel follows the page's appearance
// rather than its own view's.
//
// The subclasses make the order panel (KivComboBuyController the A-share
// screen, KivComboBuyController2 the trade main controller) and say which
// panels the page has.
//
// Thread-safety: main thread; the timer runs on the toolkit clock.
#pragma once

#include <memory>
#include <vector>

#include "trade/screens/order_screens/OrderScreenLayout.h"
#include "trade/screens/order_screens/widgets/KivOrderScreenParts.h"
#include "trade/screens/order_screens/widgets/OrderScreenView.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/platform/Timer.h"

class ComboOrderScreen : public KivMacBaseViewController {
    Q_OBJECT
public:
    static constexpr auto kRefreshInterval = std::chrono::seconds(60);

    ComboOrderScreen(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                     KivOrderScreenParts parts);
    ~ComboOrderScreen() override;

    static void ActiveController() {}

    // The panels' messages.
    void OnPushVC(const QVariantMap& msg) override;
    // Refreshes both tab sets.
    void OnWebTime();
    void OnLoginSuc() { OnWebTime(); }
    void OnWtSend() { OnWebTime(); }
    void OnPopTradeLogin() {}

    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void viewDidLayout() override;
    bool isFlipped() const { return true; }

    // ---- State ----
    // The order panel, by its screen base.
    virtual KivMacBaseViewController* orderPanel() const = 0;
    const QVariantMap& m_ggdict() const { return m_gg; }
    KivMacBaseViewController* m_mmpvc() const { return m_book.get(); }
    KivMacBaseViewController* m_zstvc() const { return m_chart.get(); }
    KivMacBaseViewController* m_uptab() const { return m_up.get(); }
    KivMacBaseViewController* m_downtab() const { return m_down.get(); }
    bool refreshTimerRunning() const { return m_timer.isActive(); }
    // Where the panels lie now.
    ComboFrames frames() const;

protected:
    QWidget* loadView() override;
    virtual bool compact() const { return false; }
    virtual void ChangeOrderPrice(const QString& price) = 0;

    // Adds a panel to the page: it reports to the page and its view lies in
    // the page's.
    void adopt(KivMacBaseViewController& panel);
    // The order book and the chart, by their classes' names.
    void makeBookAndChart();
    // A tab set of the layout item of that id (none when the layout has no
    // such item), loaded at once.
    std::unique_ptr<KivMacBaseViewController> makeTabSet(const QString& itemID);

    KivOrderScreenParts m_parts;
    float m_panelHeight = 0;
    std::unique_ptr<KivMacBaseViewController> m_book;
    std::unique_ptr<KivMacBaseViewController> m_chart;
    std::unique_ptr<KivMacBaseViewController> m_up;
    std::unique_ptr<KivMacBaseViewController> m_down;

private:
    std::vector<KivMacBaseViewController*> panels() const;

    QVariantMap m_gg;
    ViewAppearanceFollower m_appearance{*this};
    kiv::platform::Timer m_timer;
};
