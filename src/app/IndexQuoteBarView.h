// IndexQuoteBarView: the main window's bottom bar, a row of four market
// indices (name, last price, change, change in percent, turnover),
// refreshed every two seconds by one multi-security quote request through
// the session bridge. A click on an index opens its single-security page
// and puts it first in the recently viewed list.
//
// The bar sends its first request when made and then on a 2-second
// platform timer (so tests drive it with a manual clock); the timer stops
// with PreDealloc or the bar's destruction. Everything the bar draws comes
// from the stored answers; an index never answered is not drawn. While
// the quote link is down (QuoteLinkState) the figures are drawn grey:
// they are the last ones received, not live.
//
// Services (application delegate, its session bridge, the quote core's
// colours and settings) come from
// KivSharedWindowController::ApplicationDelegate() at creation; any of them
// may be missing, and then the bar sends nothing or draws with defaults.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QVariantMap>

#include "app/IndexQuoteBarModel.h"
#include "ui/platform/Timer.h"
#include "ui/platform/widgets/WindowBars.h"

class ColourInfo;
class CustomSetting;
class HqResultData;
class KIVCoreSDKDelegate;
class KivNSView;
class SessionMgrBridge;

class IndexQuoteBarView : public kiv::platform::WindowBarView {
    Q_OBJECT
public:
    // Sends one request body; false when it could not be sent. The option
    // must come back with the answer to OnReceiveHq2.
    using RequestSender = std::function<bool(const IndexQuoteRequest& request)>;

    static constexpr double kLeft = 20;   // m_fleft
    static constexpr double kSpan = 300;  // m_fspan
    static constexpr int kRefreshMs = 2000;

    explicit IndexQuoteBarView(QWidget* parent = nullptr);
    // A bar that sends through sender instead of the session bridge.
    IndexQuoteBarView(QWidget* parent, RequestSender sender);
    ~IndexQuoteBarView() override;

    // Builds and sends the requests of one refresh.
    void OnRefZsHq();
    // The bridge's answer; true when it was taken in (and the bar redrawn).
    bool OnReceiveHq2(const QVariantMap& answer, const QString& option);
    // The same answer over the auxiliary socket client.
    void OnReceiveData(int funcID, int windIndex, const HqResultData& result);
    // Whether level-2 quotes are on for the security.
    bool ResetL2flag(const QString& code, int setcode) const;
    // The colour of a move: rise, fall or no change.
    QColor GetHqColor2(double dChange) const;
    // A click on the cell: opens the index drawn there.
    void OnClickView(KivNSView* cell);
    // Stops the refresh timer.
    void PreDealloc();

    const IndexQuoteBarModel& model() const { return m_model; }
    bool isRefreshing() const { return m_timer.isActive(); }
    // The click cell of that tag (1 to 4); null outside.
    KivNSView* cell(int tag) const;
    // The figures are drawn as stale (the quote link is down).
    bool showsStale() const { return m_stale; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void init();
    void drawRow(QPainter& painter);

    IndexQuoteBarModel m_model;
    KIVCoreSDKDelegate* m_appDelegate = nullptr;
    RequestSender m_sender;
    kiv::platform::Timer m_timer;
    std::vector<KivNSView*> m_cells;
    bool m_stale = false;
};
