// Indicator choice per pane: the chooser opened through the host, the
// pane change with its stored breed default, cycling through the common
// list, the pane titles with their parameters, the bottom pane's default,
// a parameter change and a fresh quote record.
#include <algorithm>
#include <cstring>

#include "charts/common/ChartBreed.h"
#include "charts/common/ChartInputShared.h"
#include "charts/timeshare/ZstInput.h"
#include "formula/gbk_text.h"
#include "quote/core/DefaultIndicatorSlots.h"
#include "quote/core/KivCore.h"
#include "quote/core/ZbxxInfo.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// The time-share panes' slots in the catalogue follow the K-line chart's six.
constexpr std::size_t kFirstTimeShareSlot = 6;

QString decodedName(const tag_INDEXINFO& r) {
    // acCode is a fixed field that may be filled without a terminator, so strnlen bounds the read.
    // The GBK bytes are converted so that the name can be compared with the UTF-8 texts used
    // elsewhere.
    return QString::fromStdString(GbkToUtf8(std::string(r.acCode, strnlen(r.acCode, sizeof r.acCode))));
}

}  // namespace

int ZstInput::paneFormula(int pane) const {
    const int* field = paneFormulaField(model_, pane);
    // A pane without a formula field reads as 0, and the two setters below ignore it.
    return field ? *field : 0;
}

void ZstInput::setPaneFormula(int pane, int formula) {
    if (int* field = paneFormulaField(model_, pane)) *field = formula;
}

void ZstInput::setLastIndex(int pane, int value) {
    if (int* field = paneLastField(model_, pane)) *field = value;
}

QString ZstInput::storedDefault(int pane) const {
    if (!zbxx_ || pane < 0 || pane >= ZstModel::kPaneCount) return {};
    // Each slot pairs a getter with a setter, and pane 2 uses slot 6 + 2 = 8. The range check
    // above must stay ahead of this indexing.
    const auto getter = quote::kDefaultIndicatorSlots[kFirstTimeShareSlot + static_cast<std::size_t>(pane)].first;
    // The default is kept per breed, so the result depends on m_strbreedlb at the time of the
    // call. An empty result means that nothing is stored, and lookUp then turns to its fallback.
    return (zbxx_->*getter)(model_.m_strbreedlb).value_or(QString());
}

void ZstInput::storeDefault(int pane, const QString& name) {
    if (!zbxx_ || pane < 0 || pane >= ZstModel::kPaneCount) return;
    const auto setter = quote::kDefaultIndicatorSlots[kFirstTimeShareSlot + static_cast<std::size_t>(pane)].second;
    (zbxx_->*setter)(name, model_.m_strbreedlb);
}

int ZstInput::lookUp(const QString& name, const QString& fallback) const {
    const ZstFormulaEngine* engine = model_.engine();
    if (!engine) return 0;
    if (!name.isEmpty()) {
        // A stored name the engine no longer knows falls through to the fallback, just as an empty
        // one does. If that is unknown too, the result is 0.
        if (const std::optional<int> found = engine->FindFormula(name)) return *found;
    }
    return engine->FindFormula(fallback).value_or(0);
}

// ---- Chooser ----

bool ZstInput::chooserBlocked() const {
    const ZstModel& m = model_;
    return m.m_bhisflag || m.m_bkivvertmode_hisflag || m.m_bsmallkivvertflag;
}

void ZstInput::OnSelMidZb() {
    if (chooserBlocked() || custom_.m_bxcssxsflag() || !(model_.m_bkivvertmode || model_.m_bheriflag)) return;
    // OnChangeZb applies the chosen formula to the pane recorded here, so this must be set before
    // the delegate opens the chooser.
    model_.m_nvertzbselindex = 1;
    if (m_delegate) m_delegate->OnSelZbFromZst(model_.m_nmidzbindex);
}

void ZstInput::OnSelTopZb() {
    if (chooserBlocked() || custom_.m_bxcssxsflag() || !(model_.m_bkivvertmode || model_.m_bheriflag)) return;
    model_.m_nvertzbselindex = 0;
    if (m_delegate) m_delegate->OnSelZbFromZst2(model_.m_ntopzbindex);
}

void ZstInput::OnSelZb() {
    // Unlike the middle and top panes, the bottom pane does not consult m_bxcssxsflag.
    if (chooserBlocked() || !(model_.m_bkivvertmode || model_.m_bheriflag)) return;
    model_.m_nvertzbselindex = 2;
    if (m_delegate) m_delegate->OnSelZbFromZst(model_.m_nbotzbindex);
}

