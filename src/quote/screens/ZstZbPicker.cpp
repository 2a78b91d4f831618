/*
 * Keeps one process-wide picker factory, which starts as the chooser function below and can be
 * replaced. The chooser makes a ChooserPicker, which owns an EKivSelFxtZb and passes the picker
 * calls on to it.
 */
#include "quote/screens/ZstZbPicker.h"

#include "charts/indicators/EKivSelFxtZb.h"
#include "quote/panels/PanelCore.h"

namespace kiv::screens {

namespace {

// The indicator chooser as the picker; the chooser's widget is the
// picker's own.
class ChooserPicker final : public ZstZbPicker {
public:
    ChooserPicker(int index, PanelCore* core, ZstZbPickerDelegate* delegate, bool mainzb, const QString& breedlb)
        : view_(std::make_unique<EKivSelFxtZb>(QRect(0, 0, 200, 200), index, core, delegate, mainzb, breedlb, nullptr,
                                               nullptr, core ? core->GetFxtColorData() : nullptr)) {}
    QWidget* widget() override { return view_.get(); }
    void setZbIndex(int index) override { view_->setZbIndex(index); }
    void setVcdelegate(KivVCProtocol* delegate) override { view_->setVcdelegate(delegate); }
    void setM_strbreedlb(const QString& label) override { view_->setM_strbreedlb(label); }
    void Reset(bool mainzb, bool zst) override { view_->Reset(mainzb, zst); }

private:
    std::unique_ptr<EKivSelFxtZb> view_;
};

std::unique_ptr<ZstZbPicker> chooser(int index, PanelCore* core, ZstZbPickerDelegate* delegate, bool mainzb,
                                     const QString& breedlb) {
    // Callers must expect null: no picker is made without a core and its formula engine.
    if (!core || !core->GetTCalc()) return nullptr;
    return std::make_unique<ChooserPicker>(index, core, delegate, mainzb, breedlb);
}

ZstZbPickerFactory& pickerFactorySlot() {
    // Built at the first call, so the slot is ready even for code that runs during static
    // initialization.
    static ZstZbPickerFactory factory = chooser;
    return factory;
}

}  // namespace

// Calling an empty std::function throws, so the slot is never left empty.
void SetZstZbPickerFactory(ZstZbPickerFactory factory) { pickerFactorySlot() = factory ? std::move(factory) : chooser; }

// The reference is to the slot itself; a later SetZstZbPickerFactory changes what it refers to.
const ZstZbPickerFactory& GetZstZbPickerFactory() { return pickerFactorySlot(); }

}  // namespace kiv::screens
