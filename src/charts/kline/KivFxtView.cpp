/*
 * Hosts the K-line chart of one security and carries requests, answers, quotes and window events
 * between that chart and the core. InitWithGGInfos takes a security and, if its name or market is
 * lacking, waits for OnHQMmpRecive; takeIdentity then resets the chart and subscribes to quotes.
 * send() numbers and tags its requests, and the two OnHQFxtRecive methods check that tag against
 * current() before they touch the bars. Pushed quotes reach the chart once an answer has given
 * them a date. The indicator chooser and the history window are made at first use and shown in the
 * same panel window.
 */
#include "charts/kline/KivFxtView.h"

#include <QPalette>

#include "ui/config/CustomSetting.h"

using namespace kiv::charts;

namespace {

const QString kMsgType = QStringLiteral("MSGTYPE");

// Reads through text, so a number and its string form count alike. A missing value, or one that is
// no whole number such as 3.7, gives 0, so a security without ZQSETCODE is taken as market 0.
int intOf(const QVariant& v) { return v.toString().toInt(); }

}  // namespace

KivFxtView::KivFxtView(const QRect& frame, FxtHostCore* core, FxtHostFactory factory, QWidget* parent, bool hidden)
    : QWidget(parent), m_core(core), m_factory(std::move(factory)) {
    setUp(frame, hidden);
}

// Skips setUp, so no chart, timer or registry entry is made here; the null tests on m_efxt in the
// other methods cover this case.
KivFxtView::KivFxtView(Bare, const QRect& frame, QWidget* parent) : QWidget(parent) { setGeometry(frame); }

KivFxtView::~KivFxtView() {
    // Nothing reaches a host that is gone: its key leaves the registry and
    // its timer stops.
    if (m_Timer) m_Timer->stop();
    // The empty code and empty callback stand in for the subscription of takeIdentity, whose
    // callback captures this view.
    if (m_core) m_core->SubscribeQuotes(this, 0, QString(), {});
    viewWillDisappear();
    if (m_efxt) {
        // The chart knows the popup by raw pointer. m_cqcx is destroyed with the members of this
        // view, before the QWidget base deletes its child widgets, so the link is cut first.
        m_efxt->setCqcxOpener(nullptr);
        m_efxt->setOwner(nullptr);
        m_efxt->PreDealloc();
    }
    m_bs.clear();
}

