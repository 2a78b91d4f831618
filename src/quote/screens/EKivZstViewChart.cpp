#include "quote/screens/EKivZstViewChart.h"

#include "charts/common/ChartBreed.h"
#include "charts/timeshare/ZstInput.h"
#include "quote/core/DefaultIndicatorSlots.h"
#include "quote/core/ZbxxInfo.h"
#include "quote/core/Zbxxmx.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/DataDetailComponent.h"

namespace kiv::screens {

namespace {

using kiv::charts::ZstModel;

// The first of the catalogue's default slots that belongs to the
// time-share chart (its price pane; the lower panes follow).
constexpr std::size_t kFirstTimeShareSlot = 6;

// The user's parameter values of a formula as the indicator catalogue
// keeps them (by the formula's number), none when it keeps none.
kiv::charts::MainCalcEngine::ParamLookup ZstChartParamsOf(const ZbxxInfo* catalogue) {
    if (!catalogue) return {};
    return [catalogue](int index) -> std::optional<std::vector<int>> {
        const std::optional<Zbxxmx> m = catalogue->getZbmxfromZbType(static_cast<std::int16_t>(index));
        if (!m) return std::nullopt;
        std::vector<int> values;
        for (qsizetype j = 0; j < m->nParamarr.size(); ++j) values.push_back(m->GetParam(static_cast<int>(j)));
        return values;
    };
}

// The one quote slot every time-share chart writes its latest quote into.
kiv::charts::ZstSharedQuote& sharedQuote() {
    static kiv::charts::ZstSharedQuote quote;
    return quote;
}

bool* modelFlag(ZstModel& m, ZstHostChart::Flag flag) {
    using F = ZstHostChart::Flag;
    switch (flag) {
        case F::babjhjjzst: return &m.m_babjhjjzst;
        case F::bnojhjjflag: return &m.m_bnojhjjflag;
        case F::bdynaMode: return &m.m_bdynaMode;
        case F::blayflag: return &m.m_blayflag;
        case F::btwocolcaption: return &m.m_btwocolcaption;
        case F::bnozqseg: return &m.m_bnozqseg;
        case F::bnoaxisflag: return &m.m_bnoaxisflag;
        case F::bkivvertmode: return &m.m_bkivvertmode;
        case F::bkivvertmode_hisflag: return &m.m_bkivvertmode_hisflag;
        case F::bhasfxtbut: return &m.m_bhasfxtbut;
        case F::btirbmode: return &m.m_btirbmode;
        case F::bheriflag: return &m.m_bheriflag;
        case F::btitleflag: return &m.m_btitleflag;
        case F::bhisflag: return &m.m_bhisflag;
        case F::bduorzst: return &m.m_bduorzst;
        default: return nullptr;
    }
}

}  // namespace

EKivZstViewChart::EKivZstViewChart(const QRect& frame, PanelCore* core, QWidget* parent) {
    CMainCalcInterface* calc = core ? core->GetTCalc() : nullptr;
    ZbxxInfo* catalogue = core ? core->GetZbxxInfo() : nullptr;
    if (calc) engine_ = std::make_unique<kiv::charts::MainCalcEngine>(calc, ZstChartParamsOf(catalogue));
    kiv::charts::ZstConstruction args;
    args.width = frame.width();
    args.height = frame.height();
    // The chart starts on no security (market 0, no code): the panes take
    // that breed's stored choices, and the common list.
    if (core) args.gglb = core->GetBreedTypeStr2(0, args.zqdm);
    if (catalogue) {
        const QString breed = kiv::charts::GetZBSys_BreedType(args.gglb, args.setcode);
        for (std::size_t pane = 0; pane < args.defaults.size(); ++pane)
            args.defaults[pane] =
                (catalogue->*kiv::quote::kDefaultIndicatorSlots[kFirstTimeShareSlot + pane].first)(breed);
        args.commonIndicators = catalogue->GetZstFtCyZb(breed).value_or(QString());
    }
    view_ = new kiv::charts::EKivZstView(args, core ? core->GetFxtColorData() : nullptr, core, engine_.get(),
                                         &sharedQuote(), parent);
    // The breed of a security, which decides its auction zone and panes.
    if (core) {
        view_->input().setBreedClassSource([core](int setcode, const QString& code) {
            return core->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code);
        });
    }
    const ColourInfo* colours = core ? core->GetColorInfo() : nullptr;
    view_->setDetailBoxFactory([colours](QWidget* on) -> kiv::charts::ZstDetailBox* {
        return new DataDetailComponent(QRect(0, 0, DataDetailComponent::kWidth, DataDetailComponent::kHeight), colours,
                                       on);
    });
}

