// The order-entry model and the order form as the A-share buy and sell
// screen drives them: the operations of KivAStockManager and of
// KivMRMCControlViewController the screen calls, so that tests can record
// them. The program's pair (KivAStockScreenLinks.h) forwards to the real
// model and form; the form is set up over its own pair's model.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QVariantMap>

class NSViewPassValueDelegate;
class QWidget;

class AStockScreenManager {
public:
    virtual ~AStockScreenManager() = default;
    virtual void setVtype(int vtype) = 0;
    virtual void setHostType(std::uint64_t hostType) = 0;
    virtual void setSttype(int sttype) = 0;
    virtual void setQtype_h(int qtype) = 0;
    virtual void setXyZXRZRQ(int kind) = 0;
    // Null for none.
    virtual void setStrJYMCGDDMFrom1114(const QString& gddm) = 0;
    virtual void setCode(const QString& code) = 0;
    virtual void setExchangeNameCode(int setcode) = 0;
    virtual void setM_labelZQName(const QString& name) = 0;
    virtual void setBkcbflag(bool star) = 0;
    virtual void setM_bonlyxjflag(bool limitOnly) = 0;
    virtual void setM_bkcbphdjflag(bool afterHours) = 0;
    // Rebuilds the price-mode lists.
    virtual void ReinitSjwtfs() = 0;
    virtual void setB_timerStart(bool started) = 0;
    // Starts the requests for the code.
    virtual void startData() = 0;
    // Asks the quote once, when the timer is started and a code is set.
    virtual void timerUpdate() = 0;
    // Stops the refresh timer.
    virtual void cleandata() = 0;
};

class AStockScreenForm {
public:
    virtual ~AStockScreenForm() = default;
    // The form's view, built on the first call.
    virtual QWidget* view() = 0;
    virtual void setM_fspan(float span) = 0;
    virtual void setVp_delegate(NSViewPassValueDelegate* delegate) = 0;
    virtual void setHostType(std::uint64_t hostType) = 0;
    // The form works on its pair's model.
    virtual void setManager() = 0;
    // Follows the model's announcements from now on.
    virtual void setNotification() = 0;
    virtual void ReInitBjfsMenu() = 0;
    virtual void ReShowBjfs() = 0;
    virtual void initData() = 0;
    virtual void SetZqInfo(const QVariantMap& security) = 0;
    virtual void ChangeWtPrice(const QString& price) = 0;
    // Empties the price and quantity fields.
    virtual void cleandata() = 0;
    virtual void changeScheme() = 0;
};

// A model and the form over it; the screen owns both.
struct AStockScreenPair {
    std::unique_ptr<AStockScreenManager> manager;
    std::unique_ptr<AStockScreenForm> form;
};