void KivFxtView::setUp(const QRect& frame, bool hidden) {
    setGeometry(frame);
    // Hidden before the chart is made, so that the chart knows it.
    if (hidden) hide();
    m_custom = m_core ? m_core->GetCustomSetting() : nullptr;
    m_colordata = m_core ? m_core->GetFxtColorData() : nullptr;
    m_zsmode = true;

    auto* alpha = new QWidget(this);
    alpha->setGeometry(QRect());
    // Filled from its palette: a style sheet of its own is parsed again at
    // every polish of every chart made.
    alpha->setAutoFillBackground(true);
    QPalette dim = alpha->palette();
    // Black at 51 of 255, which is 20 percent opaque.
    dim.setColor(QPalette::Window, QColor(0, 0, 0, 51));
    alpha->setPalette(dim);
    alpha->hide();
    m_alphaView = alpha;

    const bool twomode = true;
    auto* chart =
        new EKivFxtView(QRect(0, 0, frame.width(), frame.height()), 13, 12, 30, 12, 12, true, m_colordata, twomode,
                        m_core ? m_core->chartDelegate() : nullptr, QString(), 0, false, false, this);
    m_efxt = chart;
    chart->OnL2Expand(false);
    chart->setOwner(this);
    FxtModel& m = chart->model();
    FxtLayout& l = chart->layout();
    l.m_bnotitleflag = true;
    l.m_babl2flag = false;
    m.m_blayflaggn = false;
    chart->ShowQkFlag(false);
    // The adjustment the user chose last, as the adjustment click saves it.
    l.setfqFlagx(m_custom ? m_custom->m_nfqflag() : 0);
    m.m_bdynaMode = false;
    m.m_bkivvertmode = false;
    m.m_btwomode = true;
    // Pane 0 shows MA, panes 1 and 2 both VOL. The flags set around here match mode 0 of
    // SetFxtMode except for two: m_bjyanalyseflag is on and ShowQkFlag is off. A change to the
    // starting look may be needed in both places.
    m.SetInitZb(QStringLiteral("VOL"), 2);
    m.SetInitZb(QStringLiteral("MA"), 0);
    m.SetInitZb(QStringLiteral("VOL"), 1);
    m.m_bzsmode = m_zsmode;
    l.m_bdrawrightflag = true;
    l.m_bhasperiodbut = l.m_bhaszstbut = l.m_bhaszbbut = l.m_bhashisbut = l.m_bhasfqbut = false;
    m.m_bjyanalyseflag = true;
    chart->layoutButton();
    // The popup gets functions rather than values, so it sees the quote and the panel window as
    // they are when it asks. The quote pointer leads into the chart's model and must not be kept
    // past a change of currInfo.
    m_cqcx = std::make_unique<FxtCqcxPopup>(
        [this]() -> const EKivSinHqInfo* {
            return m_efxt && m_efxt->model().currInfo ? &*m_efxt->model().currInfo : nullptr;
        },
        m_factory.cqcxList, [this]() -> FxtPanelWindow& { return window(); });
    chart->setCqcxOpener(m_cqcx.get());
    chart->setFrame(QRect(0, 0, frame.width(), frame.height()));
    chart->raise();

    if (m_core) {
        // Read before viewWillAppear, because registryKey() is built from it: index 3 registers
        // the view as KivGgFxtView_3.
        if (const std::optional<std::int64_t> index = m_core->GetLockIndex()) m_lockindex = *index;
    }
    viewWillAppear();

    auto* timer = new QTimer(this);
    const std::uint64_t seconds = m_custom ? m_custom->nGGReflushTime() : 5;
    // The cap of one day is applied in 64 bits before the cast: 86400 seconds make 86400000
    // milliseconds, which fits an int, while a larger setting could overflow it. A setting of 5
    // gives 5000.
    timer->setInterval(static_cast<int>(std::min<std::uint64_t>(seconds, 86400) * 1000));
    connect(timer, &QTimer::timeout, this, &KivFxtView::OnTime);
    timer->start();
    m_Timer = timer;
}

QString KivFxtView::registryKey() const { return QStringLiteral("KivGgFxtView_%1").arg(m_lockindex); }

void KivFxtView::setFrame(const QRect& frame) {
    setGeometry(frame);
    // The view's frame is in its parent's coordinates, the chart's in those of the view, so the
    // chart starts at 0, 0 and takes over only the size.
    if (m_efxt) m_efxt->setFrame(QRect(0, 0, frame.width(), frame.height()));
}

void KivFxtView::viewWillAppear() {
    if (!m_core) return;
    m_core->CenterSetObject(QVariant::fromValue(static_cast<QObject*>(this)), registryKey());
    m_registered = true;
}

// m_registered makes a second call harmless, which matters because the destructor calls this even
// after the owner has done so. The key is built anew from m_lockindex, so that index must not
// change while the view is registered.
void KivFxtView::viewWillDisappear() {
    if (!m_core || !m_registered) return;
    m_core->CenterRemoveObjectForKey(registryKey());
    m_registered = false;
}

void KivFxtView::changeScheme() {
    if (m_efxt) m_efxt->ReinitWithBackColor();
}

// ---- Security and refresh ----

void KivFxtView::InitWithGGInfos(const QVariantList& infos) {
    m_zqinfos = infos;
    if (!infos.isEmpty()) {
        const QVariantMap e = infos.front().toMap();
        // Cut to 8 bits before the test, so 256 counts as 0. A zero does not switch the zoom off;
        // it leaves the zoom state as it was.
        if (const auto zoom = static_cast<std::int8_t>(intOf(e.value(QStringLiteral("ZOOMFLAG"))))) ShowZoomFlag(zoom);
        m_set = static_cast<std::int16_t>(intOf(e.value(QStringLiteral("ZQSETCODE"))));
        m_code = e.value(QStringLiteral("ZQCODE")).toString();
        m_tgt = FxtTargetOf(m_set);
        m_name = e.value(QStringLiteral("ZQNAME")).toString();
        // The identity is completed first; its answer goes on from here.
        // Meanwhile the chart asks for no bars: they would be taken for the
        // security shown before. A known market is asked in that market: a
        // look-up of market -1 only searches Shanghai and Shenzhen, and a
        // Hong Kong code would wait for an identity that never comes.
        m_identityPending = (m_name.isEmpty() || m_set < 0) && m_core &&
                            m_core->FetchHqInfo(m_set >= 0 ? m_set : -1, m_code, 0, this, QVariant());
        if (m_identityPending) {
            // Nor does it keep those: a code the market does not know gets
            // no identity and would go on showing them.
            if (m_shownFor.code != m_code || m_shownFor.setcode != m_set) dropBars();
            return;
        }
    }
    // Reached when the identity is complete, when no look-up could be started, and for an empty
    // list, which keeps the present security and starts it afresh.
    takeIdentity();
}