EKivZstViewChart::~EKivZstViewChart() = default;

QWidget* EKivZstViewChart::widget() { return view_; }

void EKivZstViewChart::setFlag(Flag flag, bool on) {
    if (bool* field = modelFlag(view_->model(), flag)) {
        *field = on;
        return;
    }
    kiv::charts::ZstInput& input = view_->input();
    switch (flag) {
        case Flag::bhavefullflag: view_->layout().m_bhavefullflag = on; break;
        case Flag::bhavetickflag: input.m_bhavetickflag = on; break;
        case Flag::bshowzoomflag: input.m_bshowzoomflag = on; break;
        case Flag::bclickmsgflag: input.m_bclickmsgflag = on; break;
        default: break;
    }
}

bool EKivZstViewChart::flag(Flag flag) const {
    if (const bool* field = modelFlag(view_->model(), flag)) return *field;
    const kiv::charts::ZstInput& input = view_->input();
    switch (flag) {
        case Flag::bhavefullflag: return view_->layout().m_bhavefullflag;
        case Flag::bhavetickflag: return input.m_bhavetickflag;
        case Flag::bshowzoomflag: return input.m_bshowzoomflag;
        case Flag::bclickmsgflag: return input.m_bclickmsgflag;
        default: return false;
    }
}

void EKivZstViewChart::setDelegate(kiv::charts::ZstDelegate* delegate) { view_->setDelegate(delegate); }

void EKivZstViewChart::setFrame(const QRect& frame) { view_->setFrame(frame); }

void EKivZstViewChart::OnReSize() { view_->OnReSize(); }

int EKivZstViewChart::zbIndex() const { return view_->model().m_nbotzbindex; }

void EKivZstViewChart::ReInitInfo(const QString& code, const QString& name, int setcode) {
    view_->ReInitInfo(code, name, setcode);
}

void EKivZstViewChart::showMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo& quote) {
    view_->showMinute(minutes, &quote);
}

void EKivZstViewChart::showHisMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo& quote, int date) {
    view_->showHisMinute(minutes, &quote, date);
}

void EKivZstViewChart::show5Minute(const std::vector<Minute_Unit>& minutes, const kiv::charts::mp_5zst_ans& summary,
                                   const EKivSinHqInfo& quote) {
    view_->show5Minute(minutes, summary, &quote);
}

void EKivZstViewChart::showJhjj(const std::vector<Jhjj_Unit>& steps) { view_->showJhjj(steps); }

bool EKivZstViewChart::IsNeedQueryJhjj(int setcode) { return view_->input().IsNeedQueryJhjj(setcode); }

void EKivZstViewChart::CloseCross() { view_->input().CloseCross(); }

void EKivZstViewChart::CleanScreen() { view_->CleanScreen(); }

void EKivZstViewChart::ShowLeftRightIcon(int kind) { view_->input().ShowLeftRightIcon(kind); }

void EKivZstViewChart::HideFtFlag(bool hide) { view_->HideFtFlag(hide ? 1 : 0); }

void EKivZstViewChart::setSlideFlag(bool on) { view_->model().slideFlag = on ? 1 : 0; }

void EKivZstViewChart::OnChangeZb(int formula) { view_->OnChangeZb(formula); }

void EKivZstViewChart::DoAfterChangeZbParam() { view_->DoAfterChangeZbParam(); }

void EKivZstViewChart::ReinitWithBackColor() { view_->ReinitWithBackColor(); }

}  // namespace kiv::screens
