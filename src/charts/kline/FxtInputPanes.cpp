// Indicator choice per pane: the picker requests, the pane change with its
// stored class default, cycling through the common list, and the re-read
// of the defaults after formulas or parameters changed.
#include <algorithm>

#include "charts/common/ChartInputShared.h"
#include "charts/kline/FxtInput.h"
#include "quote/core/ZbxxInfo.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

// A pane without a formula field gives -1, which formulaName turns into an empty name, so unknown
// panes drop out without a check of their own.
int FxtInput::paneIndex(int pane) const {
    const int* field = paneFormulaField(model_, pane);
    return field ? *field : -1;
}

void FxtInput::setPaneIndex(int pane, int index) {
    if (int* field = paneFormulaField(model_, pane)) *field = index;
}

void FxtInput::setLastIndex(int pane, int value) {
    if (int* field = paneLastField(model_, pane)) *field = value;
}

// No store, an unknown pane and a class without an entry all come back as the empty string, so
// callers have a single case to test.
QString FxtInput::storedDefault(int pane) const {
    if (!zbxx_) return {};
    const QString& breed = model_.m_strbreedlb;
    std::optional<QString> name;
    switch (pane) {
        case 0: name = zbxx_->GetFxtZtZb_Def(breed); break;
        case 1: name = zbxx_->GetFxtFt1Zb_Def(breed); break;
        case 2: name = zbxx_->GetFxtFt2Zb_Def(breed); break;
        case 3: name = zbxx_->GetFxtFt3Zb_Def(breed); break;
        case 4: name = zbxx_->GetFxtFt4Zb_Def(breed); break;
        case 5: name = zbxx_->GetFxtFt5Zb_Def(breed); break;
        default: break;
    }
    return name.value_or(QString());
}

void FxtInput::storeDefault(int pane, const QString& name) {
    if (!zbxx_) return;
    const QString& breed = model_.m_strbreedlb;
    switch (pane) {
        case 0: zbxx_->SetFxtZtZb_Def(name, breed); break;
        case 1: zbxx_->SetFxtFt1Zb_Def(name, breed); break;
        case 2: zbxx_->SetFxtFt2Zb_Def(name, breed); break;
        case 3: zbxx_->SetFxtFt3Zb_Def(name, breed); break;
        case 4: zbxx_->SetFxtFt4Zb_Def(name, breed); break;
        case 5: zbxx_->SetFxtFt5Zb_Def(name, breed); break;
        default: break;
    }
}

// An empty result means that the index cannot be used: it is negative, there is no engine, or the
// engine has no record of it. OnChangeZb and OnSwitchNextCyzb rely on this as their validity
// check.
QString FxtInput::formulaName(int index) const {
    const FxtCalcEngine* engine = model_.calcEngine();
    const std::optional<FxtFormulaTraits> t = engine && index >= 0 ? engine->traits(index) : std::nullopt;
    return t ? QString::fromStdString(t->name) : QString();
}

void FxtInput::OnChangeZb(int index) {
    // A formula index without a record would be calculated and captioned
    // unchecked later: the pane keeps its indicator.
    const QString name = formulaName(index);
    if (name.isEmpty()) return;
    // The pane is not a parameter: whoever calls this must have set m_nvertzbselindex first, as
    // requestPicker and OnSwitchNextCyzb do.
    const int pane = layout_.m_nvertzbselindex;
    setPaneIndex(pane, index);
    setLastIndex(pane, -1);
    model_.calIt();
    // In the other layouts the change holds for this chart but is not written back as the default
    // of the class.
    if (vertical() || (model_.m_bheriflag && !custom_.btirbflag())) storeDefault(pane, name);
    host_->displayLater();
}

void FxtInput::OnSwitchNextCyzb(int pane, int current) {
    // The main pane cycles through its own common list, while all other panes share a second one.
    const QStringList list = zbxx_ ? splitFormulaList(pane == 0 ? zbxx_->GetFxtZtCyZb(model_.m_strbreedlb)
                                                                : zbxx_->GetFxtFtCyZb(model_.m_strbreedlb))
                                   : QStringList{};
    if (list.isEmpty()) return;
    const QString name = formulaName(current);
    if (name.isEmpty()) return;
    const FxtCalcEngine* engine = model_.calcEngine();
    const std::optional<int> candidate =
        nextListedFormula(list, name, [engine](const QString& n) { return engine ? engine->find(n) : std::nullopt; });
    // A list that leads back to the current indicator ends here, which spares a recalculation and
    // a write of the default.
    if (!candidate || *candidate == current) return;
    // Has to come before OnChangeZb, which reads its target pane from this field.
    layout_.m_nvertzbselindex = pane;
    OnChangeZb(*candidate);
}