// An empty result keeps the market and name that came in, yet still goes on to takeIdentity. That
// call is what ends m_identityPending; without it send() would go on returning early.
void KivFxtView::OnHQMmpRecive(const QVariantMap& result, const QVariant&) {
    if (!result.isEmpty()) {
        m_set = static_cast<std::int16_t>(intOf(result.value(QStringLiteral("ZQSETCODE"))));
        m_name = result.value(QStringLiteral("ZQNAME")).toString();
    }
    takeIdentity();
}

void KivFxtView::takeIdentity() {
    m_identityPending = false;
    if (m_efxt) {
        FxtModel& m = m_efxt->model();
        m.m_ReadNum = 0;
        m.cursor = 0;
        m.m_btouching = false;
        m.m_binitmsg = true;
        // The chart's own request for the new security is the one OnTime sends.
        m_takingOver = true;
        m_efxt->ReInitInfo(m_code, m_name, m_set, m_core ? m_core->GetBreedTypeStr2(m_set, m_code) : QString());
        m_takingOver = false;
    }
    m_breedlb = GetZBSys_BreedType(m_code, m_set);
    // Shuts out pushed quotes until the first answer for this security: OnQuotePush ignores them
    // while the date is 0. Otherwise a quote of the new security could be written onto bars still
    // held from the one before.
    m_quoteTime = -1;
    m_quoteDate = 0;
    if (m_core) m_core->SubscribeQuotes(this, m_set, m_code, [this](const EKivSinHqInfo& q) { OnQuotePush(q); });
    if (m_selfxtzbview) m_selfxtzbview->setM_strbreedlb(m_breedlb);
    if (m_ehiszst) m_ehiszst->InitWithGGInfos(m_zqinfos);
    OnTime();
}

void KivFxtView::ResetL2flag(const QString& code, std::int16_t setcode) {
    if (!m_core) return;
    const QString b = m_core->GetBreedTypeStr2(setcode, code);
    // No answer, an answer without RESULT and a RESULT of 0 all count as false.
    const auto result = [&](const QVariantMap& request) {
        const std::optional<QVariantMap> answer = m_core->GetParms(request);
        return answer && answer->value(QStringLiteral("RESULT")).toInt() != 0;
    };
    if (b == QLatin1String("HKGG") || b == QLatin1String("HKQZ")) {
        m_level2 = m_core->GetGgL2Hqflag();
    } else if (b == QLatin1String("AGG") || b == QLatin1String("BGG") || b == QLatin1String("KCB")) {
        m_level2 = result({{kMsgType, QStringLiteral("GETL2HQFLAG")}, {QStringLiteral("SETCODE"), setcode}});
    } else if (setcode == 74) {
        m_level2 = result({{kMsgType, QStringLiteral("GETMGL2HQFLAG")}});
    }
}

void KivFxtView::FetchFxtInfo() {
    if (m_core && !m_code.isEmpty()) m_core->RenewQuotes();
    send(false);
}
void KivFxtView::getMoreFXTData() { send(true); }

