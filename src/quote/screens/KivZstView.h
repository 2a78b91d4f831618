// KivZstView: the time-share host view. It hosts one time-share chart,
// keeps the security shown, asks the quote server for the chart's data on
// a refresh timer (the day's minutes, the call auction, five days), hands
// the answers to the chart, answers the chart's questions about trading
// sessions, switches the chart's layout modes, and shows the indicator
// picker and the STAR market's after-hours chart in the shared window.
//
// The controllers of the time-share pages make it; the K-line host makes
// one as its history window (mode 5) and becomes its delegate.
//
// Requests go through the session bridge with the view itself as the
// callback's target, so an answer for a view that is gone is dropped. A
// new refresh step does not wait for the answer of the one before. The
// view is made with its timer running; it stops its timer and clears the
// chart's delegates when it goes.
//
// Flipped (y grows downwards). Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include "charts/timeshare/EKivZstView.h"
#include "quote/core/RelayReceivers.h"
#include "quote/core/Zbxxmx.h"
#include "quote/panels/KivAlphaView.h"
#include "quote/panels/KivKcbPhZst.h"
#include "quote/panels/PanelRequest.h"
#include "quote/screens/ZstHostChart.h"
#include "quote/screens/ZstZbPicker.h"
#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/platform/Timer.h"

class HqResultData;
class KivVCProtocol;
class PanelCore;
class timecfgInfo;

namespace kiv::screens {

class KivZstView : public QWidget,
                   public kiv::charts::ZstDelegate,
                   public KivAlphaDelegate,
                   public ZstZbPickerDelegate,
                   public KivWndDelegate,
                   public KivHqMmpReceiver {
    Q_OBJECT
public:
    using ChartFactory =
        std::function<std::unique_ptr<ZstHostChart>(const QRect& frame, PanelCore* core, QWidget* parent)>;

    // initWithFrame:sdk:. The core outlives the view. chart makes the
    // chart (the time-share chart when empty); send hands the requests to
    // the bridge (the core's bridge when empty).
    KivZstView(const QRect& frame, PanelCore* sdk, QWidget* parent = nullptr, ChartFactory chart = {},
               kiv::panels::PanelRequestSender send = {});
    // initWithFrame2:sdk:: the compact form, without overlay, picker and
    // after-hours chart, its chart without the auction zone and the
    // security bar (no screen makes it).
    static std::unique_ptr<KivZstView> initWithFrame2(const QRect& frame, PanelCore* sdk, QWidget* parent = nullptr,
                                                      ChartFactory chart = {},
                                                      kiv::panels::PanelRequestSender send = {});
    ~KivZstView() override;

    ZstHostChart& chart() { return *m_ezst; }
    bool isFlipped() const { return true; }

    // ---- Security and refresh ----
    void InitWithGGInfos(const QVariantList& infos);
    // YES starts the repeating refresh (nGGReflushTime seconds) unless it
    // runs; NO stops it.
    void ProcessTimer(bool start);
    bool timerActive() const { return m_Timer.isActive(); }
    // The refresh step.
    void OnTime();
    void OnRefZst() { OnTime(); }
    // "REFHQ" refreshes at once and answers true.
    bool callfunc(const QVariantMap& msg);
    // Kept only while the chart is in history mode; 0 otherwise.
    void SetHisDate(int date);

    // ---- Modes and chart settings ----
    void SetZstMode(int mode);
    void SwitchZst(bool fiveDays);
    void SetZsFlag(bool on);
    void EnableJhjj(bool on);
    void EnableClickMsg(bool on);
    void HideFtflag(bool hide);
    void UpdateSlide(bool on);
    void ShowZoomFlag(bool on);
    void changeScheme();
    void setFrame(const QRect& frame);
    void setVcdelegate(KivVCProtocol* delegate);
    KivVCProtocol* vcdelegate() const { return m_vcdelegate; }
    // The K-line host in history use; told the K-line arrows.
    void setM_delegate(kiv::charts::ZstDelegate* delegate) { m_delegate = delegate; }

    // ---- Requests ----
    void FetchZstInfo(std::uint32_t date, const QVariantMap& secu);
    void FetchJhjjInfo(const QVariantMap& secu);
    void FetchZstInfo5(const QVariantMap& secu);
    // The level-2 flag of the written market and code.
    void ResetL2flag(std::int16_t setcode, const QString& code);

    // ---- Answers ----
    void OnHQZstRecive(const QVariantMap& answer, const QVariant& option);
    void OnJhjjRecive(const QVariantMap& answer, const QVariant& option);
    void OnHQ5ZstRecive(const QVariantMap& answer, const QVariant& option);
    // The quote look-up's answer: market and name of the security.
    void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) override;
    // An answer of the auxiliary socket for 4653, 4669 or 4670.
    void OnReceiveData(int funcId, int reqId, const HqResultData& result);

