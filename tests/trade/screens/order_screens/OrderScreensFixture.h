// Fakes for the order-entry screens' tests. What every fake is asked goes,
// in order, into one log of lines "<who> <operation> <argument>", so that
// a test reads the order of the calls across the model, the form and the
// panels. The fakes of the application delegate answer the layout, the
// quote core's user settings (for the firm's edition) and no session
// bridge.
//
// The sizes of the shipped size table ("ConfirmHeight" 32, "LabelSpace"
// 20) are the process's from the start.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QStringList>
#include <QWidget>

#include "trade/screens/order_screens/widgets/KivOrderScreenParts.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"

namespace screenstest {

QStringList& callLog();
// The lines of the log that start with prefix, in order.
QStringList callsOf(const QString& prefix);
// The index of the first line equal to call; -1 when there is none.
int indexOf(const QString& call);

// The model and the form of the A-share screen.
class RecordingManager : public AStockScreenManager {
public:
    void setVtype(int v) override { log("setVtype", v); }
    void setHostType(std::uint64_t h) override { log("setHostType", static_cast<qulonglong>(h)); }
    void setSttype(int v) override { log("setSttype", v); }
    void setQtype_h(int v) override { log("setQtype_h", v); }
    void setXyZXRZRQ(int v) override { log("setXyZXRZRQ", v); }
    void setStrJYMCGDDMFrom1114(const QString& v) override { log("setStrJYMCGDDMFrom1114", v.isNull() ? "nil" : v); }
    void setCode(const QString& v) override { log("setCode", v); }
    void setExchangeNameCode(int v) override { log("setExchangeNameCode", v); }
    void setM_labelZQName(const QString& v) override { log("setM_labelZQName", v); }
    void setBkcbflag(bool v) override { log("setBkcbflag", v); }
    void setM_bonlyxjflag(bool v) override { log("setM_bonlyxjflag", v); }
    void setM_bkcbphdjflag(bool v) override { log("setM_bkcbphdjflag", v); }
    void ReinitSjwtfs() override { log("ReinitSjwtfs"); }
    void setB_timerStart(bool v) override { log("setB_timerStart", v); }
    void startData() override { log("startData"); }
    void timerUpdate() override { log("timerUpdate"); }
    void cleandata() override { log("cleandata"); }

private:
    static void log(const char* op, const QVariant& arg = {});
};

class RecordingForm : public AStockScreenForm {
public:
    ~RecordingForm() override { delete m_view.data(); }
    QWidget* view() override;
    void setM_fspan(float span) override { log("setM_fspan", span); }
    void setVp_delegate(NSViewPassValueDelegate* d) override {
        delegate = d;
        log("setVp_delegate");
    }
    void setHostType(std::uint64_t h) override { log("setHostType", static_cast<qulonglong>(h)); }
    void setManager() override { log("setManager"); }
    void setNotification() override { log("setNotification"); }
    void ReInitBjfsMenu() override { log("ReInitBjfsMenu"); }
    void ReShowBjfs() override { log("ReShowBjfs"); }
    void initData() override { log("initData"); }
    void SetZqInfo(const QVariantMap& s) override { log("SetZqInfo", s.value("ZQCODE")); }
    void ChangeWtPrice(const QString& p) override { log("ChangeWtPrice", p); }
    void cleandata() override { log("cleandata"); }
    void changeScheme() override { log("changeScheme"); }

    NSViewPassValueDelegate* delegate = nullptr;

private:
    static void log(const char* op, const QVariant& arg = {});
    QPointer<QWidget> m_view;
};

// The older order form and the collateral-transfer entry view.
class FakeWtForm : public QWidget, public KivTradeWtForm {
public:
    FakeWtForm(int tag, int tradeType, int hostType);
    QWidget* view() override { return this; }
    void OnUserLogin() override { log("OnUserLogin"); }
    void setM_queryDelegate(QWidget* grid) override;
    const void* m_queryDelegate() const override { return paired; }
    void setVcdelegate(KivVCProtocol* d) override { vcdelegate = d; }
    void SetZqInfo(const QVariantMap& s) override { log("SetZqInfo", s.value("ZQCODE")); }
    void ChangeWtPrice(const QString& p) override { log("ChangeWtPrice", p); }
    void getDBPHZGDDMData(const QVariantList& list, const QString& ptzh, const QString& ptmm) override;
    void changeScheme() override { log("changeScheme"); }
    void viewDidAppear() override { log("viewDidAppear"); }
    void viewDidDisappear() override { log("viewDidDisappear"); }

