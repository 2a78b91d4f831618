// DataFulltickComponent: the order-book or tick-list panel of the quote
// screens. One view serves every form; the owner's flags choose what it
// draws: the five-level book (draw5), the ten-level book (draw10) or its
// two-column form (draw102), the level-2 order queue (drawQueue) or the
// tick list (drawtick). Each drawing paints the whole view from the
// component's state.
//
// Clicks: the book's click rows are plain rectangles identified by tag
// (1000 + k), hit-tested on mouse release; the price-level drawings move
// the rows onto the levels they draw. A click on a drawn price of an
// order-book component sends "GGMMP_PRICE" with the price to vcdelegate.
// A click on a tick list opens the full tick window.
//
// The view is flipped (y grows downwards) and every drawing starts 5
// points below the top (tickrect).
//
// Delegates are not owned (GuardedDelegate).
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include "quote/panels/records/MmpInfo.h"
#include "quote/panels/records/TickInfo.h"
#include "quote/panels/records/mp_queue_ans.h"
#include "ui/common/KivRgba.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/KivSharedWindowController.h"

class ColourInfo;
class CustomSetting;
class PanelCore;
class PositionInfo;
class QPainter;

// Told about clicks on a tick list: a tick index, 999 from the more label.
class KivPkTickDelegate {
public:
    virtual ~KivPkTickDelegate() = default;
    virtual void OnClickPkTick(int index) = 0;
};

// The full tick window opened from a tick list (its own screen).
class EMFullTickWindow {
public:
    virtual ~EMFullTickWindow() = default;
    virtual void InitWithGGInfos(const QVariantList& ggInfos) = 0;
    virtual void OnTime() = 0;
    virtual void viewDidAppear(bool animated) = 0;
    virtual void viewDidDisappear(bool animated) = 0;
    virtual void SetWindowFrame(const QRect& frame) = 0;
    virtual QWidget* view() = 0;
};

// A delegate that is not owned; one that is a QObject is watched and reads
// as null once destroyed.
template <typename Delegate>
class GuardedDelegate {
public:
    Delegate* get() const { return m_guarded && m_object.isNull() ? nullptr : m_delegate; }
    void set(Delegate* delegate) {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_guarded = !m_object.isNull();
    }

private:
    Delegate* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_guarded = false;
};

class DataFulltickComponent : public QWidget, public KivWndDelegate {
    Q_OBJECT
public:
    // Makes the full tick window; none is made while no factory is set.
    using FullTickFactory = std::function<std::unique_ptr<EMFullTickWindow>(PanelCore*)>;
    static void SetFullTickFactory(FullTickFactory factory);

    // A click row: its tag, frame in the view, the child over its volume
    // part (in the row's coordinates; only with bmmpvolswitch) and whether
    // it takes clicks.
    struct ClickRow {
        int tag = 0;
        QRectF frame;
        std::optional<QRectF> child;
        bool hidden = false;
    };

    // initWithFrame:sdkdelegate:tickflag:. The core is not owned and
    // outlives the component. Tick flag 0 makes the more label, 1 or 4 ten
    // click rows, 8 or 9 twenty, 99 fourteen, any other none.
    DataFulltickComponent(const QRect& frame, PanelCore* sdkdelegate, int tickflag, QWidget* parent = nullptr);
    ~DataFulltickComponent() override;

    // Market type 100 to 103 of a market number (103 outside 0 to 76).
    static std::int16_t getMarketTypeFromSetCode(std::int16_t nSetcode);
    // The machine model (uname's machine field).
    static QString getDeviceVersion();

    void setFrame(const QRect& frame);

    // ---- intake ----
    // Ignored on an order-book component; otherwise replaces the ticks
    // (oldest first), takes rows 1000 to 1009 away and redraws.
    void showTick(const std::vector<TickInfo>& ticks);
    // Replaces the levels (best first) and the decimals; redraws an
    // order-book component only.
    void showMmp(const std::vector<MmpInfo>& levels, int xsflag);
    void showMmp2(int xsflag);
    // Queue mode only: the order sizes (bid queue first, then the ask
    // queue; an invalid element is a missing one) and the answer's head.
    void showMmpQueue(const QVariantList& orders, const mp_queue_ans* ansInfo);
    void clearMmpQueue();
    // Empties the ticks, the levels and the queue and repaints.
    void clearShown();
    void releasetickdata() { m_tickData.clear(); }
    void releasemmpdata() { m_mmpData.clear(); }
    void releasemmpQueuedata() { m_mmpQueueData.clear(); }

    const std::vector<TickInfo>& tickData() const { return m_tickData; }
    const std::vector<MmpInfo>& mmpData() const { return m_mmpData; }
    const QVariantList& mmpQueueData() const { return m_mmpQueueData; }
    const mp_queue_ans& queueAns() const { return m_Queueans; }

    // ---- what the drawings write ----
    // Up/down flags of a text's colour: 0 rise, 1 fall, 2 level.
    // One side of an order-book level: its label, its price (empty when the
    // price is out of range) and volume texts (empty without volume), and
    // the price's flag against the previous close.
    struct BookSideTexts {
        QString label;
        QString price;
        QString volume;
        int priceFlag = 2;
    };
    BookSideTexts bookSideTexts(bool bSell, int level) const;
    // One trade of the tick list: time, price, volume and direction mark
    // (empty when it has none), the price's flag against the previous
    // close and the mark's flag.
    struct TickRowTexts {
        QString time;
        QString price;
        QString volume;
        QString mark;
        int priceFlag = 2;
        int markFlag = 2;
    };
    TickRowTexts tickRowTexts(const TickInfo& tick) const;
    // The texts of every trade held, oldest first.
    std::vector<TickRowTexts> tickTexts() const;

