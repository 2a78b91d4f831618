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

#include "charts/kline/FxtCaption.h"
#include "charts/kline/FxtLabelWidgets.h"
#include "charts/kline/FxtLayout.h"
#include "charts/kline/FxtModel.h"
#include "charts/kline/crossdelegate.h"

class ColourInfo;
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
    // Edit the parameters of a formula; switch to the time-share chart.
    virtual void OnModifyZb(int /*formula*/) {}
    virtual void switchToZst() {}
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
    // The layout and labels as plain values, and the widgets made of them.
    kiv::charts::FxtLayout& layout() { return m_layout; }
    const kiv::charts::FxtLayout& layout() const { return m_layout; }
    const kiv::charts::FxtLabelWidgets& labelWidgets() const { return m_widgets; }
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

    // ---- Redraw ----
    void display();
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
    void drawAxis() override { m_layout.drawAxis(); }
    void drawCaption() override;
    void drawTheView() override;
    void drawMaxMinPrice() override { m_layout.drawMaxMinPrice(); }

    void configureLayout(const ColourInfo* colours);
    void commonIndicators();
    void invalidatePicture();

    kiv::charts::FxtModel m_model;
    kiv::charts::FxtLayout m_layout{m_model};
    kiv::charts::FxtLabelWidgets m_widgets{this};
    kiv::charts::FxtCaption m_caption{m_layout};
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
    QPixmap m_picture;
    bool m_pictureStale = true;
    int m_pictureBuilds = 0;
    std::function<std::int64_t()> m_clock;
    FxtViewOwner* m_owner = nullptr;
};