    const int tag, tradeType, hostType;
    const void* paired = nullptr;
    KivVCProtocol* vcdelegate = nullptr;

private:
    static void log(const char* op, const QVariant& arg = {});
};

class FakeLockView : public QWidget, public KivDbpLockView {
public:
    QWidget* view() override { return this; }
    void OnUserLogin() override { log("OnUserLogin"); }
    void setTradeDelegate(DbpTradeDelegate* d) override { delegate = d; }
    void doneButtonClick2() override { log("doneButtonClick2"); }
    void changeScheme() override { log("changeScheme"); }
    void viewDidAppear() override { log("viewDidAppear"); }

    DbpTradeDelegate* delegate = nullptr;

private:
    static void log(const char* op) { callLog().append(QStringLiteral("lock ") + QLatin1String(op)); }
};

// A panel of another module: the order book, the chart or a tab set, by
// the class it stands for and its item's id ("-" for none).
class RecordingPanel : public KivMacBaseViewController, public KivGGInfosReceiver {
public:
    RecordingPanel(QString className, KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item);
    void InitWithGGInfos(const QVariantList& infos) override;
    void RefreshView() override { log("RefreshView"); }
    void viewDidAppear() override { log("viewDidAppear"); }
    void viewDidDisappear() override { log("viewDidDisappear"); }
    void changeScheme() override { log("changeScheme"); }
    // Sends a message up, as the panel's own controls do.
    void send(const QVariantMap& msg) {
        if (KivVCProtocol* parent = vcdelegate()) parent->OnPushVC(msg);
    }

    const QString className;
    const QString name;

private:
    void log(const char* op, const QVariant& arg = {});
};

// A tab set whose first tab shows the grid view.
class FakeTabSet : public RecordingPanel, public KivQueryTabSet {
public:
    using RecordingPanel::RecordingPanel;
    QWidget* GetFirstTabView() override { return firstTabView; }
    QWidget* firstTabView = nullptr;
};

// The application delegate: the layout, and a quote core that has the
// user settings.
class FakeQuoteCore : public KIVCoreSDKDelegateios {
public:
    CustomSetting* GetCustomSetting() override { return &settings; }
    CustomSetting settings;
};

class FakeSdk : public KIVCoreSDKDelegate {
public:
    void PopKeyGuy(int, const QString&, const QString&) override {}
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        return nullptr;
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
    FrameConfigInfo* fci() override { return layout; }
    KIVCoreSDKDelegateios* quoteCore() override { return &core; }

    FrameConfigInfo* layout = nullptr;
    FakeQuoteCore core;
};

// Takes the messages a screen pushes to its container; logs
// "container <MSGTYPE> <ZQCODE of PARAM0>".
class Container : public QObject, public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap& msg) override;
    QList<QVariantMap> received;
};

// Parts of recording fakes: the panels are made as RecordingPanel (tab
// sets as FakeTabSet), the model and form as the recorders; the breed of
// each code comes from breeds ("AGG" for any other). The last of each kind
// made is kept (not owned) for the test.
struct FakeParts {
    KivOrderScreenParts parts();

    std::map<QString, QString> breeds;
    QStringList missingClasses;  // classes the "view factory" does not know
    QWidget* firstTabView = nullptr;
    RecordingManager* manager = nullptr;
    RecordingForm* form = nullptr;
    FakeWtForm* wtForm = nullptr;
    FakeLockView* lockView = nullptr;
    bool lockViewMade = false;
};

KivItemInfoPtr Item(const QString& id, const QString& runTag);

}  // namespace screenstest