    // ---- drawings (the rectangle handed to drawRect:) ----
    void drawRect(QPainter& painter, const QRectF& rect);
    void draw5(QPainter& painter, const QRectF& rect);
    void draw10(QPainter& painter, const QRectF& rect);
    void draw102(QPainter& painter, const QRectF& rect);
    void drawQueue(QPainter& painter, const QRectF& rect);
    void drawtick(QPainter& painter, const QRectF& rect);

    // ---- clicks ----
    const std::vector<ClickRow>& clickRows() const { return m_rows; }
    const ClickRow* clickRow(int tag) const;
    // The order-entry click of the row with that tag.
    void OnClickPk(int tag);
    void OnClickTick();
    void OnClickTickMore();
    void OnClickVol();
    // The more label: its frame and whether it shows (alpha 1).
    QRectF moreLabelFrame() const { return m_moreFrame; }
    bool moreLabelShown() const { return m_bmoreShown; }

    // ---- full tick window ----
    void InitWithGGInfos(const QVariantList& ggInfos);
    void GenFullvc();
    void OnFullTick();
    void OnCloseWindowController() override;
    EMFullTickWindow* fullTickWindow() const { return m_pfullvc.get(); }

    void ResetBlackColorInfo();
    void SetSdjyShowFlag(bool flag) { m_sdjyshowflag = flag; }

    QString GetQHTickDescription(const TickInfo& tick, int theSetcode) const;
    QString getTimeFromMinute(int minutes) const;
    QString getTimeFromSecond(int seconds) const;

    KivVCProtocol* vcdelegate() const { return m_vcdelegate.get(); }
    void setVcdelegate(KivVCProtocol* delegate) { m_vcdelegate.set(delegate); }
    KivPkTickDelegate* m_pktickdelegate() const { return m_tickDelegate.get(); }
    void setM_pktickdelegate(KivPkTickDelegate* delegate) { m_tickDelegate.set(delegate); }

    // ---- security and values ----
    std::int16_t mySetcode = 0;
    QString m_zqdm;
    QString m_zqname;
    int dataPre = 2;
    float closep = 0;
    bool zsFlag = false;

    // ---- mode flags ----
    bool bonlymmpflag = false;
    bool bonlytickflag = false;
    bool bonlymmpQueue = false;
    bool bLevel2 = false;
    bool m_bdraw10flag = false;
    bool m_bkivvertmode = false;
    bool bsmallonlytickflag = false;
    bool m_btwocolflag = false;
    bool m_bablevel2flag = false;
    bool m_bzstexpandvertflag = false;
    bool m_bqhmgflag = false;
    bool m_bnotickdividflag = false;
    bool m_bheriflag = false;
    bool m_bsmallpktickflag = false;
    bool m_bpkvolflag = true;
    bool m_bfulltickflag = false;
    int m_ntickflag = 0;
    int m_npktickindex = 0;
    bool m_sdjyshowflag = false;

    // ---- level-2 queue figures ----
    float m_buyavg = 0;
    float m_sellavg = 0;
    std::uint32_t m_buytotal = 0;
    std::uint32_t m_selltotal = 0;
    std::int32_t m_nlastbuy1num = 0;
    std::int32_t m_nlastlastbuy1num = 0;
    std::int32_t m_nlastsell1num = 0;
    std::int32_t m_nlastlastsell1num = 0;

    float viewWidth = 0;
    float viewHeight = 0;
    QRectF tickrect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct BookColumns;
    struct QueueSide;
    struct QueueHeader;

    ClickRow* row(int tag);
    // Shared pieces of the price-level books.
    QFont levelFont(double delta) const;
    QString levelLabel(bool bSell, int i) const;
    QString volumeText(float price, std::uint64_t volume) const;
    BookColumns measureBook(const QFont& font, int nFirst, int nCount, bool bOnlyFirst) const;
    void drawSide(QPainter& painter, const BookColumns& c, double xOrigin, const QRectF& rowRect, bool bSell, int level,
                  int tag);
    // The divider below the sell side: at yBase less half the gap between
    // the row and its text; with bSecond a second one below the buy side.
    void drawDivider(QPainter& painter, const QFont& font, double y0, double h, double yBase, bool bSecond);
    void drawQueueHeader(QPainter& painter, const QueueHeader& header);
    void drawQueueHalf(QPainter& painter, const QueueSide& side);
    QColor trendColour(std::uint32_t total, std::int32_t& last, std::int32_t& lastlast) const;
    // Colours of the scheme.
    QColor panelColour(const std::optional<KivRgba>& colour, const QColor& fallback) const;
    QColor upDown(int flag) const;
    int priceFlag(float price) const;
    QColor priceColour(float price) const;
    float iosversion() const;
    void setTickGeometry(const QSize& size);

    PanelCore* m_SDKDelegateios;
    ColourInfo* m_ColourInfo = nullptr;
    PositionInfo* m_PosInfo = nullptr;
    CustomSetting* m_custom = nullptr;

    std::vector<TickInfo> m_tickData;
    std::vector<MmpInfo> m_mmpData;
    QVariantList m_mmpQueueData;
    mp_queue_ans m_Queueans;

    std::vector<ClickRow> m_rows;
    bool m_bmoreLabel = false;
    QRectF m_moreFrame;
    bool m_bmoreShown = false;

    GuardedDelegate<KivVCProtocol> m_vcdelegate;
    GuardedDelegate<KivPkTickDelegate> m_tickDelegate;

    std::unique_ptr<EMFullTickWindow> m_pfullvc;
};
