// KivFxtView: the K-line host, the panel that shows the K-line chart of one
// security wherever the program shows one. It holds one chart view
// (EKivFxtView) filling its bounds, configures it for a display mode, takes
// over the security to show, keeps the chart fed with bars (function 4654)
// on a refresh timer, forwards its owner's layout, period and indicator
// commands, opens the indicator chooser and the history time-share window
// in the shared panel window, and answers the chart's delegate questions.
//
// Answers reach the host only through the quote core's relay while it is
// registered as "KivGgFxtView_<lock index>"; the destructor unregisters it
// and stops its timer, so nothing arrives after it is gone. An answer that
// is not the latest for the chart as it stands now (another period,
// adjustment or security, overtaken, or older bars for another count) is
// dropped. Between refreshes the chart follows the security's pushed
// quotes (the core's subscription, sent again with each refresh).
//
// KivFxtViewController is the K-line item page around one host.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtCqcxPopup.h"
#include "charts/kline/FxtHostParts.h"
#include "charts/kline/FxtRequest.h"
#include "quote/core/RelayReceivers.h"
#include "ui/common/widgets/KivSharedWindowController.h"

class CustomSetting;
class EKivGetData;
class KivVCProtocol;

class KivFxtView : public QWidget,
                   public KivFxtViewReceiver,
                   public KivHqMmpReceiver,
                   public FxtViewOwner,
                   public KivWndDelegate,
                   public kiv::charts::FxtZbChooserHost {
public:
    // initWithFrame:sdk:. The factory makes the chooser, the history view
    // and the panel window (defaults: none, none, the process's window).
    // A host made hidden asks for its bars as any other; its chart makes
    // its label widgets when the host is first shown.
    KivFxtView(const QRect& frame, kiv::charts::FxtHostCore* core, kiv::charts::FxtHostFactory factory = {},
               QWidget* parent = nullptr, bool hidden = false);
    // initWithFrame2:sdk:: no set-up and no chart.
    struct Bare {};
    KivFxtView(Bare, const QRect& frame, QWidget* parent = nullptr);
    ~KivFxtView() override;
    KivFxtView(const KivFxtView&) = delete;
    KivFxtView& operator=(const KivFxtView&) = delete;

    EKivFxtView* chart() const { return m_efxt; }
    bool isFlipped() const { return true; }
    void setFrame(const QRect& frame);
    void viewWillAppear();
    void viewWillDisappear();
    void changeScheme();
    // The key the host is registered under.
    QString registryKey() const;
    std::int64_t m_nlockindex() const { return m_lockindex; }

    // ---- Security and refresh ----
    void InitWithGGInfos(const QVariantList& infos);
    void FetchFxtInfo();
    void getMoreFXTData() override;
    void ResetL2flag(const QString& code, std::int16_t setcode);
    void OnHQFxtRecive(const QVariantMap& answer, const QVariant& option) override;
    void OnHQFxtRecive1(const QVariantMap& answer, const QVariant& option) override;
    void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) override;
    // A pushed quote of the security shown: folded into the newest bar
    // between refreshes. A quote older than the last one taken (the next
    // trading day has begun and its first bar is not held yet) waits for
    // the refresh.
    void OnQuotePush(const EKivSinHqInfo& quote);
    void ProcessTimer(bool on);
    bool timerRunning() const { return m_Timer && m_Timer->isActive(); }
    int timerInterval() const { return m_Timer ? m_Timer->interval() : 0; }
    void OnTime() { FetchFxtInfo(); }
    void OnRefFxt() { FetchFxtInfo(); }
    void changeFXTPara() override {
        if (!m_takingOver) FetchFxtInfo();
    }
    bool callfunc(const QVariantMap& message);

    // ---- Display mode and layout ----
    void SetFxtMode(int mode);
    void HideFtflag(int flag);
    // The screen shows the period bar; the chart shows none of its own.
    void UseOwnerPeriodBar();
    void ShowZoomFlag(int flag);
    void ExplandFxt();
    void EnableDragFxt();
    void EnableZbFlag(bool flag);
    void EnableJyAnaly();
    void SetZsFlag(bool flag);
    void SetFxtDrawNum(int n);
    void CustomDragMsg();
    void CustomInitMsg(bool flag);
    void ShowHideZb(int pane, bool flag);
    std::optional<QVariantMap> SetMatchZone(bool flag, float startp, float endp);
    std::optional<QVariantMap> SetMatchZone2(bool flag, int starti, int endi);
    void ChangeZb(int pane, const QString& name);

    // ---- Period ----
    void SwitchFxt(int period, int mulnum);
    void CustomPeriod(int period, int mulnum);
    void SwitchNextFxt() override {}
    void SwitchPreFxt() override {}

    // ---- Indicator choice ----
    void OnSelZbFromFxt(int pane) override { openChooser(pane, false); }
    void OnSelZbFromFxt2(int pane) override { openChooser(pane, true); }
    void OnSelFxtZb(int index) override;
    // A formula's parameters were saved: the chart calculates its panes
    // with them.
    void DoAfterChangeFxtZbParam() override;
    void OnClickAlpha();
    void OnClickAlpha2();
    void OnClickAlpha4() {}
    kiv::charts::FxtZbChooser* chooser() const { return m_selfxtzbview.get(); }
    // What an ex-rights mark of the chart opens.
    kiv::charts::FxtCqcxPopup* cqcxPopup() const { return m_cqcx.get(); }

    // ---- History time-share window ----
    void switchToHisZst2(int date, float top) override;
    void switchToHisZst(int date) override;
    void switchToHisZst3(int date) override;
    void HideHisZst() override;
    void OnCloseWindowController() override;
    void dealTheDirection2(int direction);
    bool m_bhiszstflag() const { return m_hiszst; }
    // "%@ %@   历史走势图(%i年%i月%i日)".
    static QString HisZstTitle(const QString& name, const QString& code, int date);

    // ---- Answers to the chart ----
    const timecfgInfo* tradingTimeTable() const override { return m_core ? m_core->GetTimeCfgInfo() : nullptr; }
    bool IsAppInBackGround() const { return false; }
    bool IsRealGgHq() const;
    QString GetZBSys_BreedType(const QString& code, std::int16_t setcode) const;

    // ---- Properties ----
    void setVcdelegate(KivVCProtocol* vc);
    KivVCProtocol* vcdelegate() const { return m_vcdelegate; }
    std::int16_t m_setcode() const { return m_set; }
    const QString& m_zqcode() const { return m_code; }
    const QString& m_zqname() const { return m_name; }
    std::int16_t m_target() const { return m_tgt; }
    bool m_bLevel2() const { return m_level2; }
    const QString& m_strbreedlb() const { return m_breedlb; }
    bool m_bzsmode() const { return m_zsmode; }
    QVariantMap& m_bsdict() { return m_bs; }
    QString m_startTime, m_endTime;