// Sends one request for bars, either the current ones or, with older set, a further stretch of
// history. It does nothing while the identity is pending, and a plan that cannot be built uses up
// no serial number.
void KivFxtView::send(bool older) {
    if (!m_efxt || !m_core || m_identityPending) return;
    const FxtModel& m = m_efxt->model();
    FxtRequestInput in;
    in.setcode = m_set;
    in.code = m_code;
    in.target = m_tgt;
    in.breed = m_core->GetBreedTypeStr2(m_set, m_code);
    in.ggL2Hqflag = m_core->GetGgL2Hqflag();
    in.btirbflag = m_custom && m_custom->btirbflag();
    in.bjzflag = m_efxt->input().m_bjzflag;
    in.period = m.periodIndex;
    in.mulnum = m.m_nmulnum;
    in.fqFlag = m.fqFlag;
    in.volTQ = m_custom && m_custom->bvolTQ();
    in.perReadNum = m.m_PerReadNum;
    in.drawNum = m.m_DrawNum;
    in.readNum = m.m_ReadNum;
    in.vertical = m.m_bkivvertmode;
    in.older = older;
    const std::optional<FxtRequestPlan> plan = BuildFxtRequest(in);
    if (!plan) return;

    // Must be worked out before m_shownFor is overwritten below, as it compares the series last
    // asked for with the one asked for now.
    const bool changed = m_shownFor.period != m.periodIndex || m_shownFor.fqFlag != m.fqFlag ||
                         m_shownFor.code != m_code || m_shownFor.setcode != m_set;
    ++m_serial;
    if (changed) {
        // Marks where the new series begins, for both kinds of request. Say the last serial was 7
        // and the period changes: this request gets 8 and both entries become 8, so a lastTaken of
        // 7 shows that nothing of the new series has arrived. The next refresh gets 9 and leaves
        // the entries at 8.
        m_firstSerial[0] = m_firstSerial[1] = m_serial;
        m_shownFor = {m.periodIndex, m.fqFlag, m_code, m_set};
    }
    FxtRequestTag tag;
    tag.period = m.periodIndex;
    tag.fqFlag = m.fqFlag;
    tag.index = m_lockindex;
    // Set for older bars only, and this tells the two kinds of answer apart: OnHQFxtRecive refuses
    // a tag with readNum, OnHQFxtRecive1 one without it.
    if (older) tag.readNum = m.m_ReadNum;
    tag.code = m_code;
    tag.setcode = m_set;
    tag.serial = m_serial;
    QVariantMap option = FxtOption(tag);
    option.insert(QStringLiteral("GGFXTVIEW"), QVariant::fromValue(static_cast<QObject*>(this)));

    // Comes before the routing below, which reads the m_level2 set here. Both use the market of
    // the plan, not m_set.
    ResetL2flag(m_code, plan->market);
    const std::int16_t target = FxtRouteTarget(plan->target, m_level2, plan->market,
                                               m_core->getMarketTypeFromSetCode(plan->market), in.btirbflag);
    m_core->CallFxtRequest(plan->body, static_cast<std::uint32_t>(target), older, option);
}

void KivFxtView::dropBars() {
    if (!m_efxt || m_efxt->model().m_AnalyseData.empty()) return;
    m_efxt->model().m_ReadNum = 0;
    // The empty bar list goes with a quote that still carries market, code and name, so the chart
    // keeps its security while it shows no bars.
    EKivSinHqInfo none;
    none.setcode = m_set;
    none.gpcode = m_code;
    none.gpname = m_name;
    m_efxt->showAnalyse({}, none);
}

// Gathers what an answer's tag is checked against. Entry 0 of the serial arrays belongs to current
// bars and entry 1 to older ones, so progress in one kind does not make answers of the other look
// late.
FxtCurrent KivFxtView::current(bool older) const {
    FxtCurrent now;
    if (m_efxt) {
        const FxtModel& m = m_efxt->model();
        now.period = m.periodIndex;
        now.fqFlag = m.fqFlag;
        now.readNum = m.m_ReadNum;
    }
    now.code = m_code;
    now.setcode = m_set;
    now.firstSerial = m_firstSerial[older ? 1 : 0];
    now.lastTaken = m_lastTaken[older ? 1 : 0];
    return now;
}

