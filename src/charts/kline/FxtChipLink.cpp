/*
 * Answers the chip panel's questions from the chart's model, layout, input and user settings, and
 * passes its chip requests on to the model's chip data. The plain getters read live state on each
 * call and keep no copy here. The two requests that work from the bars, queueing and calculating,
 * first refresh the chip settings and then hold the chart's data lock for the whole call.
 */
#include "charts/kline/FxtChipLink.h"

#include <mutex>

#include "charts/kline/FxtInput.h"
#include "charts/kline/FxtLayout.h"
#include "charts/kline/FxtModel.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

// All four references are kept for the link's lifetime, so the model, layout, input and settings
// must outlive it.
FxtChipLink::FxtChipLink(FxtModel& model, FxtLayout& layout, const FxtInput& input, const CustomSetting& custom,
                         Hooks hooks)
    : model_(model), layout_(layout), input_(input), custom_(custom), hooks_(std::move(hooks)) {}

bool FxtChipLink::available() const {
    // currInfo is tested before gpcode is read, so a chart without a security gives false here.
    return !model_.m_bjyanalyseflag && !model_.m_bhideflag && IsChipFlag() && model_.currInfo &&
           !model_.currInfo->gpcode.isEmpty();
}

int FxtChipLink::GetXsFlag() const { return model_.currInfo ? model_.currInfo->xsflag : 2; }
int FxtChipLink::GetChipXSflag() const { return model_.chip.GetChipXSflag(); }
int FxtChipLink::barCount() const { return static_cast<int>(model_.m_AnalyseData.size()); }

int FxtChipLink::barDate(int index) const {
    // The range test comes before the cast, as a negative index would turn into a huge
    // std::size_t. Outside the range, and with no bars, the date is 0.
    return index >= 0 && index < barCount() ? model_.m_AnalyseData[static_cast<std::size_t>(index)].date : 0;
}

float FxtChipLink::barClose(int index) const {
    return index >= 0 && index < barCount() ? model_.m_AnalyseData[static_cast<std::size_t>(index)].closep : 0;
}

int FxtChipLink::m_LeftNum() const { return model_.m_LeftNum; }
int FxtChipLink::GetCursor() const { return input_.GetCursor(); }
int FxtChipLink::periodIndex() const { return model_.periodIndex; }
int FxtChipLink::m_nmulnum() const { return model_.m_nmulnum; }
int FxtChipLink::fqFlag() const { return model_.fqFlag; }
QString FxtChipLink::gpcode() const { return model_.currInfo ? model_.currInfo->gpcode : QString(); }

bool FxtChipLink::IsChipFlag() const {
    return (model_.m_bheriflag || model_.m_bkivvertmode) && layout_.m_bmobilechipflag;
}

bool FxtChipLink::IsFtMaxFlag2() const { return layout_.IsFtMaxFlag2(); }
bool FxtChipLink::m_bkivvertmode() const { return model_.m_bkivvertmode; }
bool FxtChipLink::m_bhideflag() const { return model_.m_bhideflag; }

// A hidden crosshair gives 0, whatever price it last stood on.
float FxtChipLink::GetCrossPrice() const { return input_.cross.showFlag ? input_.cross.m_fyprice : 0; }
float FxtChipLink::GetChipMaxPrice() { return model_.chip.GetChipMaxPrice(model_); }
float FxtChipLink::GetChipMinPrice() { return model_.chip.GetChipMinPrice(model_); }
float FxtChipLink::GetChipMaxPrice_Cur() const { return FxtChipData::GetMaxPrice_chip(model_); }
float FxtChipLink::GetChipMinPrice_Cur() const { return FxtChipData::GetMinPrice_chip(model_); }
// The caller shares ownership, so a snapshot in use stays alive when the model moves on to a new
// one.
std::shared_ptr<const ChipBars> FxtChipLink::m_ChipData() const { return model_.chip.m_ChipData; }

QRectF FxtChipLink::kLineRect() const {
    const FxtRect& r = model_.kLineRect;
    return {r.x, r.y, r.width, r.height};
}

float FxtChipLink::titleHeight() const { return model_.titleHeight; }
float FxtChipLink::titleHeight_chip() const { return layout_.titleHeight_chip; }
float FxtChipLink::GetChipHeight() const { return custom_.btirbflag() ? layout_.titleHeight_chip : model_.titleHeight; }

void FxtChipLink::OnChipHelp() {
    // An empty std::function throws when called; this test makes the hook optional.
    if (hooks_.chipHelp) hooks_.chipHelp();
}

void FxtChipLink::takeSettings() {
    FxtChipSettings& s = model_.chip.settings;
    s.nmaxchipnum = custom_.nmaxchipnum();
    s.nchip_maxfenb = custom_.nchip_maxfenb();
    s.nchip_cbmethod = custom_.nchip_cbmethod();
    s.fchip_sjxs = custom_.fchip_sjxs();
    s.bvolTQ = custom_.bvolTQ();
}

void FxtChipLink::GetChipAnalyseData_queue(int chipindex, int leftnum) {
    // Copied before the request, so a setting changed since the last one takes effect now.
    takeSettings();
    std::lock_guard guard(model_.dataCondition);
    model_.chip.GetChipAnalyseData_queue(model_, available(), chipindex, leftnum);
}

// Hands over no model, only whether the services are on; neither settings nor data lock are taken
// at this level.
int FxtChipLink::GetChipAnalyseData() { return model_.chip.GetChipAnalyseData(available()); }

void FxtChipLink::CalcChip(int chipindex, int leftnum) {
    takeSettings();
    std::lock_guard guard(model_.dataCondition);
    model_.chip.CalcChip(model_, available(), chipindex, leftnum);
}

QString FxtChipLink::GetAxisPrice(int i) { return layout_.GetAxisPrice(i); }
float FxtChipLink::GetAxisTop(int i) { return layout_.GetAxisTop(i); }

void FxtChipLink::OnCloseChip() {
    if (hooks_.closeChip) hooks_.closeChip();
}

}  // namespace kiv::charts
