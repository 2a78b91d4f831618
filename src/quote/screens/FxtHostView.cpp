#include "quote/screens/FxtHostView.h"

#include <QWidget>

namespace kiv::screens {

namespace {

// The host of a program without a K-line chart: an empty view.
class BlankFxtHost final : public FxtHostView {
public:
    BlankFxtHost(const QRect& frame, QWidget* parent, bool hidden) : view_(new QWidget(parent)) {
        view_->setGeometry(frame);
        if (hidden) view_->hide();
    }
    QWidget* widget() override { return view_; }
    void InitWithGGInfos(const QVariantList&) override {}
    void ProcessTimer(bool) override {}
    void SetFxtMode(int) override {}
    void SwitchFxt(int, int) override {}
    bool callfunc(const QVariantMap&) override { return true; }
    void changeScheme() override {}
    void HideFtflag(bool) override {}
    void setVcdelegate(KivVCProtocol*) override {}
    void setFrame(const QRect& frame) override { view_->setGeometry(frame); }

private:
    QWidget* view_;
};

FxtHostFactory& factorySlot() {
    static FxtHostFactory factory;
    return factory;
}

}  // namespace

void SetFxtHostFactory(FxtHostFactory factory) { factorySlot() = std::move(factory); }

std::unique_ptr<FxtHostView> MakeFxtHost(const QRect& frame, PanelCore* core, QWidget* parent, bool hidden) {
    if (const FxtHostFactory& factory = factorySlot()) return factory(frame, core, parent, hidden);
    return std::make_unique<BlankFxtHost>(frame, parent, hidden);
}

}  // namespace kiv::screens
