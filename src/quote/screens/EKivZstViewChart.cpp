#include "quote/screens/EKivZstViewChart.h"

#include "charts/kline/EKivCrossView.h"
#include "quote/panels/PanelCore.h"
#include "ui/config/CustomSetting.h"

namespace kiv::screens {

namespace {

using kiv::charts::ZstModel;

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

// Flag bits of a suspended security, which has no auction to show.
constexpr std::int32_t kSuspendedBits = 0x1000 | 0x2000;

}  // namespace

EKivZstViewChart::EKivZstViewChart(const QRect& frame, PanelCore* core, QWidget* parent) : core_(core) {
    CMainCalcInterface* calc = core ? core->GetTCalc() : nullptr;
    if (calc) engine_ = std::make_unique<kiv::charts::MainCalcEngine>(calc, kiv::charts::MainCalcEngine::ParamLookup{});
    kiv::charts::ZstConstruction args;
    args.width = frame.width();
    args.height = frame.height();
    view_ = new kiv::charts::EKivZstView(args, core ? core->GetFxtColorData() : nullptr, core, engine_.get(),
                                         &sharedQuote(), parent);
}

EKivZstViewChart::~EKivZstViewChart() = default;

QWidget* EKivZstViewChart::widget() { return view_; }

void EKivZstViewChart::setFlag(Flag flag, bool on) {
    if (bool* field = modelFlag(view_->model(), flag)) {
        *field = on;
        return;
    }
    switch (flag) {
        case Flag::bhavefullflag: view_->layout().m_bhavefullflag = on; break;
        case Flag::bhavetickflag: havetick_ = on; break;
        case Flag::bshowzoomflag: showzoom_ = on; break;
        case Flag::bclickmsgflag: clickmsg_ = on; break;
        default: break;
    }
}

bool EKivZstViewChart::flag(Flag flag) const {
    if (const bool* field = modelFlag(view_->model(), flag)) return *field;
    switch (flag) {
        case Flag::bhavefullflag: return view_->layout().m_bhavefullflag;
        case Flag::bhavetickflag: return havetick_;
        case Flag::bshowzoomflag: return showzoom_;
        case Flag::bclickmsgflag: return clickmsg_;
        default: return false;
    }
}

void EKivZstViewChart::setDelegate(kiv::charts::ZstDelegate* delegate) { view_->setDelegate(delegate); }

void EKivZstViewChart::setFrame(const QRect& frame) { view_->setFrame(frame); }

void EKivZstViewChart::OnReSize() { view_->OnReSize(); }

int EKivZstViewChart::zbIndex() const { return view_->model().m_nbotzbindex; }

void EKivZstViewChart::ReInitInfo(const QString& code, const QString& name, int setcode) {
    static_cast<void>(name);
    ZstModel& m = view_->model();
    m.m_zqdm = code;
    m.m_nsetcode = setcode;
    m.m_gglb = core_ ? core_->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code) : QString();
    m.m_bjhjjoverflag = 0;
    CloseCross();
    view_->OnReSize();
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

void EKivZstViewChart::showJhjj(const std::vector<Jhjj_Unit>& steps) {
    const ZstModel& m = view_->model();
    if (m.m_bhisflag || m.m_bkivvertmode_hisflag || m.m_bduorzst) return;
    view_->showJhjj(steps);
}

bool EKivZstViewChart::IsNeedQueryJhjj(int setcode) {
    static_cast<void>(setcode);
    const ZstModel& m = view_->model();
    if (m.m_bhisflag || m.m_bkivvertmode_hisflag || m.m_bduorzst) return false;
    if (m.currInfo && (m.currInfo->zqflag & kSuspendedBits) != 0) return false;
    if (!m.IsJhjjFlag()) return false;
    const CustomSetting* custom = core_ ? core_->GetCustomSetting() : nullptr;
    if (custom && custom->bJhjj_gnflag_ph() && m.m_nsetcode == 0) return true;
    return m.m_bjhjjoverflag == 0;
}

void EKivZstViewChart::CloseCross() {
    EKivCrossView* cross = view_->zstCross();
    if (!cross || !cross->showFlag) return;
    cross->showFlag = false;
    cross->refreshShow();
}

void EKivZstViewChart::CleanScreen() {
    const EKivSinHqInfo none;
    if (view_->model().m_bduorzst) {
        view_->show5Minute({}, kiv::charts::mp_5zst_ans{}, &none);
    } else {
        view_->showMinute({}, &none);
    }
}

void EKivZstViewChart::ShowLeftRightIcon(int kind) {
    const CustomSetting* custom = core_ ? core_->GetCustomSetting() : nullptr;
    view_->model().m_nlrflag = kind == 2 && custom && !custom->m_bshowlrflag() ? 1 : kind;
}

void EKivZstViewChart::HideFtFlag(bool hide) {
    view_->model().m_bhideftflag = hide ? 1 : 0;
    view_->OnReSize();
}

void EKivZstViewChart::setSlideFlag(bool on) { view_->model().slideFlag = on ? 1 : 0; }

void EKivZstViewChart::OnChangeZb(int formula) {
    view_->model().m_nbotzbindex = formula;
    DoAfterChangeZbParam();
}

void EKivZstViewChart::DoAfterChangeZbParam() {
    view_->calIt();
    view_->invalidatePicture();
    view_->update();
}

void EKivZstViewChart::ReinitWithBackColor() { view_->ReinitWithBackColor(); }

}  // namespace kiv::screens