    // ---- The chart's questions ----
    int getValidTimeWithMarketID(std::uint8_t marketId, QStringList& timeArray, const QString& pzdm) override;
    std::int16_t getTimeDistanceWithMarketID(std::uint8_t marketId, const QString& pzdm) override;
    std::int32_t getMinuteFromFZ(int fz, int fzNum, int theSetcode, const QString& pzdm);
    std::int32_t getKivMinute(int hour, int minute, int theSetcode, const QString& pzdm);
    bool IsRealGgHq() const;
    bool IsGpDetail() const { return false; }
    bool IsAppInBackGround() const { return false; }
    std::optional<Zbxxmx> getZbmxfromZbType(int type) const;
    // The K-line arrows: passed to the delegate in history mode.
    void dealTheDirection2(bool left) override;
    void OnKcbPhZst() override;
    // Opens the picker for a lower pane's indicator, or the price pane's.
    void OnSelZbFromZst(int index) override;
    void OnSelZbFromZst2(int index) override;

    // ---- Picker and window ----
    void OnSelFxtZb(int index) override;
    void OnSelZstZb(int index) override;
    void DoAfterChangeZstZbParam() override {}
    void DoAfterChangeFxtZbParam() override {}
    void OnClickAlpha() override;
    void OnClickAlpha2() override;
    void OnCloseWindowController() override {}

    // ---- State ----
    const QString& m_zqdm() const { return m_code; }
    const QString& m_zqmc() const { return m_name; }
    const QString& m_strbreedlb() const { return m_breed; }
    std::int32_t m_setcode() const { return m_market; }
    std::int32_t m_ndate() const { return m_date; }
    bool m_bzsmode() const { return m_zsmode; }
    bool m_bLevel2() const { return m_level2; }
    const std::optional<QVariantMap>& m_cur_fxzst_secu() const { return m_secu; }
    KivAlphaView* m_alphaView() const { return m_alpha; }
    ZstZbPicker* m_selfxtzbview() const { return m_picker.get(); }
    KivKcbPhZst* m_kcbphzstview() const { return m_kcbph.data(); }

    // The breed label of the indicator lists, by the market's class.
    static QString GetZBSys_BreedType(PanelCore* core, const QString& code, int setcode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    KivZstView(const QRect& frame, PanelCore* sdk, QWidget* parent, ChartFactory chart,
               kiv::panels::PanelRequestSender send, bool full);
    SessionCallParam callBack(void (KivZstView::*handler)(const QVariantMap&, const QVariant&), const QVariant& param);
    void send(std::uint16_t funcId, std::int16_t written, QByteArray body, SessionCallParam callBack);
    std::int16_t writtenMarket(int setcode) const;
    bool chartVisible() const;
    const timecfgInfo& tradingHours() const;
    // The answer's security is the one shown.
    bool isCurrent(const QVariantMap& secu) const;
    // After an answer without minutes for the security shown: the chart
    // keeps no minutes of the security shown before it.
    void dropSeriesOfAnother(const QVariantMap& secu);
    void openPicker(int index, bool mainzb);
    void showInWindow(QWidget* view, const QString& title, const QRect& frame);

    PanelCore* m_SDKDelegate;
    kiv::panels::PanelRequestSender m_send;
    std::unique_ptr<ZstHostChart> m_ezst;
    KivAlphaView* m_alpha = nullptr;
    std::unique_ptr<ZstZbPicker> m_picker;
    // The picker is still to be made at its first opening.
    bool m_pickerWanted = false;
    QPointer<KivKcbPhZst> m_kcbph;
    QVariantList m_zqinfos;
    std::optional<QVariantMap> m_secu;
    QString m_code;
    QString m_name;
    QString m_breed;
    std::int32_t m_market = 0;
    // The security (code, market) whose minutes the chart holds.
    std::optional<std::pair<QString, int>> m_seriesOf;
    std::int32_t m_date = 0;
    bool m_zsmode = true;
    bool m_level2 = false;
    kiv::platform::Timer m_Timer;
    QPointer<QObject> m_vcdelegateObject;
    KivVCProtocol* m_vcdelegate = nullptr;
    kiv::charts::ZstDelegate* m_delegate = nullptr;
};

}  // namespace kiv::screens
