// The rows of the indicator chooser's table. KivSelFxtZbViewCell is one row
// view, painted by the table: a header row (a section title and a hint), or
// a data row of up to three formulas side by side, each with its name and
// up to two icons. A data row turns a click into its request by the click's
// x and the row's mode (cellClick): the choice goes to the host, parameters,
// common-list changes, deletions and edits to the chooser.
//
// KivSelFxtZbView2 is the strip under the table with "+ 新建指标".
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <memory>

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "charts/indicators/SelFxtZbModel.h"

class ColourInfo;
class KIVCoreSDKDelegateios;
class KivFxtZbDelegate;
class KivSelFxtZbDelegate;
class NSLabel;
class PositionInfo;
class QPainter;

// The chooser's skin images and row colours and font, read once for all
// its rows.
struct ChooserLook {
    QImage paraset, edit, add, sub, del;
    QColor back, titleBack, text, selected, note;
    QFont font;
    double edge = 10;  // SCLABEL_Edge
    kiv::charts::ChooserIcons icons() const;
};
ChooserLook chooserLook(KIVCoreSDKDelegateios* sdk);

class KivSelFxtZbViewCell {
public:
    // initWithFrame:reuseIdentifier:kivCoreSDKDelegate:fxtdele: (a data row)
    // and initWithFrame3:... (a header row); look is shared, not owned.
    static std::unique_ptr<KivSelFxtZbViewCell> dataRow(const QRectF& frame, const QString& reuseIdentifier,
                                                        std::shared_ptr<const ChooserLook> look,
                                                        KivSelFxtZbDelegate* fxtdele);
    static std::unique_ptr<KivSelFxtZbViewCell> headerRow(const QRectF& frame, const QString& reuseIdentifier,
                                                          std::shared_ptr<const ChooserLook> look,
                                                          KivSelFxtZbDelegate* fxtdele);

    // Shows text in slot 0-2 with its formula's index number; on a header
    // slot 0 is the title and slot 1 the hint.
    void SetInfo(const QString& text, int slot, int zbindex);
    // The name of the pane's current formula is drawn selected.
    void SetCurZbIndex(int zbindex);
    // The row mode (0 choose, 1 edit, 2 common list) and section; sets the
    // icons.
    void SetImageInfo(int mode, int section);
    void cleanscreen();
    // A click at a point in the row's coordinates (headers ignore it).
    void OnClick(QPointF point);
    static bool IsPtInRect(QPointF point, const QRectF& rect) { return kiv::charts::IsPtInRect(point, rect); }
    // The slots' handlers: left side, name, right icon.
    void onview1() { handle(0, kiv::charts::ChooserRegion::Left); }
    void onview2() { handle(1, kiv::charts::ChooserRegion::Left); }
    void onview3() { handle(2, kiv::charts::ChooserRegion::Left); }
    void OnLabel1() { handle(0, kiv::charts::ChooserRegion::Name); }
    void OnLabel2() { handle(1, kiv::charts::ChooserRegion::Name); }
    void OnLabel3() { handle(2, kiv::charts::ChooserRegion::Name); }
    void onview11() { handle(0, kiv::charts::ChooserRegion::Right); }
    void onview21() { handle(1, kiv::charts::ChooserRegion::Right); }
    void onview31() { handle(2, kiv::charts::ChooserRegion::Right); }

    void setFrame(const QRectF& frame);
    void layoutSubviews();
    const QRectF& frame() const { return m_frame; }
    void paint(QPainter& painter) const;

    void setM_fxtdelegate(KivSelFxtZbDelegate* host) { m_fxtdelegate = host; }
    void setM_delegate(KivFxtZbDelegate* chooser) { m_delegate = chooser; }
    const QString& reuseIdentifier() const { return m_reuse; }

    bool m_bheaderflag = false;
    int m_nsegindex = 0;
    int m_nsectionindex = 0;
    // The slots' names (header: title and hint) and index numbers.
    std::array<QString, 3> labels;
    std::array<int, 3> m_nzbindex{-1, -1, -1};
    std::array<bool, 3> selected{};
    // The icons on show and the images they show.
    std::array<bool, 3> leftShown{}, rightShown{};
    std::array<const QImage*, 3> leftImage{}, rightImage{};
    kiv::charts::ChooserCellFrames frames;

private:
    KivSelFxtZbViewCell(const QRectF& frame, const QString& reuse, std::shared_ptr<const ChooserLook> look,
                        KivSelFxtZbDelegate* fxtdele, bool header);
    void handle(int slot, kiv::charts::ChooserRegion region);

    QRectF m_frame;
    QString m_reuse;
    std::shared_ptr<const ChooserLook> look_;
    KivSelFxtZbDelegate* m_fxtdelegate = nullptr;
    KivFxtZbDelegate* m_delegate = nullptr;
};

class KivSelFxtZbView2 : public QWidget {
public:
    // initWithFrame:kivCoreSDKDelegate:fxtdele:
    KivSelFxtZbView2(const QRect& frame, std::shared_ptr<const ChooserLook> look, KivSelFxtZbDelegate* fxtdele,
                     QWidget* parent = nullptr);
    void setFrame(const QRect& frame);
    // The shared look changed (another skin): the label takes its colours.
    void takeLook();
    // The button: the chooser is asked for a new formula.
    void OnNewYhzb();
    void setM_delegate(KivFxtZbDelegate* chooser) { m_delegate = chooser; }
    KivSelFxtZbDelegate* m_fxtdelegate() const { return m_host; }
    NSLabel* label14() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const ChooserLook> look_;
    KivSelFxtZbDelegate* m_host = nullptr;
    KivFxtZbDelegate* m_delegate = nullptr;
    NSLabel* m_label = nullptr;
};
