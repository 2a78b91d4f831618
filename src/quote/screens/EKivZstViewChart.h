// EKivZstViewChart: the time-share chart (EKivZstView) as the host view
// drives it. It makes the chart with the host's construction values (code
// "", market 0, title height 15, title and button fonts 12) over the quote
// core's formula engine, and maps the host's switches and calls onto it.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include "charts/timeshare/EKivZstView.h"
#include "charts/timeshare/ZstFormulaEngine.h"
#include "quote/screens/ZstHostChart.h"

class PanelCore;

namespace kiv::screens {

class EKivZstViewChart final : public ZstHostChart {
public:
    // core and its colour store outlive the chart; parent owns the widget.
    // The crosshair's data box is the cursor data box of these screens.
    EKivZstViewChart(const QRect& frame, PanelCore* core, QWidget* parent);
    ~EKivZstViewChart() override;

    kiv::charts::EKivZstView* view() const { return view_; }

    QWidget* widget() override;
    void setFlag(Flag flag, bool on) override;
    bool flag(Flag flag) const override;
    void setDelegate(kiv::charts::ZstDelegate* delegate) override;
    void setVcdelegate(KivVCProtocol* delegate) override { view_->setPage(delegate); }
    void setFrame(const QRect& frame) override;
    void layoutButton() override { view_->input().layoutButton(); }
    void OnReSize() override;
    void SetMineflag(bool on) override { view_->SetMineflag(on); }
    int zbIndex() const override;
    void ReInitInfo(const QString& code, const QString& name, int setcode) override;
    void showMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo& quote) override;
    void showHisMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo& quote, int date) override;
    void show5Minute(const std::vector<Minute_Unit>& minutes, const kiv::charts::mp_5zst_ans& summary,
                     const EKivSinHqInfo& quote) override;
    void showJhjj(const std::vector<Jhjj_Unit>& steps) override;
    bool IsNeedQueryJhjj(int setcode) override;
    void CloseCross() override;
    void CleanScreen() override;
    void ShowLeftRightIcon(int kind) override;
    void HideFtFlag(bool hide) override;
    void setSlideFlag(bool on) override;
    void OnChangeZb(int formula) override;
    void DoAfterChangeZbParam() override;
    void ReinitWithBackColor() override;

private:
    std::unique_ptr<kiv::charts::MainCalcEngine> engine_;
    kiv::charts::EKivZstView* view_ = nullptr;
};

}  // namespace kiv::screens