void KivFxtView::OnHQFxtRecive(const QVariantMap& answer, const QVariant& option) {
    if (!m_efxt) return;
    const FxtRequestTag tag = FxtTagOf(option.toMap());
    // Checked before the answer is judged good or bad, so that a late failure from a former period
    // or security cannot clear the bars on show.
    if (tag.readNum || !FxtAnswerIsCurrent(tag, current(false))) return;
    const QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    const bool answered = !answer.isEmpty() && answer.value(QStringLiteral("ERR_CODE")).toInt() == 0 && !data.isEmpty();
    FxtModel& m = m_efxt->model();
    const std::optional<FxtAnswer> parsed =
        answered ? ParseFxtAnswer(data, m_set, m_code, m_name,
                                  m_core ? m_core->GetBreedTypeStr2(m_set, m_code) : QString(), m.periodIndex)
                 : std::nullopt;
    if (!parsed) {
        // Until the series asked for has bars, the chart shows none rather
        // than those of the security or period shown before it.
        if (m_lastTaken[0] < m_firstSerial[0]) {
            // The failed serial counts as taken. With a first serial of 8, a failure of request 8
            // clears the chart once; if request 9 fails too, 8 is no longer below 8 and nothing is
            // cleared again. A failure after good bars likewise leaves them in place.
            m_lastTaken[0] = tag.serial;
            dropBars();
        }
        return;
    }
    m_lastTaken[0] = tag.serial;
    m_efxt->setOffset(parsed->startxh);
    const EKivSinHqInfo quote = parsed->quote.value_or(EKivSinHqInfo{});
    // Date and time of the answer's quote become the base for OnQuotePush, which takes its date
    // from here and drops quotes earlier than this time.
    m_quoteDate = quote.hqdate;
    m_quoteTime = quote.hqtime;
    m_efxt->showAnalyse(parsed->bars, quote);
}

