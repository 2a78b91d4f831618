// IndicatorTabStrip: the flat tab strip of the quote screens, a row of
// equal-width text segments of which one is selected. The selection shows
// as a bar at the top (show mode 0) or bottom (1) of the selected segment,
// or as a label laid over it (2). Every column is filled with its own
// colour, and a one-point line runs along the top and bottom edges.
//
// Segments are W / (n + 0.5) wide (at most m_fmaxwidth when that is above
// 0): half a segment stays free at the right end. A click there, or on the
// selected segment, goes to the delegate's OnTouchit instead of changing
// the selection. Every selection change (also one set in code, also to the
// same index) emits actionSent() while the strip has a parent widget, then
// calls indexChangeBlock; an animated change does both only when its
// 0.15-second move has ended.
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class NSLabel;
class QVariantAnimation;

// Receives the clicks of a strip that do not change its selection. Both
// operations are optional.
class IndicatorTabStripDelegate {
public:
    virtual ~IndicatorTabStripDelegate() = default;
    virtual void OnTouchit(int index) { (void)index; }
    virtual void initDelegate2(IndicatorTabStripDelegate* delegate) { (void)delegate; }
};

class IndicatorTabStrip : public QWidget, public IndicatorTabStripDelegate {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 150;

    explicit IndicatorTabStrip(QWidget* parent = nullptr);
    IndicatorTabStrip(const QRect& frame, QWidget* parent = nullptr);
    explicit IndicatorTabStrip(const QStringList& sectionTitles, int indicatorShowMode = 0,
                               IndicatorTabStripDelegate* delegate = nullptr, QWidget* parent = nullptr);
    ~IndicatorTabStrip() override;

    // The delegate is not owned.
    void initDelegate(IndicatorTabStripDelegate* delegate) { m_delegate = delegate; }
    void initDelegate2(IndicatorTabStripDelegate* delegate) override { m_delegate = delegate; }
    IndicatorTabStripDelegate* m_hdelegate() const { return m_delegate; }

    const QStringList& sectionTitles() const { return m_titles; }
    void setSectionTitles(const QStringList& titles) { m_titles = titles; }
    std::function<void(qint64)> indexChangeBlock;

    qint64 selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 index) { setSelectedIndex(index, false); }
    void setSelectedIndex(qint64 index, bool animated);

    // Applies the frame, then lays the segments out again (also before the
    // strip is first shown).
    void setFrame(const QRect& frame);
    // The size the strip takes when its frame is empty: every segment as
    // wide as the widest title with its insets.
    QSize sizeHint() const override;

    // Layout results.
    double segmentWidth() const { return m_segmentWidth; }
    double height() const { return m_height; }
    QRectF frameForSelectionIndicator() const;
    // Where the indicator is drawn now (between two places while it moves).
    QRectF indicatorFrame() const;
    NSLabel* selectedLable() const { return m_selectedLabel; }
    // A segment's title as drawn: in the strip's font, or, when it is wider
    // than its segment, in a smaller one (down to kSmallestTitleSize, in the
    // font's own unit, points or pixels) and
    // cut with an ellipsis if even that is too wide, so that titles never
    // run into their neighbours on a narrow strip.
    struct FittedTitle {
        QFont font;
        QString text;
    };
    static constexpr double kSmallestTitleSize = 9;
    FittedTitle fittedTitle(qint64 index) const;
    QWidget* upLine() const;
    QWidget* underLine() const;
    int indicatorShowMode() const { return m_showMode; }

    // Settings (see the defaults in the .cpp). The colour and font setters
    // take effect at once, on the selected label too, so a skin change
    // needs no new layout.
    bool blineflag = false;
    bool haveClickAnimated = false;
    float m_fmaxwidth = -1.0f;
    float m_fiosverison = 0;
    int selectionIndicatorMode = 1;
    double selectionIndicatorHeight = 5.0;
    qint64 indicatorMargin = 0;
    QMarginsF segmentEdgeInset{5, 0, 5, 0};
    QColor linecolor = Qt::transparent;

    const QFont& font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    // Also gives each line this colour while the line has none of its own.
    void setBackgroundColor(const QColor& color);
    QColor upLineColor() const { return m_upLineColor; }
    void setUpLineColor(const QColor& color);
    QColor underLineColor() const { return m_underLineColor; }
    void setUnderLineColor(const QColor& color);
    QColor selectionIndicatorColor() const { return m_indicatorColor; }
    void setSelectionIndicatorColor(const QColor& color);
    QColor selectLableTextColor() const { return m_selectedTextColor; }
    void setSelectLableTextColor(const QColor& color);
    QColor selectLableBackgroundColor() const { return m_selectedBackgroundColor; }
    void setSelectLableBackgroundColor(const QColor& color);

    void updateSegmentsRects();

signals:
    // The control's action: a selection change, while it has a parent.
    void actionSent(IndicatorTabStrip* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setDefaults();
    void notifySelection();
    void placeSelectedLabel();
    double titleWidth(qint64 index) const;
    static void colorLine(NSLabel* line, const QColor& color);

    int m_showMode = 0;
    IndicatorTabStripDelegate* m_delegate = nullptr;
    QStringList m_titles;
    qint64 m_selectedIndex = 0;
    double m_height = 32.0;
    double m_segmentWidth = 0;
    QRectF m_layerFrame;
    QFont m_font;
    QColor m_textColor;
    QColor m_backgroundColor;
    QColor m_upLineColor;
    QColor m_underLineColor;
    QColor m_indicatorColor;
    QColor m_selectedTextColor;
    QColor m_selectedBackgroundColor;
    QVariantAnimation* m_move = nullptr;
    NSLabel* m_selectedLabel = nullptr;
    // Plain fills: a palette of their own would be resolved again at every
    // colour set and every reparenting of the strip.
    NSLabel* m_upLine = nullptr;
    NSLabel* m_underLine = nullptr;
};