private:
    void setUp(const QRect& frame, bool hidden);
    void takeIdentity();
    void send(bool older);
    void openChooser(int pane, bool reset);
    bool openHistory(int date, bool retitle);
    kiv::charts::FxtPanelWindow& window();
    kiv::charts::FxtCurrent current(bool older) const;
    // The chart shows no bars, until those of the series asked for come.
    void dropBars();

    kiv::charts::FxtHostCore* m_core = nullptr;
    kiv::charts::FxtHostFactory m_factory;
    CustomSetting* m_custom = nullptr;
    EKivGetData* m_colordata = nullptr;
    QPointer<EKivFxtView> m_efxt;
    QPointer<QWidget> m_alphaView;
    std::unique_ptr<kiv::charts::FxtZbChooser> m_selfxtzbview;
    std::unique_ptr<kiv::charts::FxtHisZstView> m_ehiszst;
    std::unique_ptr<kiv::charts::FxtCqcxPopup> m_cqcx;
    QPointer<QTimer> m_Timer;
    KivVCProtocol* m_vcdelegate = nullptr;

    QVariantList m_zqinfos;
    std::int16_t m_set = 0;
    QString m_code, m_name;
    std::int16_t m_tgt = 0;
    bool m_level2 = false;
    std::int64_t m_lockindex = 0;
    bool m_registered = false;
    bool m_zsmode = true;
    bool m_hiszst = false;
    bool m_takingOver = false;
    QString m_breedlb;
    QVariantMap m_bs;
    // The time (HHMMSS) of the latest quote the chart took, and its day.
    int m_quoteTime = -1;
    int m_quoteDate = 0;
    // A security given without its name or market waits for its quote
    // record before the chart asks for bars.
    bool m_identityPending = false;

    // Serials of the requests sent, and the state answers are checked
    // against (first answers and older bars apart).
    std::int64_t m_serial = 0;
    std::int64_t m_firstSerial[2] = {0, 0};
    std::int64_t m_lastTaken[2] = {0, 0};
    struct Shown {
        int period = -1, fqFlag = -1;
        QString code;
        std::int16_t setcode = 0;
    } m_shownFor;
};
