// KivTradeLoginControllerV2: the login view of the trading login window.
// It shows the logo, the login form (the rows of the form model), the box
// with "独立行情", "系统设置" and "退 出" and the tips line, and hands every
// action to the UI-free models: the quotes-only road, the form and the
// login sequence. The window grows with the form's rows.
//
// Passwords stay in masked entries and are cleared after each attempt and
// whenever the window closes.
//
// It also carries the quote-host search and the base data over the
// auxiliary socket clients (HqSiteFinder): FindFastedHqSite for the quote
// hosts and OnConSfHq for the extended market; their status shows in the
// tips line, a forced upgrade ends in the exit of the view, and the road
// ends in OnHqSuccess, which lets the user through as the quote road does.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QVariantMap>

#include "ui/common/widgets/CustonTextField.h"
#include "trade/core/HqBaseDataReceiver.h"
#include "trade/core/HqSiteFinder.h"
#include "trade/core/KivQuotesOnlyRoad.h"
#include "trade/core/KivTradeLoginForm.h"
#include "trade/core/KivTradeLoginSequence.h"
#include "ui/common/widgets/CustomSecureTextField.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class CustomSetting;
class EComm;
class KivJyCoreV2;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class KivYzmView;

class KivTradeLoginControllerV2 final : public KivMacBaseViewController,
                                        public getFocusDelegate,
                                        public KivTradeLoginEntries,
                                        public KivTradeLoginAlerts {
    Q_OBJECT
public:
    struct Services {
        KivTradeLoginAppDoor* app = nullptr;
        KivTradeLoginBridge* bridge = nullptr;
        KivJyCoreV2* core = nullptr;
        CustomSetting* custom = nullptr;
        // Frame/DLXSYZM of the firm build's configuration.
        std::function<int()> codeWanted;
        QString bundleVersion;
        // The quote-host search's limits; the file the trading times are
        // downloaded into (the home folder's syscfg/timecfg.ini when
        // empty).
        HqSearchTiming hqSearchTiming;
        QString timeCfgPath;
    };

    static constexpr int kWidth = 500;
    static constexpr int kBaseHeight = 320;
    // The logo above the form and the tips line below it, without the box.
    static constexpr int kTradingOnlyBaseHeight = 70;

    KivTradeLoginControllerV2(KIVCoreSDKDelegate* delegate, const Services& services);
    ~KivTradeLoginControllerV2() override;

    void setUiDelegate(KivTradeLoginVCUIDelegate* delegate) { m_uiDelegate = delegate; }
    bool m_bmainlogin = false;
    // Outside the start-up the window is a trading login only: the box of
    // "独立行情", "系统设置" and "退 出" is not shown and the tips line
    // tells of the form alone.
    void setTradingOnly(bool tradingOnly);
    bool tradingOnly() const { return m_tradingOnly; }
    // Called with the content size whenever the form's rows change.
    void setSizeObserver(std::function<void(QSize)> observer) { m_sizeObserver = std::move(observer); }
    QSize contentSize() const;

    // ---- Actions ----
    void initHQPara() { m_road.initHQPara(); }
    void txSetClick();
    void cancelButtonClick() { logoutsys(); }
    void logoutsys();
    void OnClickCancel() { logoutsys(); }
    void doneButtonClick();
    void OnSaveZhClick();
    bool CheckInput() { return m_form.CheckInput(); }
    std::int32_t SetVirtualYybID() { return m_form.SetVirtualYybID(); }
    void LoadTaAPIXml();
    void initTradePara() {}
    // Empties the password, communication-password and code entries.
    void clearSecrets();

    // ---- Quote-host search and base data ----
    void FindFastedHqSite() { m_finder->FindFastedHqSite(); }
    void FindFastedsfHqSite() { m_finder->FindFastedsfHqSite(); }
    void DoAfterFindHqBest(const QString& index) { m_finder->DoAfterFindHqBest(index); }
    void DoAfterFindsfHqBest(const QString& index) { m_finder->DoAfterFindsfHqBest(index); }
    void OnConSfHq() { m_finder->OnConSfHq(); }
    bool getBaseInfo() { return m_finder->getBaseInfo(); }
    bool getsfBaseInfo() { return m_finder->getsfBaseInfo(); }
    // The quote login passed: the quote road's end, the window lets the
    // user through.
    void OnHqSuccess() { m_road.OnHqSuccess(); }
    HqSiteFinder& siteFinder() { return *m_finder; }
    // The auxiliary socket clients (not owned; null for none) and the
    // object indexes this controller's answers come back under.
    EComm* g_pHqComm = nullptr;
    EComm* g_psfHqComm = nullptr;
    std::int32_t nwindindex = -1;
    std::int32_t nsfwindindex = -1;

    KivQuotesOnlyRoad& road() { return m_road; }
    KivTradeLoginForm& form() { return m_form; }
    KivTradeLoginSequence& sequence() { return m_sequence; }
    const QVariantMap& m_dicClusterGroup() const { return m_clusters; }

    // ---- getFocusDelegate ----
    void getFocus(int tag) override { m_form.getFocus(tag); }
    void getEnter(int tag) override;
    void getEsc(int) override {}
    void getKeyUp(const QKeyEvent&) override {}

    // ---- KivTradeLoginEntries ----
    QString text(Entry entry) override;
    void setText(Entry entry, const QString& text) override;
    void focus(Entry entry) override;
    void showTips(const QString& tips) override;
    void formChanged() override;

    // ---- KivTradeLoginAlerts: sheets on the login window ----
    void ShowAlert(const KivLoginAlert& alert, std::function<void(int)> completion) override;
    void DismissAlerts(const QString& cause) override;

    // The view's parts.
    QPushButton* hqButton = nullptr;
    QPushButton* txSetButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* showTipsLabel = nullptr;
    QComboBox* zhlx_Combobox = nullptr;
    QComboBox* yyb_Combobox = nullptr;
    QComboBox* qs_Combobox = nullptr;
    QComboBox* account_Combobox = nullptr;
    CustomSecureTextField* password_Text = nullptr;
    CustomSecureTextField* txmm_Text = nullptr;
    CustonTextField* yz_Text = nullptr;
    KivYzmView* m_yzmview = nullptr;
    QCheckBox* saveAccount = nullptr;
    QPushButton* m_loginbutton = nullptr;
    QProgressBar* m_indicator = nullptr;
    QGroupBox* tradeBox = nullptr;
    QGroupBox* tradeForm = nullptr;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FormHeight() const;
    void LayoutForm();
    void FillCombos();
    void SetBusy(bool busy);
    void MakeSiteFinder();
    // After a failed base-data road: the quote button released, the login
    // button usable.
    void ResetHqButtons();

    Services m_services;
    KivTradeLoginVCUIDelegate* m_uiDelegate = nullptr;
    std::function<void(QSize)> m_sizeObserver;
    KivQuotesOnlyRoad m_road;
    KivTradeLoginForm m_form;
    KivTradeLoginSequence m_sequence;
    QVariantMap m_clusters;
    std::unique_ptr<HqSiteFinder> m_finder;
    std::unique_ptr<HqBaseDataReceiver> m_hqReceiver;
    std::unique_ptr<HqBaseDataReceiver> m_sfhqReceiver;
    QLabel* m_logo = nullptr;
    QWidget* m_segment = nullptr;
    QButtonGroup* m_segmentButtons = nullptr;
    QList<QPair<QString, QWidget*>> m_rowWidgets;
    bool m_tradingOnly = false;
};
