#include "quote/screens/ZstZbPicker.h"

namespace kiv::screens {

namespace {

ZstZbPickerFactory& factorySlot() {
    static ZstZbPickerFactory factory;
    return factory;
}

}  // namespace

void SetZstZbPickerFactory(ZstZbPickerFactory factory) { factorySlot() = std::move(factory); }

const ZstZbPickerFactory& GetZstZbPickerFactory() { return factorySlot(); }

}  // namespace kiv::screens