void FxtInput::requestPicker(int pane, bool toMain) {
    // SyncCyzb picks the main or the lower list by this field, so the pane is set before it runs.
    layout_.m_nvertzbselindex = pane;
    SyncCyzb();
    if (toMain) host_->OnSelZbFromFxt2(paneIndex(pane));
    else host_->OnSelZbFromFxt(paneIndex(pane));
}

void FxtInput::OnSelMainZb() {
    model_.m_btouching = false;
    if (model_.m_bheriflag) {
        if (!custom_.btirbflag()) requestPicker(0, true);
    } else if (vertical()) {
        requestPicker(0, true);
    }
}

// The same request goes to pane 2 with m_bheriflag and to pane 1 in vertical layouts; in other
// layouts no picker is asked for.
void FxtInput::OnSelVolZb() {
    model_.m_btouching = false;
    if (model_.m_bheriflag) requestPicker(2, false);
    else if (vertical()) requestPicker(1, false);
}

void FxtInput::OnSelZb() {
    model_.m_btouching = false;
    if (model_.m_bheriflag || vertical()) requestPicker(2, false);
}

void FxtInput::selectPane(int pane) {
    model_.m_btouching = false;
    if (vertical()) requestPicker(pane, false);
}

void FxtInput::SyncCyzb() {
    if (!zbxx_) return;
    const QString& breed = model_.m_strbreedlb;
    // Keeps the list as it stands when a picker opens. GetNextCyzb later compares this copy with
    // the stored list to find what took the place of a removed indicator.
    m_curcyzbstr =
        (layout_.m_nvertzbselindex != 0 ? zbxx_->GetFxtFtCyZb(breed) : zbxx_->GetFxtZtCyZb(breed)).value_or(QString());
}

QString FxtInput::GetNextCyzb(const QString& name, int pane) const {
    if (!custom_.btirbflag() || pane == 0) return name;
    const QStringList last = m_curcyzbstr.isEmpty() ? QStringList{} : m_curcyzbstr.split(QLatin1Char(','));
    const qsizetype pos = last.lastIndexOf(name);
    const QStringList L = zbxx_ ? splitFormulaList(zbxx_->GetFxtFtCyZb(model_.m_strbreedlb)) : QStringList{};
    if (L.isEmpty() || L.contains(name)) return name;
    // A name missing from the new list is replaced by the entry at its old position. If the copy
    // was A,B,C and the list is now A,D,E, then B becomes D. Without an old position, or with one
    // past the end, the last entry is taken.
    return pos >= 0 && pos < L.size() ? L[pos] : L.last();
}

void FxtInput::SetInitZb2(int index, int pane) { model_.SetInitZb(formulaName(index), pane); }

// Each pane in use takes its stored default again, passed through GetNextCyzb in case that
// indicator has left the list.
void FxtInput::DoAfterChangeZbParam() {
    const auto renew = [this](int pane) {
        const QString stored = storedDefault(pane);
        const QString next = GetNextCyzb(stored, pane);
        // The store is written only for a real replacement, so an empty default is not saved as a
        // choice.
        if (!next.isEmpty() && next != stored) storeDefault(pane, next);
        model_.SetInitZb(next, pane);
    };
    const int n = model_.m_nftnum;
    renew(1);
    if (n >= 2) renew(2);
    renew(0);
    for (int pane = 3; pane <= 5; ++pane)
        if (n >= pane) renew(pane);
    // The last indexes belong to the old indicators, so they are dropped before the data is
    // prepared and calculated.
    for (int pane = 0; pane < FxtModel::kPaneCount; ++pane) setLastIndex(pane, -1);
    model_.prepareData();
    model_.calIt();
    model_.dataFlag = true;
    host_->displayLater();
    if (model_.m_bdynaMode && model_.m_bzsmode) {
        layout_.BringSubViews();
        host_->labelsChanged();
    }
}

void FxtInput::OnZbClick() {
    // Without an indicator bar the period bar is all there is: it stays.
    if (!host_->hasIndicatorBar()) return;
    m_nzqzbindex = 1;
    host_->showIndicatorBar();
}

}  // namespace kiv::charts
