// KivStockMRMCViewController: the base of the buy and sell screens of the
// order-entry form, and KivHKStockMRMCViewController_V2, the Hong Kong
// connect screen ("HKStockJY"), which adds nothing to it: an empty panel
// on the trading colours.
//
// The base keeps the screen's side (viewType), the kind of security and of
// credit order it hands its model (stockType, xyZXRZRQ: no screen sets
// them, so they stay 0), its host type and a menu height, all 0 after
// creation. Its hooks do nothing.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>

#include "ui/common/widgets/KivMacBaseViewController.h"

// The delegate of the buy and sell screens; it has no operations, and no
// screen of this system sets one.
class KivAStockMRMCViewController_V2_Delegate {
public:
    virtual ~KivAStockMRMCViewController_V2_Delegate() = default;
};

class KivStockMRMCViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    using KivMacBaseViewController::KivMacBaseViewController;

    int viewType() const { return m_viewType; }
    void setViewType(int type) { m_viewType = type; }
    int stockType() const { return m_stockType; }
    void setStockType(int type) { m_stockType = type; }
    int xyZXRZRQ() const { return m_xyZXRZRQ; }
    void setXyZXRZRQ(int kind) { m_xyZXRZRQ = kind; }
    std::uint64_t hostType() const { return m_hostType; }
    void setHostType(std::uint64_t hostType) { m_hostType = hostType; }
    double muneHeight() const { return m_muneHeight; }
    void setMuneHeight(double height) { m_muneHeight = height; }

    virtual void KillTextFocus() {}
    virtual void OnTradeGp(const QVariantMap& info) { static_cast<void>(info); }
    virtual void cleandata() {}
    virtual void cleanscreen() {}

protected:
    // A plain view on the trading background.
    QWidget* loadView() override;

private:
    int m_viewType = 0;
    int m_stockType = 0;
    int m_xyZXRZRQ = 0;
    std::uint64_t m_hostType = 0;
    double m_muneHeight = 0;
};

class KivHKStockMRMCViewController_V2 : public KivStockMRMCViewController {
    Q_OBJECT
public:
    using KivStockMRMCViewController::KivStockMRMCViewController;

    static void ActiveController() {}

    KivAStockMRMCViewController_V2_Delegate* delegate() const { return m_delegate; }
    void setDelegate(KivAStockMRMCViewController_V2_Delegate* delegate) { m_delegate = delegate; }

private:
    KivAStockMRMCViewController_V2_Delegate* m_delegate = nullptr;
};
