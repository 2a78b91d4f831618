// EChipView: the chip (cost) distribution panel beside the K-line chart. It
// shows, for the bar under the chart's cursor, at which prices the volume
// held now was bought: mode 1 the distribution coloured by the close with
// its profit share, average cost and the 90% or 70% band (picked in the band
// selector); modes 2 and 3 the chips acquired more than, or within, the last
// 5 ... 100 periods. Three mode buttons, a help button (landscape layout)
// or a close button (other layouts) sit along its top.
//
// The panel is thin: ChipModel keeps the requests, the calculation thread
// and the result on show; ChipDisplay builds what paintEvent draws. The
// chart beside it is its parent (ChipFxtParent) and its chip delegate
// (ChipFxtDelegate); the chart's drawing surface places it and asks it for
// the cursor bar after every redraw (ShowChipInfo).
//
// Thread-safety: main thread. Calculations run on the executor; their
// outcome comes back through the event loop and is dropped when the panel
// is gone.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>

#include "charts/indicators/CheckViewDelegate.h"
#include "charts/indicators/ChipDisplay.h"
#include "charts/indicators/ChipModel.h"
#include "ui/common/widgets/KivNSView.h"

class CustomSetting;
class EFxtSegment;
class EKivGetData;
class KIVCoreSDKDelegateios;
class NSLabel;

class EChipView : public KivNSView, public CheckViewDelegate, private kiv::charts::ChipModelHost {
public:
    // The subviews' tags.
    enum Tag {
        kBackView1 = 1101,
        kBackView2 = 1102,
        kBackView3 = 1103,
        kHelpBackView = 1104,
        kCloseBackView = 1105,
        kChipView1 = 101,
        kChipView2 = 102,
        kChipView3 = 103,
        kHelpView = 104,
        kCloseView = 105,
        k90BackLabel = 8809,
        k70BackLabel = 8807,
        kSegmentTag = 1
    };

    // initWithFrame:getdata:kivCoreSDKDelegate:heriflag: getdata and sdk
    // are kept, not owned. A null executor runs calculations on the thread
    // pool.
    EChipView(const QRect& frame, const EKivGetData* getdata, KIVCoreSDKDelegateios* sdk, int heriflag,
              QWidget* parent = nullptr, kiv::charts::ChipExecutor* executor = nullptr);
    ~EChipView() override;

    kiv::charts::ChipModel& model() { return m_model; }
    const kiv::charts::ChipModel& model() const { return m_model; }

    // Records the frame and lays the controls out for it.
    void setFrame(const QRect& frame);
    void UpdateHeriflag(int flag) { m_bheriflag = flag; }
    // The distribution of the bar `index` slots into the chart's window.
    void ShowChipInfo(int index) { m_model.ShowChipInfo(index); }
    void ShowChipInfo2(int index) { m_model.ShowChipInfo2(index); }
    void OnProcessNext() { m_model.OnProcessNext(); }
    // The chart closed the panel: a running calculation stops.
    void ParentHidden() { m_model.cancelRunning(); }

    // Controls.
    void OnChipView1() { selectMode(1); }
    void OnChipView2() { selectMode(2); }
    void OnChipView3() { selectMode(3); }
    void OnSel90();
    void OnSel70();
    void OnClick(int tag, int index) override;
    int GetSegNum() override { return 2; }
    void BringSubViews() override;
    void OnChipViewHelp();
    void OnChipViewClose();

    // What paintEvent draws now.
    std::vector<kiv::charts::ChipPrimitive> picture() const;

    void setM_pparent(ChipFxtParent* parent) { m_model.setM_pparent(parent); }
    ChipFxtParent* m_pparent() const { return m_model.parent(); }
    void setM_chipdelegate(ChipFxtDelegate* delegate) { m_model.setM_chipdelegate(delegate); }
    ChipFxtDelegate* m_chipdelegate() const { return m_model.chipDelegate(); }
    void setM_pparent2(QWidget* surface) { m_surface = surface; }
    QWidget* m_pparent2() const { return m_surface; }
    void setEGetData(const EKivGetData* data) { eGetData = data; }
    bool dataFlag() const { return m_dataFlag; }
    void setDataFlag(bool flag) { m_dataFlag = flag; }
    const QString& m_lastcode() const { return m_model.cacheKeys().m_lastcode; }
    int m_bheriflag1() const { return m_bheriflag; }
    int m_nsegindex() const { return m_segindex; }
    const QRect& m_rect() const { return m_frame; }
    EFxtSegment* chipseg() const { return m_chipseg; }
    // A subview by its tag (the table's back views, image views, labels).
    QWidget* subview(int tag) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // ChipModelHost.
    double panelAlpha() const override { return alpha(); }
    void setSelectorAlpha(double alpha) override;
    void redraw() override { update(); }
    void scheduleProcessNext() override;
    std::function<void(kiv::charts::ChipOutcome)> resultSink() override;

    void selectMode(int mode);
    void makeSubviews();
    void layoutTop(double W, double c, double y0);
    void place(QWidget* view, double x, double y, double w, double h);
    // Case 3 and 4 of the top row: an image of height hi in a title c high.
    void placeImage(QWidget* view, double x, double w, double hi, double c, double y0);

    kiv::charts::ChipModel m_model;
    const EKivGetData* eGetData = nullptr;
    KIVCoreSDKDelegateios* m_SDKDelegate = nullptr;
    CustomSetting* m_custom = nullptr;
    QPointer<QWidget> m_surface;
    int m_bheriflag = 0;
    int m_segindex = 0;
    bool m_dataFlag = false;
    QRect m_frame;
    QSize m_size1, m_size4, m_size5, m_size6;

    KivNSView* chipbackview1 = nullptr;
    KivNSImageView* m_chipview1 = nullptr;
    KivNSView* chipbackview2 = nullptr;
    KivNSImageView* m_chipview2 = nullptr;
    KivNSView* chipbackview3 = nullptr;
    KivNSImageView* m_chipview3 = nullptr;
    KivNSView* m_chiphelpbackview = nullptr;
    KivNSImageView* m_helpview = nullptr;
    KivNSView* m_chipclosebackview = nullptr;
    KivNSImageView* m_closeview = nullptr;
    NSLabel* m_90backLabel = nullptr;
    NSLabel* m_70backLabel = nullptr;
    EFxtSegment* m_chipseg = nullptr;
};
