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
#include <cstdint>
#include <functional>
#include <memory>

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "charts/kline/FxtModel.h"
#include "charts/kline/crossdelegate.h"

class CustomSetting;
class EFxtSegment;
class EKivCrossView;
class EKivGetData;
class KIVCoreSDKDelegateios;
class NSLabel;

// What the chart's owner answers: a new series, older history, messages to
// the screen. Every request does nothing without an owner.
class FxtViewOwner {
public:
    virtual ~FxtViewOwner() = default;
    virtual void changeFXTPara() {}
    virtual void getMoreFXTData() {}
    virtual void OnPushVC(const QVariantMap&) {}
};

class EKivFxtView : public QWidget,
                    public crossdelegate,
                    private kiv::charts::FxtModelHost,
                    private kiv::charts::FxtRedrawSteps {
public:
    static constexpr int kDeferredDisplayMs = 21;

    // The function labels, in the order the construction creates them.
    enum FunctionLabel {
        kPreLabel, kNextLabel, kZqLabel, kZbLabel, kFqLabelBack, kFqLabel, kLayLabelBack, kLayLabel,
        kZsNameLabelBack, kZsNameLabel, kChipLabel, kHpLabel, kFunctionLabelCount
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

    // ---- Intake (forwarded to the model) ----
    void showAnalyse(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo& quote);
    void updateKLine2(const std::vector<Analyse_Unit>& bars, int index);
    bool refreshAnalyse(const EKivSinHqInfo& quote, int date, int hour, int minute);
    void showAnalyse_LayZs(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo* quote);
    void updateKLine2_LayZs(const std::vector<Analyse_Unit>& bars, int index);

    // ---- Redraw ----
    void display() { m_model.display(); }
    // One display 21 ms from now, however many are asked for meanwhile.
    void displayLater();
    bool displayPending() const { return m_displayTimer.isActive(); }
    // How many times the cached picture was drawn.
    int pictureBuilds() const { return m_pictureBuilds; }

    // ---- Construction and teardown ----
    void GenFxtCross();
    QRect GetRectFromPos(int slot) const;
    void ReinitWithBackColor();
    void PreDealloc();
    void dismissAllPopTipViews() {}
    // Stores the frame and places the panes and sub-views.
    void setFrame(const QRect& frame);

    // The owner the chart's requests go to; not owned, may be null.
    void setOwner(FxtViewOwner* owner) { m_owner = owner; }
    // Replaces the wall clock the refresh gate reads (tests).
    void setClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }
    // The formula engine's user parameters of a formula (host-supplied).
    void setUserParams(kiv::charts::FxtUserParams params);

    // ---- Sub-views ----
    EKivCrossView* fxtCross() const;
    EFxtSegment* zqSegment() const;
    NSLabel* functionLabel(FunctionLabel which) const;
    NSLabel* ggtiplabel() const;
    const QStringList& zbywArray() const { return m_zbywArray; }
    const QStringList& zbnameArray() const { return m_zbnameArray; }

    // ---- crossdelegate ----
    void OnHisZst() override {}
    void OnHideHisZst() override {}
    std::int32_t GetPeriod() override { return m_model.periodIndex; }
    bool IsFtMaxFlag() override { return m_model.m_bftmaxflag; }
    QWidget* GetAboveView() override { return this; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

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
    // FxtRedrawSteps.
    void calZB2() override { m_model.calZB2(); }
    void drawTheView() override;

    void createLabels(bool framed);
    void labelImages();
    void placeLabelImages();
    void commonIndicators();
    void placeSubViews();
    void invalidatePicture();

    kiv::charts::FxtModel m_model;
    std::unique_ptr<kiv::charts::FxtCalcEngine> m_engine;
    std::unique_ptr<CustomSetting> m_ownSettings;
    CustomSetting* m_custom = nullptr;
    KIVCoreSDKDelegateios* m_SDKDelegate = nullptr;
    const EKivGetData* m_eGetData = nullptr;
    float m_btnHeight = 30;
    QRect m_rect;

    QPointer<EKivCrossView> m_fxtCross;
    QPointer<EFxtSegment> m_zqsegment;
    QPointer<NSLabel> m_ggtiplabel;
    std::array<QPointer<NSLabel>, kFunctionLabelCount> m_labels;
    QPointer<QWidget> m_zqTriangle, m_zqUnderline, m_layTriangle, m_chipImage;
    QStringList m_zbywArray, m_zbnameArray;

    QTimer m_displayTimer;
    QPixmap m_picture;
    bool m_pictureStale = true;
    int m_pictureBuilds = 0;
    std::function<std::int64_t()> m_clock;
    FxtViewOwner* m_owner = nullptr;
};