void ZstInput::openLowerChooser(int pane) {
    // The horizontal page alone does not open these.
    if (chooserBlocked() || !model_.m_bkivvertmode) return;
    model_.m_nvertzbselindex = pane;
    if (m_delegate) m_delegate->OnSelZbFromZst(paneFormula(pane));
}

// ---- The chosen formula ----

void ZstInput::OnChangeZb(int formula) {
    // A formula number without a record would be calculated and captioned
    // unchecked later: the pane keeps its indicator.
    const ZstFormulaEngine* engine = model_.engine();
    const tag_INDEXINFO* r = engine ? engine->GetFormula(formula) : nullptr;
    if (!r) return;
    const int pane = model_.m_nvertzbselindex;
    if (pane >= 0 && pane < ZstModel::kPaneCount) {
        setPaneFormula(pane, formula);
        // An index of -1 makes the pane calculate afresh; otherwise values of the former formula
        // could remain.
        setLastIndex(pane, -1);
    }
    GenZbName();
    // Stored by name rather than by number, and looked up again when the default is applied. An
    // out-of-range pane stores nothing, though the titles have been rebuilt by then.
    storeDefault(pane, decodedName(*r));
}

void ZstInput::OnSwitchNextCyzb(int pane) {
    // The common list belongs to the breed; without a catalogue it is empty and the click does
    // nothing.
    const QStringList list = zbxx_ ? splitFormulaList(zbxx_->GetZstFtCyZb(model_.m_strbreedlb)) : QStringList{};
    if (list.isEmpty()) return;
    // OnChangeZb takes its target pane from this field, so cycling sets it just as a chooser does.
    model_.m_nvertzbselindex = pane;
    const int current = pane >= 1 && pane <= 5 ? paneFormula(pane) : 0;
    const ZstFormulaEngine* engine = model_.engine();
    const tag_INDEXINFO* r = engine ? engine->GetFormula(current) : nullptr;
    if (!r) return;
    const std::optional<int> next =
        nextListedFormula(list, decodedName(*r), [engine](const QString& name) { return engine->FindFormula(name); });
    // A list holding only the current indicator leads back to it; skipping that case saves a
    // relayout and a rewrite of the stored default.
    if (next && *next != current) OnChangeZb(*next);
}

void ZstInput::setDefZb() {
    if (!model_.m_bkivvertmode || model_.m_bkivvertmode_hisflag) return;
    // The breed's stored choice comes first, then MACD, and 0 when neither is known.
    model_.m_nbotzbindex = lookUp(storedDefault(ZstModel::kBot), QStringLiteral("MACD"));
    GenZbName();
    ZstLabel* title = layout_.labels().m_zblabel;
    if (!title) return;
    // The measured text gets at least 53 and then 2 more: 40 gives 55 and 60 gives 62. The fixed
    // 80 gets no addition. GenZbName must run first, since the width is measured from its new
    // text.
    title->frame.width = custom_.btirbflag() ? 80 : std::max(53.0f, layout_.measureWidth(title)) + 2;
    host_->labelsChanged();
}

// ---- Titles ----

QString ZstInput::paneTitle(int formula, bool withParams, bool maTrim) const {
    const ZstFormulaEngine* engine = model_.engine();
    const tag_INDEXINFO* r = engine ? engine->GetFormula(formula) : nullptr;
    if (!r) return {};
    const QString name = decodedName(*r);
    // Limits the count to kMaxFormulaParams, whatever number the record claims.
    const int n = std::min<int>(r->nParaNum, kMaxFormulaParams);
    if (!withParams || n <= 0) return name;
    // The user's values where the catalogue has them, else the defaults.
    const std::optional<std::vector<int>> user = engine->GetParams(formula);
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p) {
        const auto i = static_cast<std::size_t>(p);
        // The choice is made per parameter: with one user value for a formula of three, the second
        // and third come from the defaults.
        values[i] = user && i < user->size() ? static_cast<float>((*user)[i]) : r->aPara[p].nDefault;
    }
    // Values of 5, 10, 20, 0, 0 give "MA(5,10,20)", while 5, 0, 20, 0 keeps the inner zero and
    // gives "MA(5,0,20)". If all are 0, the first still appears as "MA(0)".
    const bool trim = maTrim && name == QLatin1String("MA");
    QString title = name + QLatin1Char('(');
    for (int p = 0; p < n; ++p) {
        // "MA" ends after the last parameter that is followed by no value
        // above 0.
        const bool last =
            p == n - 1 || (trim && std::none_of(values.begin() + p + 1, values.end(), [](float v) { return v > 0; }));
        // The format without a comma closes the list, so the last value is never followed by a
        // separator.
        title += QString::asprintf(last ? "%.0f" : "%.0f,", static_cast<double>(values[static_cast<std::size_t>(p)]));
        if (last) break;
    }
    return title + QLatin1Char(')');
}

