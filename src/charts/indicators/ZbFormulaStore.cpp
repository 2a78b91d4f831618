/*
 * Forwards the chooser's questions to list 0 of the formula engine, asking the core for the engine
 * on each call and answering 0 or null when there is none. Deletion goes through the quote core
 * instead.
 */
#include "charts/indicators/ZbFormulaStore.h"

#include "formula/main_calc_interface.h"
#include "quote/core/Gb18030Text.h"
#include "quote/core/KivCore.h"
#include "ui/common/KIVCoreSDKDelegateios.h"

EngineFormulaStore::EngineFormulaStore(KIVCoreSDKDelegateios* sdk) : sdk_(sdk) {}

CMainCalcInterface* EngineFormulaStore::calc() const { return sdk_ ? sdk_->GetTCalc() : nullptr; }

int EngineFormulaStore::GetFormulaCount() const { return calc() ? calc()->GetFormulaCount(0) : 0; }

const tag_INDEXINFO* EngineFormulaStore::GetFormula(int index) const {
    return calc() ? calc()->GetFormula(0, index) : nullptr;
}

int EngineFormulaStore::GetGroupFormulaCount(int group) const {
    return calc() ? calc()->GetGroupFormulaCount(0, static_cast<std::int16_t>(group)) : 0;
}

const tag_INDEXINFO* EngineFormulaStore::GetGroupFormula(int group, int index) const {
    return calc() ? calc()->GetGroupFormula(0, static_cast<std::int16_t>(group), index) : nullptr;
}

bool EngineFormulaStore::DeleteFormula(const QString& name) {
    // The cast gives null for a null core and for one that is not a KivCore; both report false.
    auto* core = dynamic_cast<KivCore*>(sdk_);
    return core && core->DeleteGs(name) == 1;
}

QString formulaName(const tag_INDEXINFO& record) {
    // The whole fixed-size array is handed over; a field that cannot be decoded becomes an empty
    // name.
    return kiv::quote::DecodeGb18030Field(QByteArrayView(record.acCode, sizeof record.acCode)).value_or(QString());
}

QString formulaDescription(const tag_INDEXINFO& record) {
    return kiv::quote::DecodeGb18030Field(QByteArrayView(record.acName, sizeof record.acName)).value_or(QString());
}
