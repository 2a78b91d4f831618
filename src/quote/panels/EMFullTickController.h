// EMFullTickController: the full tick window ("分笔明细") of one security,
// opened by a click on the tick list and shown in the shared panel window
// (320 × 800): the day's trades, up to 1,000 of them, in one scrolling
// column of time, price, volume and a direction or position-change mark,
// scrolled to the newest trade after each answer.
//
// It asks with the tick request (function 4655, 1,000 ticks from start 0,
// no attached block) when it is shown and on each later OnTime, at most
// one request at a time (m_bloading). Answers come through the quote
// core's relay, which hands them on only while the window is registered
// under "KivTickView_<lock index>": from viewDidAppear to
// viewDidDisappear. An answer for a security other than the one asked
// last (one asked before a switch) is dropped.
//
// With level-2 rights for the security and the setting
// m_bfulltick_l2zbcjmx, a two-tab bar above the list offers "分笔成交" and
// "逐笔成交". The by-order tab has no request in this system: choosing it
// sends nothing and keeps the list; choosing "分笔成交" again fetches.
// Paging beyond 1,000 ticks is not offered (OnTickPrePage and
// OnTickNextPage do nothing).
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "quote/core/RelayReceivers.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/FullTickCells.h"
#include "quote/panels/PanelRequest.h"

#include <QTableView>

#include "ui/common/widgets/IndicatorTabStrip.h"

class ColourInfo;
class CustomSetting;
class HqResultData;
class PanelCore;
class PositionInfo;
class FullTickModel;

class EMFullTickController : public QObject,
                             public EMFullTickWindow,
                             public KivTickViewReceiver,
                             public KivHqMmpReceiver {
    Q_OBJECT
public:
    // init:. The core is not owned and outlives the window.
    explicit EMFullTickController(PanelCore* core, QObject* parent = nullptr);
    ~EMFullTickController() override;

    void setKIVCoreSDKDelegate(PanelCore* core);
    // The window's view, built on first use.
    QWidget* view() override;

    // Keeps the list; with exactly one dictionary it becomes the current
    // security ("ZQCODE", "ZQSETCODE", "ZQNAME", "XSFLAG", "CLOSEP") and
    // the tab bar is added when due. Nothing is fetched here.
    void InitWithGGInfos(const QVariantList& ggInfos) override;
    void SetWindowFrame(const QRect& frame) override { m_rect = frame; }
    // Shown: registers the window and fetches. Closed: deregisters.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Fetches for the current security (the first of the list when none
    // is current yet).
    void OnTime() override;
    void OnFetch();
    void FetchTickInfo(const QVariantMap& security);
    void FetchTickL2Info(const QVariantMap& security);
    void ResetL2flag(const QString& code);
    // Adds the two-tab bar on rect when the security has level 2.
    void GenL2Seg(const QRect& rect);
    void OnTickL2Click(IndicatorTabStrip* bar);

    // The tick answer: replaces the list and scrolls to its end; an error,
    // an empty or short answer, or one for another security keeps it.
    void OnHQTickRecive(const QVariantMap& answer, const QVariant& option) override;
    // The name lookup's answer: nothing is used (NameLookupAnswered says
    // whether it carried a quote).
    void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) override;
    static bool NameLookupAnswered(const QVariantMap& result) { return result.size() >= 8; }
    void OnReceiveData(int funcId, int reqId, const HqResultData& result);

    void ChangeScheme();
    void OnTickSingleClick() {}
    void OnTickDoubleClick() {}
    void OnTickPrePage() {}
    void OnTickNextPage() {}

    static std::int16_t getMarketTypeFromSetCode(std::int16_t nSetcode);
    static QString getTimeFromSecond(int seconds);
    static QString getTimeFromMinute(int minutes);
    static QString GetQHTickDescription(const TickInfo& tick, std::int16_t theSetcode);

    // Takes the requests instead of the session bridge (tests).
    void setRequestSender(kiv::panels::PanelRequestSender sender) { m_send = std::move(sender); }

    // ---- state ----
    const std::vector<TickInfo>& m_tickarr() const { return m_ticks; }
    const kiv::panels::FullTickSecurity& security() const { return m_security; }
    const QString& m_zqdm() const { return m_security.m_zqdm; }
    std::int16_t mySetcode() const { return m_security.mySetcode; }
    bool zsFlag() const { return m_security.zsFlag; }
    std::int32_t m_bLevel2() const { return m_level2; }
    std::int64_t m_nlockindex() const { return m_lockindex; }
    bool m_bloading() const { return m_loading; }
    float m_rowheight() const { return m_rowHeight; }
    QRect m_rect;
    QTableView* table() const { return m_etick.data(); }
    IndicatorTabStrip* tickSeg() const { return m_tickseg.data(); }
    PanelCore* core() const { return m_core; }
    ColourInfo* colours() const { return m_ColourInfo; }
    PositionInfo* positions() const { return m_PosInfo; }

private:
    void loadView();
    QString registryKey() const;
    double barHeight(double tableHeight) const;

    PanelCore* m_core = nullptr;
    ColourInfo* m_ColourInfo = nullptr;
    PositionInfo* m_PosInfo = nullptr;
    CustomSetting* m_custom = nullptr;
    kiv::panels::PanelRequestSender m_send;

    QVariantList m_zqinfos;
    QVariantMap m_cur_fxzst_secu;
    kiv::panels::FullTickSecurity m_security;
    std::int32_t m_level2 = 0;
    std::int64_t m_lockindex = -1;
    std::int64_t m_nstartxh = 0;
    std::int64_t m_npagenum = 1000;
    bool m_loading = false;
    // The security the outstanding request asked for.
    std::optional<std::pair<std::int16_t, QString>> m_asked;
    std::vector<TickInfo> m_ticks;
    float m_rowHeight = 20;

    QPointer<QWidget> m_view;
    QPointer<QTableView> m_etick;
    QPointer<IndicatorTabStrip> m_tickseg;
    FullTickModel* m_model = nullptr;
};