void ZstInput::GenZbName() {
    const ZstModel& m = model_;
    ZstLabels& labels = layout_.labels();
    // This flag drops the parameters from the bottom and middle titles; the titles of the other
    // panes are not affected by it.
    const bool tirb = custom_.btirbflag() != 0;
    const bool xcss = custom_.m_bxcssxsflag() != 0;
    const auto set = [](ZstLabel* label, const QString& text) {
        if (label) label->text = text;
    };
    set(labels.m_zblabel, paneTitle(m.m_nbotzbindex, !tirb, false));
    set(labels.m_f3zblabel, paneTitle(m.m_nf3zbindex, true, false));
    set(labels.m_f4zblabel, paneTitle(m.m_nf4zbindex, true, false));
    set(labels.m_f5zblabel, paneTitle(m.m_nf5zbindex, true, false));
    // When the middle pane shows the volume formula, its title is a fixed caption instead of the
    // formula's name, and tirb takes precedence over xcss.
    if (m.m_nmidzbindex == m.m_nvolzbindex) {
        set(labels.m_midzblabel, tirb   ? QStringLiteral("成交量")
                                 : xcss ? QStringLiteral("现量")
                                        : QStringLiteral("分时成交量"));
    } else {
        set(labels.m_midzblabel, paneTitle(m.m_nmidzbindex, !tirb, false));
    }
    set(labels.m_topzblabel, xcss ? QStringLiteral("均价") : paneTitle(m.m_ntopzbindex, true, true));
    // Runs after all texts are set, so that the relayout works with the new titles. Every caller
    // of this method therefore triggers a relayout.
    host_->OnReSize();
}

void ZstInput::DoAfterChangeZbParam() {
    // New parameters show at once: every pane is calculated again and the
    // titles carry the new values.
    for (int pane = 0; pane < ZstModel::kPaneCount; ++pane) setLastIndex(pane, -1);
    // The indices are reset before this call because its relayout ends in a recalculation, which
    // must find the panes marked as stale.
    GenZbName();
    host_->display();
}

// ---- A fresh quote record ----

void ZstInput::UpdateHqInfo(const EKivSinHqInfo& record) {
    ZstModel& m = model_;
    // A past day's chart keeps its own figures; a live quote must not replace them.
    if (m.m_bhisflag) return;
    // The record passed in must not be the model's own currInfo, because that is emptied here and
    // the record is still read below.
    m.currInfo.reset();
    m.m_nsetcode = record.setcode;
    const QString before = m.m_strbreedlb;
    // Without a class source the class already held is used, so the breed can then change only
    // through the market number.
    const QString gglb = breedClass_ ? breedClass_(m.m_nsetcode, record.gpcode) : m.m_gglb;
    m.m_strbreedlb = GetZBSys_BreedType(gglb, m.m_nsetcode);
    // The bottom pane goes back to the breed's default only when the breed
    // stayed the same.
    if (m.m_strbreedlb == before) m.m_nbotzbindex = lookUp(storedDefault(ZstModel::kBot), QStringLiteral("MACD"));
    m.currInfo = record;
    host_->crossClose(record.closeP);
    // The shared copy is made from the record itself and keeps its market number for the stock
    // type lookup.
    EKivSinHqInfo shared = record;
    shared.stocktype = KivCore::GetStockType(static_cast<std::int16_t>(shared.setcode), shared.gpcode);
    m.shareQuote(shared);
    // Only the model's own record has market 44 turned into 1, and only after sharing; the shared
    // quote and m_nsetcode still carry 44.
    if (m.currInfo->setcode == 44) m.currInfo->setcode = 1;
    // Only this combination of modes redraws the caption on a new quote; otherwise the labels are
    // left alone here.
    if (m.m_bdynaMode && m.m_btirbmode) {
        layout_.drawZsCaption();
        host_->labelsChanged();
    }
}

}  // namespace kiv::charts