// Takes an answer with older bars. Unlike OnHQFxtRecive it never clears the chart: an error, empty
// data or an answer without bars leaves what is shown, since those bars are still valid.
void KivFxtView::OnHQFxtRecive1(const QVariantMap& answer, const QVariant& option) {
    if (!m_efxt || answer.isEmpty() || answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return;
    const QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    if (data.isEmpty()) return;
    const FxtRequestTag tag = FxtTagOf(option.toMap());
    if (!tag.readNum || !FxtAnswerIsCurrent(tag, current(true))) return;
    FxtModel& m = m_efxt->model();
    const std::optional<FxtAnswer> parsed = ParseFxtAnswer(
        data, m_set, m_code, m_name, m_core ? m_core->GetBreedTypeStr2(m_set, m_code) : QString(), m.periodIndex);
    if (!parsed || parsed->bars.empty()) return;
    m_lastTaken[1] = tag.serial;
    m_efxt->setOffset(parsed->startxh);
    // The tag gives m_ReadNum as it stood when the request was sent, which may differ from the
    // model's value by now.
    m_efxt->updateKLine2(parsed->bars, *tag.readNum);
}

void KivFxtView::OnQuotePush(const EKivSinHqInfo& quote) {
    if (!m_efxt || quote.setcode != m_set || quote.gpcode != m_code || m_quoteDate <= 0) return;
    // Only earlier times are dropped; a quote of the same second is still taken, as it may carry
    // newer figures.
    if (quote.hqtime < m_quoteTime) return;
    m_quoteTime = quote.hqtime;
    const int hhmmss = quote.hqtime;
    // The time is a number of the form hhmmss: 145907 gives hour 14, and 1459 % 100 gives minute
    // 59.
    m_efxt->refreshAnalyse(quote, m_quoteDate, hhmmss / 10000, hhmmss / 100 % 100);
}

void KivFxtView::ProcessTimer(bool on) {
    if (!on) {
        if (m_Timer) m_Timer->stop();
        return;
    }
    if (!m_Timer) return;
    // Starting a running QTimer begins its interval again, so repeated calls with true would keep
    // putting off the next tick.
    if (!m_Timer->isActive()) m_Timer->start();
}

// Handles messages by their MSGTYPE. The result is true even for a type not known here, so callers
// cannot tell from it whether anything was done.
bool KivFxtView::callfunc(const QVariantMap& message) {
    const QString type = message.value(kMsgType).toString();
    if (type == QLatin1String("REFHQ")) OnRefFxt();
    if (type == QLatin1String("REFBSFLAG") && m_efxt) m_efxt->setTradeMarks(m_startTime, m_endTime, m_bs);
    if (type == QLatin1String("CENTERDATE") && m_efxt)
        m_efxt->input().CenterDate(intOf(message.value(QStringLiteral("DATE"))));
    return true;
}

// ---- Display mode and layout ----

void KivFxtView::SetFxtMode(int mode) {
    if (!m_efxt) return;
    struct Mode {
        bool dyna, vert, two;
        const char* pane2;
        bool jyanalyse, heri, layflaggn, notitle, qk, drag;
    };
    // One row per mode, with the columns in the order of the struct above. Mode 1, for example, is
    // the vertical one and the only one with MACD in pane 2.
    static const Mode kModes[] = {
        {false, false, true, "VOL", false, false, false, true, true, false},
        {true, true, false, "MACD", false, false, true, false, true, true},
        {true, false, false, "VOL", false, true, true, false, true, true},
        {true, false, false, "VOL", true, false, false, false, false, true},
    };
    if (mode >= 0 && mode < 4) {
        const Mode& d = kModes[mode];
        FxtModel& m = m_efxt->model();
        FxtLayout& l = m_efxt->layout();
        m.m_bdynaMode = d.dyna;
        m.m_bkivvertmode = d.vert;
        m.m_btwomode = d.two;
        m.SetInitZb(QString::fromLatin1(d.pane2), 2);
        m.SetInitZb(QStringLiteral("MA"), 0);
        m.SetInitZb(QStringLiteral("VOL"), 1);
        m.m_bzsmode = true;
        l.m_bdrawrightflag = true;
        l.m_bhasperiodbut = l.m_bhaszstbut = l.m_bhaszbbut = l.m_bhashisbut = l.m_bhasfqbut = false;
        m.m_bjyanalyseflag = d.jyanalyse;
        m.m_bheriflag = d.heri;
        m.m_blayflaggn = d.layflaggn;
        l.m_bnotitleflag = d.notitle;
        m_efxt->ShowQkFlag(d.qk);
        m_efxt->input().SetDragKLine(d.drag ? 1 : 0);
    }
    // Giving the chart its own geometry again makes it lay itself out with the new flags. This
    // runs for a mode outside 0 to 3 as well, which changes no setting.
    m_efxt->setFrame(m_efxt->geometry());
}

void KivFxtView::UseOwnerPeriodBar() {
    if (m_efxt) m_efxt->UseOwnerPeriodBar();
}

void KivFxtView::HideFtflag(int flag) {
    if (m_efxt) m_efxt->input().HideFtFlag(flag);
}

void KivFxtView::ShowZoomFlag(int flag) {
    if (!m_efxt) return;
    m_efxt->ShowZoomFlag(flag != 0);
    int state = 0;
    if (flag) {
        state = m_custom ? m_custom->nzstlrflag() : 0;
        // State 0 is kept for a zoom that is off, so a saved 0 is raised to 1 when the zoom is on;
        // a saved 2 stays 2.
        if (state == 0) state = 1;
    }
    m_efxt->ShowLeftRightIcon(state);
}

void KivFxtView::ExplandFxt() {
    if (m_efxt) m_efxt->layout().m_blrexpandflag = true;
}

void KivFxtView::EnableDragFxt() {
    if (m_efxt) m_efxt->input().SetDragKLine(1);
}

void KivFxtView::EnableZbFlag(bool flag) {
    if (!m_efxt) return;
    m_efxt->model().m_bdynaMode = flag;
    m_efxt->model().m_bheriflag = flag;
    // Cleared whichever way flag goes, so switching off does not bring back the earlier value.
    m_efxt->layout().m_bnotitleflag = false;
    m_efxt->setFrame(m_efxt->geometry());
}

void KivFxtView::EnableJyAnaly() {
    if (m_efxt) m_efxt->model().m_bjyanalyseflag = false;
}

void KivFxtView::SetZsFlag(bool flag) {
    m_zsmode = flag;
    if (m_efxt) m_efxt->model().m_bzsmode = flag;
}

void KivFxtView::SetFxtDrawNum(int n) {
    // Takes effect on requests from the next send(), which passes it on as drawNum.
    if (m_efxt) m_efxt->model().m_DrawNum = n;
}

void KivFxtView::CustomDragMsg() {
    if (m_efxt) m_efxt->model().m_bcustomdragmsg = true;
}

void KivFxtView::CustomInitMsg(bool flag) {
    if (m_efxt) m_efxt->model().m_binitmsg = flag;
}

void KivFxtView::ShowHideZb(int pane, bool flag) {
    if (m_efxt) m_efxt->input().ShowHideZb(pane, flag);
}

std::optional<QVariantMap> KivFxtView::SetMatchZone(bool flag, float startp, float endp) {
    if (!m_efxt) return std::nullopt;
    return m_efxt->input().SetMatchZone(flag, startp, endp);
}

std::optional<QVariantMap> KivFxtView::SetMatchZone2(bool flag, int starti, int endi) {
    if (!m_efxt) return std::nullopt;
    return m_efxt->input().SetMatchZone2(flag, starti, endi);
}

void KivFxtView::ChangeZb(int pane, const QString& name) {
    if (m_efxt) m_efxt->model().SetInitZb(name, pane);
}

// ---- Period ----

void KivFxtView::SwitchFxt(int period, int mulnum) {
    if (!m_efxt) return;
    m_efxt->input().ResetDrawNum();
    m_efxt->input().CloseCross();
    FxtModel& m = m_efxt->model();
    m.periodIndex = period;
    m.m_nmulnum = mulnum;
    // The count belongs to the bars of the former period. The next send() finds the period
    // different from m_shownFor and starts a new series.
    m.m_ReadNum = 0;
    m_efxt->setFrame(m_efxt->geometry());
}

void KivFxtView::CustomPeriod(int period, int mulnum) {
    if (!m_efxt) return;
    m_efxt->model().periodIndex = period;
    // Only periods 8 and 9 take the multiplier; for others the model keeps the one it had.
    if (period == 8 || period == 9) m_efxt->model().m_nmulnum = mulnum;
}

// ---- Indicator choice ----

FxtPanelWindow& KivFxtView::window() { return m_factory.window ? m_factory.window() : SharedFxtPanelWindow(); }

void KivFxtView::openChooser(int pane, bool reset) {
    if (!m_efxt) return;
    // Made at the first opening and reused after that. It is given the breed of that moment, and
    // takeIdentity passes on later changes.
    if (!m_selfxtzbview && m_factory.chooser) {
        m_selfxtzbview = m_factory.chooser(m_efxt->model().zbIndex, this, m_breedlb);
        if (m_selfxtzbview) {
            m_selfxtzbview->view()->setWindowOpacity(0);
            m_selfxtzbview->setM_strbreedlb(m_breedlb);
        }
    }
    if (!m_selfxtzbview) return;
    // The property also serves as a mark that the chooser is open: OnClickAlpha sets it to 0, and
    // OnClickAlpha2 reads it to decide whether the chart has to follow up.
    m_selfxtzbview->view()->setProperty("alpha", 1.0);
    m_selfxtzbview->setVcdelegate(m_vcdelegate);
    m_selfxtzbview->setZbIndex(pane);
    m_selfxtzbview->Reset(reset, false);
    FxtPanelWindow& w = window();
    w.SetWindowFrame(QRect(0, 0, 1024, 622));
    w.SetWindowTitle(QStringLiteral("选择指标"));
    w.setM_delegate(this);
    w.RunFeModal(m_selfxtzbview->view());
}

void KivFxtView::DoAfterChangeFxtZbParam() {
    if (!m_efxt) return;
    // Forgotten before the redraw, so that display() cannot use results of the old parameters.
    m_efxt->model().forgetOutputs();
    m_efxt->display();
}

void KivFxtView::OnSelFxtZb(int index) {
    window().CloseWindow();
    if (m_efxt) m_efxt->input().OnChangeZb(index);
}

void KivFxtView::OnClickAlpha() {
    if (m_alphaView) {
        m_alphaView->setGeometry(QRect());
        m_alphaView->hide();
    }
    if (m_selfxtzbview) {
        m_selfxtzbview->view()->setProperty("alpha", 0.0);
        // Takes the chooser out of its parent without deleting it, so openChooser can show the
        // same one again.
        m_selfxtzbview->view()->setParent(nullptr);
    }
}

void KivFxtView::OnClickAlpha2() {
    // Read before OnClickAlpha, which sets it to 0; afterwards the test below could not succeed.
    const double alpha = m_selfxtzbview ? m_selfxtzbview->view()->property("alpha").toDouble() : 0;
    OnClickAlpha();
    if (alpha == 1.0 && m_efxt) {
        m_efxt->input().DoAfterChangeZbParam();
        m_efxt->raise();
    }
}

// ---- History time-share window ----

QString KivFxtView::HisZstTitle(const QString& name, const QString& code, int date) {
    // Splits a yyyymmdd number: 20240315 gives 2024, then 315 / 100 = 3, then 15. Month and day
    // get no leading zero.
    return QStringLiteral("%1 %2   历史走势图(%3年%4月%5日)")
        .arg(name, code)
        .arg(date / 10000)
        .arg(date % 10000 / 100)
        .arg(date % 100);
}

void KivFxtView::switchToHisZst2(int date, float) { openHistory(date, false); }

void KivFxtView::switchToHisZst(int date) {
    // Only moves a history window that is already open to another date; opening one is left to
    // switchToHisZst2.
    if (m_hiszst) openHistory(date, true);
}

void KivFxtView::switchToHisZst3(int date) {
    if (m_hiszst) openHistory(date, true);
}

// With retitle the open window just gets a new title and date; without it the window is also
// placed, given its delegate and run. Returns false only when there is no history view and none
// could be made.
bool KivFxtView::openHistory(int date, bool retitle) {
    if (!m_ehiszst && m_factory.hisZst) {
        m_ehiszst = m_factory.hisZst([this](int direction) { dealTheDirection2(direction); });
        if (m_ehiszst) {
            m_ehiszst->SetZstMode(5);
            m_ehiszst->InitWithGGInfos(m_zqinfos);
        }
    }
    if (!m_ehiszst) return false;
    FxtPanelWindow& w = window();
    if (!retitle) {
        const std::optional<int> screen = m_factory.screenWidth ? m_factory.screenWidth() : std::nullopt;
        // Centres the 1024 wide window: a screen of 1920 gives x = 448.
        const int x = static_cast<int>(static_cast<float>((screen.value_or(0) - 1024) * 0.5));
        w.SetWindowFrame(QRect(x, 210, 1024, 512));
        w.setM_delegate(this);
    }
    w.SetWindowTitle(HisZstTitle(m_name, m_code, date));
    // The date is set before the refresh message, so that the refresh works on the new day.
    m_ehiszst->SetHisDate(date);
    m_ehiszst->callfunc({{kMsgType, QStringLiteral("REFHQ")}});
    if (!retitle) {
        // Set before the window is run, so that date changes and direction keys, which test it,
        // work as soon as the window is up.
        m_hiszst = true;
        w.RunFeModal_NoCenter(m_ehiszst->view());
    }
    return true;
}

void KivFxtView::HideHisZst() {
    // Cleared before the close: should closing call OnCloseWindowController, that method returns
    // at once and leaves the chart's cross alone.
    m_hiszst = false;
    window().CloseWindow();
}

void KivFxtView::OnCloseWindowController() {
    if (!m_hiszst) return;
    m_hiszst = false;
    if (m_efxt) m_efxt->input().CloseFxtCrosss();
}

void KivFxtView::dealTheDirection2(int direction) {
    if (!m_hiszst || !m_efxt) return;
    // The chart's cursor gets the first try; only when MoveCursor returns false does the direction
    // go to the history view.
    if (!m_efxt->input().MoveCursor(direction == FxtInput::kLeft) && m_ehiszst) m_ehiszst->UpdateSlide(direction);
}

// ---- Answers to the chart ----

bool KivFxtView::IsRealGgHq() const { return m_core && m_core->GetGgL2Hqflag(); }

QString KivFxtView::GetZBSys_BreedType(const QString& code, std::int16_t setcode) const {
    // Without a core the breed is an empty string and the result rests on the market alone.
    return FxtModel::GetZBSys_BreedType(m_core ? m_core->GetBreedTypeStr2(setcode, code) : QString(), setcode);
}

// Only stored here; the chooser receives it at the next openChooser.
void KivFxtView::setVcdelegate(KivVCProtocol* vc) { m_vcdelegate = vc; }
