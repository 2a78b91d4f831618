/*
 * Wraps a KivFxtView as the FxtHostView the factory at the end returns. Calls go straight to the
 * view while it lives. The view is held by a QPointer because its Qt parent can delete it before
 * the host goes; after that the calls do nothing and widget() answers null.
 */
#include "quote/screens/KlineFxtHost.h"

#include <QPointer>

#include "charts/kline/FxtHostParts.h"
#include "charts/kline/KivFxtView.h"
#include "quote/screens/FxtHostWindows.h"

namespace kiv::screens {

namespace {

class KlineFxtHost final : public FxtHostView {
public:
    // The view gets core_'s raw pointer, so the adapter must be built first; member order sees to
    // that. A null core gives the view a null adapter and an empty window factory.
    KlineFxtHost(const QRect& frame, KivCore* core, QWidget* parent, bool hidden)
        : core_(core ? std::make_unique<charts::KivCoreFxtHostCore>(*core) : nullptr),
          view_(new KivFxtView(frame, core_.get(), core ? FxtHostWindows(*core) : charts::FxtHostFactory{}, parent,
                               hidden)) {}
    // Runs before the members are destroyed, so the view goes while core_ still exists. If the
    // parent has already deleted the view, data() is null and the delete does nothing.
    ~KlineFxtHost() override { delete view_.data(); }
    KlineFxtHost(const KlineFxtHost&) = delete;
    KlineFxtHost& operator=(const KlineFxtHost&) = delete;

    QWidget* widget() override { return view_; }
    void InitWithGGInfos(const QVariantList& infos) override {
        if (view_) view_->InitWithGGInfos(infos);
    }
    void ProcessTimer(bool start) override {
        if (view_) view_->ProcessTimer(start);
    }
    void SetFxtMode(int mode) override {
        if (view_) view_->SetFxtMode(mode);
    }
    void SwitchFxt(int period, int mulnum) override {
        if (view_) view_->SwitchFxt(period, mulnum);
    }
    // With the view gone, the answer is true.
    bool callfunc(const QVariantMap& msg) override { return view_ ? view_->callfunc(msg) : true; }
    void changeScheme() override {
        if (view_) view_->changeScheme();
    }
    void HideFtflag(bool hide) override {
        if (view_) view_->HideFtflag(hide ? 1 : 0);
    }
    void setVcdelegate(KivVCProtocol* delegate) override {
        if (view_) view_->setVcdelegate(delegate);
    }
    void setFrame(const QRect& frame) override {
        if (view_) view_->setFrame(frame);
    }
    void UseOwnerPeriodBar() override {
        if (view_) view_->UseOwnerPeriodBar();
    }

private:
    // Declared first, so that it outlives the view the destructor deletes.
    std::unique_ptr<charts::KivCoreFxtHostCore> core_;
    QPointer<KivFxtView> view_;
};

}  // namespace

FxtHostFactory KlineFxtHostFactory(std::function<KivCore*()> findCore) {
    return [findCore = std::move(findCore)](const QRect& frame, PanelCore*, QWidget* parent,
                                            bool hidden) -> std::unique_ptr<FxtHostView> {
        // findCore runs at each make, not when the factory is built, so a core that appears later
        // is still picked up.
        return std::make_unique<KlineFxtHost>(frame, findCore ? findCore() : nullptr, parent, hidden);
    };
}

}  // namespace kiv::screens
