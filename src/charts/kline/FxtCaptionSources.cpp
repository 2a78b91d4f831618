// Where the view's caption pass gets its colours and formula records: the
// chart colour store and the scheme's colour table, the formula engine's
// list 0 and the indicator catalogue.
#include "charts/kline/FxtCaption.h"
#include "charts/kline/FxtFramePaint.h"

#include "formula/main_calc_interface.h"
#include "quote/core/KivCore.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

// Either source may be null; its colours then stay as FxtCaptionColours sets them by default.
FxtCaptionColours fxtCaptionColours(const EKivGetData* getdata, const ColourInfo* colours) {
    FxtCaptionColours c;
    if (getdata) {
        const tagEKIVCLRCFG& cfg = getdata->colorcfg();
        const auto q = storeColour;
        c.HQ_KPCOLOR = q(cfg.HQ_KPCOLOR);
        c.HQ_KNCOLOR = q(cfg.HQ_KNCOLOR);
        c.FULLFXT_LABELNUMCOLOR = q(cfg.FULLFXT_LABELNUMCOLOR);
        c.FULLFXT_NAMECOLOR = q(cfg.FULLFXT_NAMECOLOR);
        c.FULLFXT_CODECOLOR = q(cfg.FULLFXT_CODECOLOR);
    }
    if (colours) {
        // A flag the scheme has no colour for gives nullopt, so the caption can tell an absent
        // colour from a real one.
        const auto q = [&](int flag) {
            const KivColour k = colours->GetUpDownColor(QStringLiteral("GGHQ1_PriceColor"), flag);
            return k ? std::optional<QColor>(toQColor(*k)) : std::nullopt;
        };
        c.priceUp = q(0);
        c.priceDown = q(3);
        c.priceLevel = q(2);
    }
    return c;
}

// Both pointers are stored as given and may be null, which each lookup tests. What they point to
// has to outlive the lookups.
FxtEngineFormulaBook::FxtEngineFormulaBook(const CMainCalcInterface* tcalc, const KivCore* core)
    : tcalc_(tcalc), core_(core) {}

// A null result covers both a missing engine and an unknown index; the caption rows answer it by
// clearing the row.
const tag_INDEXINFO* FxtEngineFormulaBook::GetFormula(int index) const {
    return tcalc_ ? tcalc_->GetFormula(0, index) : nullptr;
}

const tag_INDEXINFO* FxtEngineFormulaBook::FindFormula(const char* name) const {
    return tcalc_ ? tcalc_->FindFormula(0, name) : nullptr;
}

// An entry without parameters gives an empty vector, not nullopt. The difference matters: the
// caption then writes 0 for each parameter, while nullopt makes it use the record's defaults.
std::optional<std::vector<int>> FxtEngineFormulaBook::params(std::int16_t indexNo) const {
    const std::optional<Zbxxmx> m = core_ ? core_->GetZbmx(indexNo) : std::nullopt;
    if (!m) return std::nullopt;
    std::vector<int> values;
    for (qsizetype j = 0; j < m->nParamarr.size(); ++j) values.push_back(m->GetParam(static_cast<std::int32_t>(j)));
    return values;
}

}  // namespace kiv::charts
