#include "quote/screens/FxtHostWindows.h"

#include <memory>

#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/indicators/KivSelFxtZbDelegate.h"
#include "charts/kline/FxtInput.h"
#include "charts/timeshare/ZstDelegate.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/EKivCqcxView.h"
#include "quote/screens/KivZstView.h"
#include "quote/screens/MainScreen.h"

namespace kiv::screens {

namespace {

using kiv::charts::FxtZbChooserHost;

// The chooser of a K-line pane; its pick and a confirmed parameter editor
// go to the host.
class Chooser final : public kiv::charts::FxtZbChooser, public KivSelFxtZbDelegate {
public:
    Chooser(int index, FxtZbChooserHost* host, const QString& breed, PanelCore* core)
        : host_(host),
          view_(std::make_unique<EKivSelFxtZb>(QRect(0, 0, 200, 200), index, core, this, true, breed, nullptr, nullptr,
                                               core ? core->GetFxtColorData() : nullptr)) {}
    QWidget* view() override { return view_.get(); }
    void setZbIndex(int index) override { view_->setZbIndex(index); }
    void Reset(bool mainPane, bool timeShare) override { view_->Reset(mainPane, timeShare); }
    void setM_strbreedlb(const QString& breed) override { view_->setM_strbreedlb(breed); }
    void setVcdelegate(KivVCProtocol* vc) override { view_->setVcdelegate(vc); }
    void OnSelFxtZb(int nIndexNo) override {
        if (host_) host_->OnSelFxtZb(nIndexNo);
    }
    void DoAfterChangeFxtZbParam() override {
        if (host_) host_->DoAfterChangeFxtZbParam();
    }

private:
    FxtZbChooserHost* host_;
    std::unique_ptr<EKivSelFxtZb> view_;
};

// The history time-share host; its cursor keys (history mode only) go to
// the K-line host as directions.
class History final : public kiv::charts::FxtHisZstView, public kiv::charts::ZstDelegate {
public:
    History(PanelCore* core, const kiv::panels::PanelRequestSender& send, std::function<void(int)> directions)
        : directions_(std::move(directions)),
          view_(std::make_unique<KivZstView>(QRect(0, 0, 200, 200), core, nullptr, KivZstView::ChartFactory{}, send)) {
        view_->setM_delegate(this);
    }
    ~History() override { view_->setM_delegate(nullptr); }
    QWidget* view() override { return view_.get(); }
    void SetZstMode(int mode) override { view_->SetZstMode(mode); }
    void InitWithGGInfos(const QVariantList& infos) override { view_->InitWithGGInfos(infos); }
    void SetHisDate(int date) override { view_->SetHisDate(date); }
    void callfunc(const QVariantMap& message) override { view_->callfunc(message); }
    // Any direction sets the slide flag.
    void UpdateSlide(int direction) override { view_->UpdateSlide(direction != 0); }
    void dealTheDirection2(bool left) override {
        if (directions_) directions_(left ? kiv::charts::FxtInput::kLeft : kiv::charts::FxtInput::kRight);
    }

private:
    std::function<void(int)> directions_;
    std::unique_ptr<KivZstView> view_;
};

class CqcxList final : public kiv::charts::FxtCqcxList {
public:
    CqcxList(PanelCore* core, const kiv::panels::PanelRequestSender& send)
        : view_(std::make_unique<EKivCqcxView>(QRect(0, 0, 320, 200), 0, core, nullptr, send)) {}
    QWidget* view() override { return view_.get(); }
    void setCurDate(int date) override { view_->setCurDate(date); }
    void setM_zqdm(const QString& code) override { view_->setM_zqdm(code); }
    void setM_nsetcode(int setcode) override { view_->setM_nsetcode(setcode); }
    void OnViewWillAppear() override { view_->OnViewWillAppear(); }
    void OnViewWillDisappear() override { view_->OnViewWillDisappear(); }

private:
    std::unique_ptr<EKivCqcxView> view_;
};

// The makers over a core that the holder keeps alive.
kiv::charts::FxtHostFactory windowsOver(PanelCore* core, std::shared_ptr<PanelCore> holder,
                                        const kiv::panels::PanelRequestSender& send) {
    kiv::charts::FxtHostFactory f;
    f.chooser = [core, holder](int index, FxtZbChooserHost* host,
                               const QString& breed) -> std::unique_ptr<kiv::charts::FxtZbChooser> {
        if (!core || !core->GetTCalc()) return nullptr;
        return std::make_unique<Chooser>(index, host, breed, core);
    };
    f.hisZst = [core, holder,
                send](std::function<void(int)> directions) -> std::unique_ptr<kiv::charts::FxtHisZstView> {
        return std::make_unique<History>(core, send, std::move(directions));
    };
    f.cqcxList = [core, holder, send]() -> std::unique_ptr<kiv::charts::FxtCqcxList> {
        return std::make_unique<CqcxList>(core, send);
    };
    f.screenWidth = []() -> std::optional<int> { return MainScreenSize().width(); };
    return f;
}

}  // namespace

kiv::charts::FxtHostFactory FxtHostWindows(PanelCore* core, kiv::panels::PanelRequestSender send) {
    return windowsOver(core, nullptr, send);
}

kiv::charts::FxtHostFactory FxtHostWindows(KivCore& core) {
    auto panels = std::make_shared<KivCorePanelCore>(core);
    PanelCore* const p = panels.get();
    return windowsOver(p, std::move(panels), {});
}

}  // namespace kiv::screens
