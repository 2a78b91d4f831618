// EKivFxtView: the K-line (candlestick) chart of one security. The widget
// is thin: its state, intake, calculation, ranges and redraw order live in
// FxtModel, which it serves as host (clock, crosshair, text measuring,
// relayout) and whose redraw steps it carries out. It owns the sub-views
// the construction creates: the period bar, the function labels, the tip
// label and, 21 ms after construction, the crosshair.
//
// Drawing: the chart layer is one cached picture (FxtChartLayer). Only a
// redraw of the model, a resize or a scheme change marks it stale; the
// labels and the crosshair are child widgets above it, so pointing at the
// chart never redraws the picture. Redraws asked for by the deferred paths
// (displayLater, the 21 ms one-shot of the construction and the scheme
// change) are merged: however many arrive before the timer fires, one
// display runs.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QTimer>
#include <QWidget>

#include "charts/common/ChartInputShared.h"
#include "charts/common/crossdelegate.h"
#include "charts/indicators/CheckViewDelegate.h"
#include "charts/kline/DataFxtDrawViewEx.h"
#include "charts/kline/FxtCaption.h"
#include "charts/kline/FxtInput.h"
#include "charts/kline/FxtLabelWidgets.h"
#include "charts/kline/FxtLayout.h"
#include "charts/kline/FxtModel.h"
#include "charts/kline/FxtPictureTail.h"

class ColourInfo;
class CustomSetting;
class DataFxtDetailComponent;
class EChipView;
class EFxtSegment;
class EKivCrossView;
class EKivGetData;
class KIVCoreSDKDelegateios;
class NSLabel;
class QNativeGestureEvent;
class timecfgInfo;

// What the chart's owner answers: a new series, older history, messages to
// the screen. Every request does nothing without an owner.
class FxtViewOwner {
public:
    virtual ~FxtViewOwner() = default;
    virtual void changeFXTPara() {}
    virtual void getMoreFXTData() {}
    virtual void OnPushVC(const QVariantMap&) {}
    // Edit the parameters of a formula; switch to the time-share chart.
    virtual void OnModifyZb(int /*formula*/) {}
    virtual void switchToZst() {}
    virtual void switchToZst2() {}
    // Clicks the host may answer; the chart's own handling comes first.
    virtual void OnFxtSingleClick() {}
    virtual void OnFxtDoubleClick() {}
    // The level-2 label expanded or collapsed the level-2 panel.
    virtual void OnFxtL2Expand(bool /*expanded*/) {}
    // The history time-share window: move an open one to a date, open it
    // anchored at `top`, follow the crosshair's bar, close it.
    virtual void switchToHisZst(int /*date*/) {}
    virtual void switchToHisZst2(int /*date*/, float /*top*/) {}
    virtual void switchToHisZst3(int /*date*/) {}
    virtual void HideHisZst() {}
    // The indicator picker for a lower pane or the main pane.
    virtual void OnSelZbFromFxt(int /*formula*/) {}
    virtual void OnSelZbFromFxt2(int /*formula*/) {}
    // The previous or next security.
    virtual void SwitchPreFxt() {}
    virtual void SwitchNextFxt() {}
    // The chip panel's help button.
    virtual void OnChipHelp() {}
    // The trading-time table the chart's minute bars follow; null: none.
    virtual const timecfgInfo* tradingTimeTable() const { return nullptr; }
};

namespace kiv::charts {
class FxtChipLink;
}

