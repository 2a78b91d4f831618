// EKivZstView: the time-share (minute) chart of one security: the price
// pane with its average line, the volume pane and the indicator panes, the
// period bar and the crosshair. Its state and every calculation live in
// ZstModel; the view lays out its children, draws what the model holds and
// forwards the intakes. Its host, the time-share host view, talks to it
// through ZstDelegate.
//
// Thread-safety: main thread.
#pragma once

#include <array>

#include <memory>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QImage>
#include <QWidget>

#include "charts/common/ChartInputShared.h"
#include "charts/common/crossdelegate.h"
#include "charts/indicators/CheckViewDelegate.h"
#include "charts/timeshare/ZstDelegate.h"
#include "charts/timeshare/ZstDetailBox.h"
#include "charts/timeshare/ZstInput.h"
#include "charts/timeshare/ZstLayout.h"
#include "charts/timeshare/ZstModel.h"
#include "charts/timeshare/ZstPaint.h"

class DataDetailComponent;
class EFxtSegment;
class KivNSImageView;
class NSLabel;
class EKivCrossView;
class EKivGetData;
class KIVCoreSDKDelegateios;
class CustomSetting;

namespace kiv::platform {
struct Notification;
}

namespace kiv::charts {

class EKivZstView : public QWidget,
                    public crossdelegate,
                    public CheckViewDelegate,
                    private ZstModelHost,
                    private ZstInputHost {
public:
    // The crosshair is made this long after construction.
    static constexpr int kCrossDelayMs = 21;
    // Tags of the image views.
    static constexpr int kLeftArrowTag = 1327;
    static constexpr int kRightArrowTag = 1329;
    static constexpr int kFullScreenTag = 912;
    static constexpr int kStarAfterHoursTag = 1912;

    // getdata and sdk are kept, not owned, and must outlive the view; so
    // must engine and shared (either may be null).
    EKivZstView(const ZstConstruction& args, const EKivGetData* getdata, KIVCoreSDKDelegateios* sdk,
                ZstFormulaEngine* engine, ZstSharedQuote* shared, QWidget* parent = nullptr);
    ~EKivZstView() override;

    ZstModel& model() { return model_; }
    const ZstModel& model() const { return model_; }
    ZstLayout& layout() { return layout_; }
    const ZstLayout& layout() const { return layout_; }
    ZstInput& input() { return *m_input; }
    void setDelegate(ZstDelegate* delegate) {
        m_delegate = delegate;
        layout_.setSessions(delegate);
        m_input->setDelegate(delegate);
    }
    // The page controller the chart's page messages go to (may be null).
    void setPage(KivVCProtocol* page) { m_input->setPage(page); }
    // The crosshair's data box (null until the crosshair first showed it),
    // and the same when it is the chart's own plain box (named from the
    // global namespace: the screens' box of that name is in kiv::screens).
    ZstDetailBox* detailBox() const { return m_detail; }
    ::DataDetailComponent* detailComponent() const;
    // The host's box in place of the plain one (an empty factory gives the
    // plain one back); a box already made stays until the next.
    void setDetailBoxFactory(ZstDetailBoxFactory factory) { m_detailFactory = std::move(factory); }
    // The side-panel arrow's button (null until the arrow is made).
    KivNSImageView* leftRightView() const { return m_plrview; }

    // Commands of the host.
    void UpdateHqInfo(const EKivSinHqInfo& record) { m_input->UpdateHqInfo(record); }
    void OnChangeZb(int formula) { m_input->OnChangeZb(formula); }
    void DoAfterChangeZbParam() { m_input->DoAfterChangeZbParam(); }
    void CleanScreen() { m_input->CleanScreen(); }
    void ReInitInfo(const QString& code, const QString& name, int setcode) { m_input->ReInitInfo(code, name, setcode); }
    void HideFtFlag(int flag) { m_input->HideFtFlag(flag); }
    void SetMineflag(bool on) { m_input->SetMineflag(on); }
    // Marks the chart as the main one, whose own trades are drawn, and reads
    // the trades again.
    void setM_bmainzstflag(bool on);
    // The host's trades changed: the settings' copy is read again.
    void UpdateJyBsData();
    void showPzxh(const std::vector<Signal_Unit>& list);
    // The widget of a label record (same order as the layout's labels).
    NSLabel* labelWidget(const ZstLabel* label) const;
    // Re-applies the scheme's colours to the labels.
    void ReinitWithBackColor();

    // Intake.
    void showMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote);
    void showHisMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote, int date);
    void show5Minute(const std::vector<Minute_Unit>& minutes, const mp_5zst_ans& head, const EKivSinHqInfo* quote);
    void showJhjj(const std::vector<Jhjj_Unit>& steps);

    // Layout and calculation. setFrame keeps the frame and lays out.
    void setFrame(const QRect& frame);
    void OnReSize() override;
    void setTimeAxiesLabel() override;
    void calIt() override;
    void GenZstCross() override;
    EKivCrossView* zstCross() const { return m_zstCross; }
    EFxtSegment* periodBar() const { return m_zqsegment; }
    void predealloc();
    // Has the chart's picture drawn again at the next paint.
    void invalidatePicture();
    // How often the picture has been drawn (tests).
    int pictureBuilds() const { return m_pictureBuilds; }
    // The picture as last drawn; none while the chart is hidden.
    const QImage& picture() const { return m_picture; }

    // crossdelegate
    void OnHisZst() override {}
    void OnHideHisZst() override {}
    std::int32_t GetPeriod() override { return 0; }
    bool IsFtMaxFlag() override { return false; }
    QWidget* GetAboveView() override { return nullptr; }
    std::optional<QRectF> GetZstZbRect(int index) override;

    // The text buttons and image views, by tag for the images.
    NSLabel* m_zqlabel = nullptr;
    NSLabel* m_prelabel = nullptr;
    NSLabel* m_nextlabel = nullptr;
    KivNSImageView* imageView(int tag) const;
    void OnPreClick();
    void OnNextClick();
    void OnKLeft();
    void OnKRight();
    void OnFullScreen();
    void OnKcbPhView();
    void OnExitFullScreen() { m_input->OnExitFullScreen(); }

    // CheckViewDelegate: the period bar.
    void OnClick(int index, int reqid) override;
    int GetSegNum() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A hidden chart lets its picture go: the pages out of sight keep no
    // pixels; the next paint draws it anew.
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Left, Right and Escape are the chart's (ZstInput::keyDown); other keys
    // go on to the screen holding it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // After an intake: the labels applied, the picture due.
    void shown();
    // The pane captions of the last minute (unless the crosshair shows
    // another) and, in the dynamic tirb layout, the quote header.
    void refreshCaptions();
    // ZstModelHost
    double textWidth(const QString& text) const override;
    void selectPeriod(int segment) override;
    void crossDecimals(int decimals) override;
    void crossClose(float close) override;
    void crossGeometry(float perRowHeight, float auctionOffset) override;
    void placeOverlayLabel() override;
    void layoutAxisLabels() override;
    void layoutHeader() override;
    double overlayLabelAlpha() const override;
    void hideAuctionLabel() override;
    void setVolumeCaption(const QString& text) override;
    void ShowLeftRightIcon(int state) override { m_input->ShowLeftRightIcon(state); }

    // ZstInputHost
    void refreshShow() override;
    void setTracking(bool on) override;
    void showDetail(const FxtRect& frame) override;
    void hideDetail() override;
    float detailWidth(float height) override;
    // The data box lies on the crosshair view once it exists; made on
    // first need.
    QWidget* detailParent();
    void makeDetail();
    void detailChanged() override;
    void takeFocus() override;
    void display() override { invalidatePicture(); }
    void labelsChanged() override { applyLayout(); }
    void arrowChanged() override;
    void afterHoursChanged() override;
    void BringKLeftRight() override;
    QSizeF skinImageSize(const QString& name) const override;

    // The labels and child views as the layout left them.
    void makeLabelWidgets();
    void applyLayout();
    // What a view without area takes: the stacking order and which views
    // show.
    void applyWithoutArea();
    // The child views the layout places, each with its record (views not
    // made are null).
    std::array<std::pair<QWidget*, const ZstChild*>, 8> childViews() const;
    bool segmentShows(const ZstChild& segment) const {
        return segment.alpha > 0 && segment.frame.height > 0 && !model_.m_bnozqseg;
    }
    // The axis values that the cursor's price or change box stands on are
    // hidden while it does (the box tells the price at that height), and
    // shown again once it moves on; so are those the data box covers, until
    // it moves off them or closes.
    void clearAxisUnderCursor();
    void runLabelAction(ZstAction action);

    void OnGgHqTitle(const kiv::platform::Notification& note);
    void makeButtons();
    // Paints the chart into the picture the view shows.
    void paintChart();
    // The marks' colours, fonts, switches and trades for the next paint.
    void markStyle();

    ZstModel model_;
    ZstMemoMeasurer measurer_;
    ZstLayout layout_{model_, measurer_};
    std::unique_ptr<ZstInput> m_input;
    ChartClickCounter m_clicks;
    ZstDetailBox* m_detail = nullptr;
    ZstDetailBoxFactory m_detailFactory;
    KivNSImageView* m_plrview = nullptr;
    // The host's trades as last read (the painting's copy).
    std::optional<QVariantMap> trades_;
    std::vector<NSLabel*> labelWidgets_;
    // The axis values hidden under the cursor's boxes and the data box.
    std::vector<NSLabel*> coveredAxis_;
    std::vector<KivNSImageView*> markerWidgets_;
    // The image views by tag (the first made of a tag), looked up at every
    // application of the layout.
    std::unordered_map<int, KivNSImageView*> imageViews_;
    // Each label as last applied to its widget.
    std::vector<std::optional<ZstLabel>> applied_;
    QWidget* closeButton_ = nullptr;
    KivNSImageView* closeImage_ = nullptr;
    int appliedStamp_ = 0;
    std::unique_ptr<CustomSetting> ownSettings_;
    const EKivGetData* eGetData;
    KIVCoreSDKDelegateios* m_SDKDelegate;
    EFxtSegment* m_zqsegment = nullptr;
    EKivCrossView* m_zstCross = nullptr;  // a child of the view
    ZstDelegate* m_delegate = nullptr;
    ZstPaintStyle paintStyle_;
    QHash<QString, QImage> skinImages_;
    QImage m_picture;
    bool m_pictureStale = true;
    int m_pictureBuilds = 0;
};

}  // namespace kiv::charts
