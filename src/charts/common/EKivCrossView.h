// EKivCrossView: the transparent overlay both charts lay over their panes
// while the user points at a bar or a minute. It draws the cross lines in
// the cross colour and shows small boxes at the edges: the price under the
// cursor on the left axis (9102), the change against the previous close on
// the right axis (9103) and the time under the panes (9105) in the edition
// layout, the minute's volume (9101), and over the K-line day chart the
// history link "历" (8100, or 8102 with its date) that opens and closes
// the time-share of the day under the cursor.
//
// The owning chart fills the properties on every pointer event and calls
// refreshShow; the view only lays out and draws. Drawing types (typeFlag):
// 1 time-share, 2 K-line, 3 K-line in the edition's dynamic layout, 4
// time-share in the edition layout; 5 and 6 (the vertical layouts) draw as
// 4. The charts keep their own picture cached, so a move repaints only the
// strips of the lines it moved (a line it left in place stays unpainted).
//
// The price box shows at most six decimals whatever the quote record says.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <vector>

#include <QFont>
#include <QColor>
#include <QHash>
#include <QLineF>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QWidget>

class ColourInfo;
class CustomSetting;
class EKivGetData;
class KIVCoreSDKDelegateios;
class NSLabel;
class crossdelegate;

class EKivCrossView : public QWidget {
public:
    enum Tag {
        kHistoryLink = 8100,
        kHistoryDateLink = 8102,
        kVolume = 9101,
        kPrice = 9102,
        kChange = 9103,
        kTime = 9105
    };
    static constexpr int kMaxDecimals = 6;

    EKivCrossView(const QRect& frame, float perRowHeight, const EKivGetData* getdata, KIVCoreSDKDelegateios* sdk,
                  bool heriflag, QWidget* parent = nullptr);

    void refreshShow();
    void setFrame(const QRect& frame);
    void SetVol(const QString& text);
    void setvolColor(const QColor& colour);
    void SetHeriflag(bool flag) { m_heri = flag; }
    void OnHisZst();
    void CloseHisZst();
    float GetZbBottom() const;
    float GetFxtZbBottom() const;
    QString GetLiStr() const;
    QString GetLiStr2() const;
    QString GetLiStr3() const;

    // A sibling box of the owner that stands above the crosshair while
    // both show (the K-line chart's bar detail box): a refresh raises the
    // crosshair under it, not over it.
    void keepBelow(QWidget* box);

    NSLabel* label(int tag) const;
    // The strips the lines of the current state cover.
    QRegion lineRegion() const;

    // Properties.
    float xPos = 0;
    float yPos = 0;
    float perRowHeight = 0;
    float viewWidth = 0;
    double viewHeight = 0;
    float titleHeight = 0;
    bool showFlag = false;
    std::int32_t typeFlag = 0;
    QRectF topRect, midRect, btmRect, f3Rect, f4Rect, f5Rect;
    bool m_btwomode = false;
    bool m_bzstflag = false;
    bool m_bduorzst = false;
    bool m_blayandjhjjflag = false;
    float dPer = 0;
    std::int32_t nhisdate = -1;
    float fjhjj_offset = 0;
    float m_fyprice = 0;
    std::int32_t nxsflag = 0;
    float m_fyzf = 0;
    float m_fclosep = 0;
    QString m_strtime;
    crossdelegate* m_crossdelegate = nullptr;
    // A rectangle of this view the price box keeps out of (the chart's data
    // box beside the cursor): a price box that would meet it stands just
    // right of it instead of at the left edge. Empty: none.
    QRectF keepClear;

    bool m_bhiszstflag() const { return m_hiszst; }
    bool m_bheriflag() const { return m_heri; }
    const EKivGetData* eGetData() const { return m_eGetData; }
    ColourInfo* colourInfo() const { return m_ColourInfo; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Common {
        std::int32_t period;
        float hx;
        float m;
    };
    Common common() const;
    std::int32_t drawType() const;
    bool edition() const;
    bool historyTexts() const;
    void placeHistoryLinks(bool refreshing);
    void placePriceBox(bool refreshing);
    void placeVolume(bool refreshing);
    void hide(int tag);
    QSizeF measure(int tag, const QString& text) const;
    QString historyText(bool closing) const;
    // The segments the lines of the current state are drawn as, and their
    // pen; none when no line shows.
    struct CrossLines {
        QColor colour;
        double width = 0;
        std::vector<QLineF> segments;
    };
    CrossLines crossLines() const;
    // The strip a segment's pixels lie in, across the view.
    QRect stripOf(const QLineF& segment) const;
    // Repaints the strips of the segments that went or came.
    void repaintLines();
    void relayout();
    // Raises this view over its siblings, under the box kept above it.
    void raiseAboveSiblings();
    // A box's raise (top) or lower asked during a pass; the pass's end
    // carries them out together, and not at all when they leave the order
    // as it was: Qt repaints all a box covers at each raise or lower, even
    // one that changes no order, and the boxes are stacked at every move.
    struct Stacking {
        QWidget* box;
        bool top;
    };
    void stackBox(QWidget* box, bool top);
    void restackBoxes();

    CustomSetting* m_custom = nullptr;
    ColourInfo* m_ColourInfo = nullptr;
    const EKivGetData* m_eGetData = nullptr;
    bool m_heri = false;
    bool m_hiszst = false;
    CrossLines m_drawnLines;
    std::vector<Stacking> m_stacking;
    QPointer<QWidget> m_keptAbove;
    // The boxes' texts as measured, up to a bound.
    struct MeasureKey {
        QString text;
        QFont font;
        bool operator==(const MeasureKey&) const = default;
        friend std::size_t qHash(const MeasureKey& k, std::size_t seed) { return qHashMulti(seed, k.text, k.font); }
    };
    static constexpr qsizetype kMeasuredTexts = 4096;
    mutable QHash<MeasureKey, QSizeF> m_measured;
};