class EKivFxtView : public QWidget,
                    public crossdelegate,
                    public CheckViewDelegate,
                    private kiv::charts::FxtModelHost,
                    private kiv::charts::FxtRedrawSteps,
                    private kiv::charts::FxtInputHost {
public:
    static constexpr int kDeferredDisplayMs = 21;

    // The function labels, in the order the construction creates them.
    enum FunctionLabel {
        kPreLabel,
        kNextLabel,
        kZqLabel,
        kZbLabel,
        kFqLabelBack,
        kFqLabel,
        kLayLabelBack,
        kLayLabel,
        kZsNameLabelBack,
        kZsNameLabel,
        kChipLabel,
        kHpLabel,
        kFunctionLabelCount
    };

    // titleFont, btnFont and zbFlag are kept without effect on the view.
    EKivFxtView(const QRect& frame, float titleHeight, float dateHeight, float btnHeight, float titleFont,
                float btnFont, bool zbFlag, const EKivGetData* getdata, bool twomode, KIVCoreSDKDelegateios* sdk,
                const QString& zqdm, int setcode, bool heriflag, bool qqbdflag, QWidget* parent = nullptr);
    ~EKivFxtView() override;
    EKivFxtView(const EKivFxtView&) = delete;
    EKivFxtView& operator=(const EKivFxtView&) = delete;

    kiv::charts::FxtModel& model() { return m_model; }
    const kiv::charts::FxtModel& model() const { return m_model; }
    // The layout and labels as plain values, and the widgets made of them.
    kiv::charts::FxtLayout& layout() { return m_layout; }
    const kiv::charts::FxtLayout& layout() const { return m_layout; }
    // A chart under a hidden host makes its label widgets when it is first
    // shown: until then nothing reads them.
    const kiv::charts::FxtLabelWidgets& labelWidgets() const { return m_widgets; }
    // What the user's input does to the chart.
    kiv::charts::FxtInput& input() { return *m_input; }
    // The bar detail box beside the crosshair; null until first shown.
    DataFxtDetailComponent* detailView() const;
    // The caption pass over the layout's labels.
    kiv::charts::FxtCaption& caption() { return m_caption; }
    // Runs the caption pass for the cursor as it stands (a crosshair move)
    // and applies the labels that changed.
    void refreshCaption();
    // The widget of a label record by field name; null when there is none.
    QWidget* childNamed(const QString& name) const { return m_widgets.widget(m_layout.board().find(name)); }

    // ---- Intake (forwarded to the model) ----
    void showAnalyse(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo& quote);
    void updateKLine2(const std::vector<Analyse_Unit>& bars, int index);
    bool refreshAnalyse(const EKivSinHqInfo& quote, int date, int hour, int minute);
    void showAnalyse_LayZs(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo* quote);
    void updateKLine2_LayZs(const std::vector<Analyse_Unit>& bars, int index);

    // A new security (its market class from the quote core unless given):
    // the chart empties, lays itself out for the class's period bar and asks
    // its owner for the bars once.
    void ReInitInfo(const QString& code, const QString& name, int setcode, const QString& gglb = {});

    // The screen shows the period bar itself: the chart shows none of its
    // own from now on.
    void UseOwnerPeriodBar();

    // The owner's level-2 panel expanded or collapsed: the label follows.
    void OnL2Expand(bool expanded) { m_input->OnL2Expand(expanded); }

    // ---- Zoom arrow (vertical layouts) ----
    // The host's zoom flag: whether the arrow may show at all.
    void ShowZoomFlag(bool shown) { m_layout.m_bshowzoomflag = shown; }
    void ShowLeftRightIcon(int state) { m_input->ShowLeftRightIcon(state); }
    void OnLeftRightFxt() { m_input->OnLeftRightFxt(); }
    void UpdateLrFrame() { m_input->UpdateLrFrame(); }
    // The arrow's button; null until the arrow is first shown.
    QToolButton* zoomArrow() const { return m_plrview; }

    // ---- Drawing surface ----
    kiv::charts::DataFxtDrawViewEx& drawView() { return m_drawView; }
    // Price gaps shown.
    void ShowQkFlag(bool shown);
    bool GetShowQkFlag() const { return m_drawView.state.showQk; }
    // The start index of the last series, as its answer gave it.
    void setOffset(std::uint32_t offset) { m_theOffset = offset; }
    std::uint32_t theOffset() const { return m_theOffset; }
    // The host's trade marks: their time range and "BUYFLAG"/"SELLFLAG"
    // dates; the chart redraws.
    void setTradeMarks(const QString& start, const QString& end, const QVariantMap& marks);
    // Opens the ex-rights list of a mark click; not owned, may be null.
    void setCqcxOpener(kiv::charts::FxtCqcxOpener* opener) { m_drawView.cqcx = opener; }

    // ---- Redraw ----
    void display();
    // One display 21 ms from now, however many are asked for meanwhile.
    void displayLater() override;
    bool displayPending() const { return m_displayTimer.isActive(); }
    // Draws the cached picture when it is stale (paintEvent shows it).
    void ensurePicture();
    // How many times the cached picture was drawn, and how many of those
    // painted only the columns of the newest bars over it.
    int pictureBuilds() const { return m_pictureBuilds; }
    int pictureTails() const { return m_pictureTails; }
    // The cached picture as last drawn; none while the chart is hidden.
    const QImage& picture() const { return m_picture; }

    // ---- Construction and teardown ----
    void GenFxtCross();
    QRect GetRectFromPos(int slot) const;
    void ReinitWithBackColor();
    void PreDealloc();
    void dismissAllPopTipViews() {}
    // Stores the frame and places the panes and sub-views.
    void setFrame(const QRect& frame);
    // Applies the layout's labels, crosshair and period bar to the widgets.
    void applyLayout();
    // The zoom and indicator-settings buttons (sent by the host).
    void layoutButton();
    // The indicator-settings button: the owner edits the main pane's formula.
    void OnSetView();
    void zstClickAction(QObject* sender);
    void fqClickAction(QObject*) {}

    // The owner the chart's requests go to; not owned, may be null.
    void setOwner(FxtViewOwner* owner) { m_owner = owner; }
    // Replaces the wall clock the refresh gate reads (tests).
    void setClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }
    // The formula engine's user parameters of a formula (host-supplied).
    void setUserParams(kiv::charts::FxtUserParams params);

    // ---- Chip distribution ----
    // The panel is on: shown, in the landscape layout or vertical mode.
    bool IsChipFlag() const;
    // The chip switch toggles the panel; SwitchChip and EnableCmfb show
    // it, CloseCmfb hides it; UpdateCmfb does nothing.
    void OnChipClick();
    void SwitchChip();
    void EnableCmfb();
    void CloseCmfb();
    void UpdateCmfb() {}
    // Makes the panel (tag 1741) once, and places it where the drawing
    // surface's strip layout puts it (the right strip beside the price and
    // indicator panes), or hides it.
    void InitChipView();
    void UpdateRightView();
    // The panel; null until first shown.
    EChipView* chipView() const;
    // What the panel reads of the chart and asks of it.
    kiv::charts::FxtChipLink& chipLink() { return *m_chip; }

    // ---- Sub-views ----
    EKivCrossView* fxtCross() const;
    EFxtSegment* zqSegment() const;
    NSLabel* functionLabel(FunctionLabel which) const;
    NSLabel* ggtiplabel() const;
    const QStringList& zbywArray() const { return m_zbywArray; }
    const QStringList& zbnameArray() const { return m_zbnameArray; }

    // ---- Bars of periods, adjustment and indicators (CheckViewDelegate) ----
    void OnClick(int bar, int reqid) override { m_input->OnClick(bar, reqid); }
    int GetSegNum() override { return 7; }

    // ---- crossdelegate ----
    void OnHisZst() override { m_input->OnHisZst(); }
    void OnHideHisZst() override { m_input->OnHideHisZst(); }
    std::int32_t GetPeriod() override { return m_input->GetPeriod(); }
    bool IsFtMaxFlag() override { return m_model.m_bftmaxflag; }
    QWidget* GetAboveView() override { return this; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A hidden chart lets its pictures go: the pages out of sight keep no
    // pixels; the next paint draws the whole picture anew.
    void hideEvent(QHideEvent* event) override;
    // Pointer events become the input model's presses, moves, releases
    // and wheel notches; touchpad pinches and swipes its gestures.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Left, Right, Up, Down and Escape are the chart's (FxtInput::keyDown);
    // a click gives the chart the keyboard.
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // FxtModelHost.
    std::int64_t currentTime() const override;
    void changeFXTPara() override;
    void getMoreFXTData() override;
    void OnPushVC(const QVariantMap& message) override;
    bool crossShown() const override;
    void hideCross() override;
    double axisTextWidth(float volmax, float highest, int decimals) const override;
    void relayout() override;
    bool dotLine() const override;
    int barEndMinute(int hour, int minute, int barMinutes) const override;
    // FxtRedrawSteps.
    void calZB2() override { m_model.calZB2(); }
    void drawAxis() override { m_layout.drawAxis(); }
    void drawCaption() override;
    void drawTheView() override;
    void drawMaxMinPrice() override { m_layout.drawMaxMinPrice(); }
    // FxtInputHost.
    void ShowChipInfo(int slot) override;
    void refreshShow() override;
    void raiseCross() override;
    void setTracking(bool on) override { setMouseTracking(on); }
    void captionChanged() override { refreshCaption(); }
    void cursorFollowed() override;
    void showFxtDetail() override;
    void hideFxtDetail() override;
    void labelsChanged() override { applyLayout(); }
    void display(bool dragging) override;
    bool visible() const override { return isVisible(); }
    double frameY() const override { return geometry().y(); }
    void OnFxtSingleClick() override;
    void OnFxtDoubleClick() override;
    void OnFxtL2Expand(bool expanded) override;
    void switchToZst() override;
    void switchToZst2() override;
    void switchToHisZst(int date) override;
    void switchToHisZst2(int date, float top) override;
    void switchToHisZst3(int date) override;
    void HideHisZst() override;
    void OnSelZbFromFxt(int formula) override;
    void OnSelZbFromFxt2(int formula) override;
    void SwitchPreFxt() override;
    void SwitchNextFxt() override;
    void segmentTitles(const QStringList& titles, int current) override;
    void segmentSelect(int index) override;
    void segmentMark(int index) override;
    void segmentCheckMode(int mode) override;
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override;
    void CloseHisZst() override;
    QSizeF skinImageSize(const QString& name) const override;
    void zoomArrowChanged() override;
    void display2() override;
    void placeDetail();
    // The bar detail box, while shown, stands above every other view of the
    // chart: the crosshair's lines and price box, which a restacking of the
    // labels raises, pass under it.
    void keepDetailOnTop();
    // The crosshair's price box keeps off the detail box at that frame (none:
    // the box is hidden).
    void keepCrossPriceClear(const QRect& box);
    void nativeGesture(QNativeGestureEvent* event);
    void onAction(kiv::charts::FxtAction action);
    // The panel asks for the cursor bar and redraws (after a redraw).
    void drawChip();

    void configureLayout(const ColourInfo* colours);
    void commonIndicators();
    // A redraw of the model may keep the columns of the bars that did not
    // move; any other change draws the whole picture again.
    void invalidatePicture(bool whole = true);
    // The surface's settings, colours and chart state as they stand now.
    void syncSurface();
    // Brings the label widgets to the board, or leaves it to the first show
    // while a host above the chart is hidden and none is made yet.
    void syncWidgets();

    kiv::charts::FxtModel m_model;
    kiv::charts::FxtLayout m_layout{m_model};
    kiv::charts::FxtLabelWidgets m_widgets{this};
    bool m_widgetsMade = false;
    bool m_widgetsWaiting = false;
    kiv::charts::FxtCaption m_caption{m_layout};
    kiv::charts::DataFxtDrawViewEx m_drawView{m_model};
    std::uint32_t m_theOffset = 0;
    QString m_startTime, m_endTime;
    std::unique_ptr<kiv::charts::FxtFormulaBook> m_book;
    std::unique_ptr<kiv::charts::FxtCalcEngine> m_engine;
    std::unique_ptr<CustomSetting> m_ownSettings;
    CustomSetting* m_custom = nullptr;
    KIVCoreSDKDelegateios* m_SDKDelegate = nullptr;
    const EKivGetData* m_eGetData = nullptr;
    float m_btnHeight = 30;
    QRect m_rect;

    QPointer<EKivCrossView> m_fxtCross;
    QPointer<EFxtSegment> m_zqsegment;
    QStringList m_zbywArray, m_zbnameArray;

    QTimer m_displayTimer;
    QImage m_picture;
    bool m_pictureStale = true;
    // Whatever the picture was drawn from, the next one is drawn whole.
    bool m_pictureWhole = true;
    int m_pictureBuilds = 0;
    int m_pictureTails = 0;
    // What the picture shows, and the scratch image its newest columns are
    // painted on.
    std::optional<kiv::charts::FxtPictureInputs> m_pictureInputs;
    QImage m_pictureScratch;
    std::function<std::int64_t()> m_clock;
    FxtViewOwner* m_owner = nullptr;

    std::unique_ptr<kiv::charts::FxtInput> m_input;
    kiv::charts::ChartClickCounter m_clicks;
    // Wheel units not yet making a whole notch.
    int m_wheelUnits = 0;
    QPointer<DataFxtDetailComponent> m_detail;
    bool m_detailShown = false;
    // What the captions were last drawn for: a pointer move that keeps all
    // of it (a move within one bar's column) leaves them as they are.
    struct CaptionState {
        int cursor = -1, leftNum = -1, drawNum = -1;
        std::size_t bars = 0;
        bool cross = false;
        float crossX = 0;
        bool operator==(const CaptionState&) const = default;
    };
    CaptionState captionState() const;
    std::optional<CaptionState> m_captionDrawn;
    QPointer<QToolButton> m_plrview;
    std::unique_ptr<kiv::charts::FxtChipLink> m_chip;
    QPointer<EChipView> m_chipView;
    // The panel as the surface asks it.
    std::unique_ptr<kiv::charts::FxtChipPanel> m_chipPanel;
    // The panel follows the cursor bar 21 ms after each redraw.
    QTimer m_chipTimer;
};
