// The K-line host fed by the local market in this process: its requests go
// to the market's K-line answer and come back through a relay that checks
// the host's registration, as the quote core's does. Daily bars in the
// two-pane mode, the vertical compact chart with five panes, the crosshair
// with the bar detail box, price gaps with ex-rights marks and signals, a
// 1-minute chart, and each candle style; both skins where it matters.
#include <memory>

#include <QHash>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "SessionManager/bridge/text/BreedType.h"
#include "charts/kline/KivFxtView.h"
#include "formula/main_calc_interface.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/FrameConfigInfo.h"

namespace kline_host_shots {
namespace {

using namespace kiv::charts;

// Builds the market on the first call and returns the same one afterwards, so all hosts share it
// and a run without these screens never starts it.
market::CMarket& Market() {
    static std::unique_ptr<market::CMarket> local;
    if (!local) {
        market::MarketOptions options;
        options.m_strHome = KivUtil::GetHomePath().toStdString();
        options.m_bLive = false;
        // A Friday afternoon.
        const std::int64_t now = market::EpochMsOf(market::MarketTime{20240517, 14 * 3600 + 20 * 60});
        // The clock returns one captured instant, 14 * 3600 + 20 * 60 = 51600 seconds into the
        // day, or 14:20. Time stands still for the market, so pictures do not depend on when the
        // tool runs.
        options.m_clock = [now] { return now; };
        options.m_bTrading = false;
        options.m_bPushThread = false;
        local = std::make_unique<market::CMarket>(options);
        std::string error;
        // A failed start is only logged. The market object is kept, and the screens are drawn with
        // whatever it answers.
        if (!local->Start(&error)) qWarning("the local market did not start: %s", error.c_str());
        // The market is released with the tool's finishers and not during static destruction at
        // exit. A call to Market() after that would build a new one.
        kivshots::finishers().push_back([] { local.reset(); });
    }
    return *local;
}

// The quote core as the host sees it, answering from the market.
class ShotHostCore final : public FxtHostCore {
public:
    explicit ShotHostCore(const QString& scheme) : data(EKivGetData::initWithScheme(scheme)) {
        calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData());
        colours.FillColorSet(scheme);
        custom.setBminute_fen(1);
    }
    // The registry holds guarded pointers, so a host that has been destroyed without unregistering
    // gives an empty variant, the same as an unknown key.
    QVariant CenterobjectForKey(const QString& key) override {
        const QPointer<QObject> o = registry.value(key);
        return o ? QVariant::fromValue(o.data()) : QVariant();
    }
    // A second object under the same key replaces the first. Ownership stays with the caller.
    void CenterSetObject(const QVariant& object, const QString& key) override {
        registry.insert(key, object.value<QObject*>());
    }
    void CenterRemoveObjectForKey(const QString& key) override { registry.remove(key); }
    CMainCalcInterface* GetTCalc() override { return &calc; }
    CustomSetting* GetCustomSetting() override { return &custom; }
    ColourInfo* GetColorInfo() override { return &colours; }
    bool GetGgL2Hqflag() override { return false; }
    QString GetBreedTypeStr2(std::int16_t setcode, const QString& code) override {
        return QString::fromLatin1(GetBreedTypeStr(setcode, code.toUtf8().constData()));
    }
    std::int16_t getMarketTypeFromSetCode(std::int16_t) override { return 100; }
    // Hands out 1, 2, 3 and so on for this core, so no two requests of one page share an index.
    std::optional<std::int64_t> GetLockIndex() override { return next++; }
    // Answers inside the call: the market's reply has reached the host before this returns.
    // HostPage depends on that, as it reads the bars without running an event loop.
    bool CallFxtRequest(const QByteArray& body, std::uint32_t, bool older, const QVariantMap& option) override {
        const market::Reply reply = Market().Answers().Redirect(4654, body.toStdString());
        const QVariantMap answer{{QStringLiteral("ERR_CODE"), reply.m_nError},
                                 {QStringLiteral("KEY_DATA"), QByteArray::fromStdString(reply.m_body)}};
        // The receiver is found again by name, not taken from the caller: an INDEX of 1 looks up
        // "KivGgFxtView_1". The host must have registered under that key through CenterSetObject
        // beforehand.
        const QString key = QStringLiteral("KivGgFxtView_%1").arg(option.value(QStringLiteral("INDEX")).toString());
        // The cast gives null for an unknown key, a destroyed object or one that is not a
        // receiver, so all three end in the same false result and the reply is dropped.
        auto* host = dynamic_cast<KivFxtViewReceiver*>(registry.value(key).data());
        if (!host) return false;
        // Older bars, asked for in addition to those shown, go to a separate entry point; the
        // option map is passed back unchanged with either answer.
        if (older) host->OnHQFxtRecive1(answer, option);
        else host->OnHQFxtRecive(answer, option);
        return true;
    }
    bool FetchHqInfo(std::int32_t, const QString&, std::int32_t, QObject*, const QVariant&) override { return false; }
    EKivGetData* GetFxtColorData() override { return &data; }

    QTemporaryDir folder;
    CMainCalcInterface calc;
    CustomSetting custom;
    ColourInfo colours;
    EKivGetData data;
    QHash<QString, QPointer<QObject>> registry;
    std::int64_t next = 1;
};

// A Shanghai A-share with a capital event among its last 60 trading days,
// so its daily chart shows the ex-rights mark and the gap it opens.
const market::Security& ShownStock() {
    // The returned reference points into the shared market, so it holds only until the finisher
    // lets the market go.
    const market::CMarket& m = Market();
    for (const market::Security& s : m.Universe().All()) {
        if (s.m_kind != market::Kind::kStock || s.m_nSetcode != 1) continue;
        // Dates are yyyymmdd integers, so plain comparison orders them. Both bounds are exclusive:
        // 20240302 to 20240430 pass. The first match in the market's own order wins.
        for (const market::CapitalEvent& e : s.m_events)
            if (e.m_nDate > 20240301 && e.m_nDate < 20240501) return s;
    }
    // With no such event the first security of any kind is shown, so the picture may then lack the
    // mark. The list must not be empty.
    return m.Universe().All().front();
}

// The defaults describe the daily screen, and each shot names only what differs. Designated
// initialisers must follow the order of these fields, so moving a field can break the calls below.
struct HostOptions {
    int mode = 0;
    // 4 is the period the host starts with, so no switch is made for it; the 1-minute screen
    // passes 7.
    int period = 4;
    // The candle style: 0 is solid, 1 hollow and 2 bars, as the candle screens at the end use
    // them.
    int klineType = 1;
    bool marks = false;
    int panes = 2;
};

class HostPage : public QWidget {
public:
    // Skin and settings are written before the host is constructed on the core, and the mode is
    // set before the security is given, since giving it brings in the bars.
    HostPage(const QString& scheme, const HostOptions& o) : core(scheme) {
        kivshots::UseSkin(scheme);
        core.custom.setNklinetype(o.klineType);
        core.custom.setNftnum_fxt(o.panes);
        core.custom.setBfxt_cqcx(o.marks ? 1 : 0);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        host = new KivFxtView(QRect(0, 0, 1024, 640), &core, {}, this);
        host->ProcessTimer(false);
        layout->addWidget(host);
        host->SetFxtMode(o.mode);
        const market::Security& s = ShownStock();
        host->InitWithGGInfos({QVariantMap{{QStringLiteral("ZQSETCODE"), s.m_nSetcode},
                                           {QStringLiteral("ZQCODE"), QString::fromStdString(s.m_strCode)},
                                           {QStringLiteral("ZQNAME"), QString::fromStdString(s.m_strName)}}});
        if (o.period != 4) {
            // A new period, and the fetch its owner sends after it.
            host->SwitchFxt(o.period, 1);
            host->callfunc({{QStringLiteral("MSGTYPE"), QStringLiteral("REFHQ")}});
        }
        if (o.marks) {
            // Two trading signals of the strategy the screen runs.
            const std::vector<Analyse_Unit>& bars = host->chart()->model().m_AnalyseData;
            // The guard keeps both indexes valid: with 100 bars the buy mark falls on bar 82 and
            // the sell mark on bar 94. With 20 bars or fewer no signal is set and no refresh is
            // sent.
            if (bars.size() > 20) {
                host->m_bsdict().insert(QStringLiteral("BUYFLAG"), QVariantList{bars[bars.size() - 18].date});
                host->m_bsdict().insert(QStringLiteral("SELLFLAG"), QVariantList{bars[bars.size() - 6].date});
                host->callfunc({{QStringLiteral("MSGTYPE"), QStringLiteral("REFBSFLAG")}});
            }
        }
        host->chart()->display();
    }
    // The host goes before the core it was made with.
    ~HostPage() override { delete host; }
    ShotHostCore core;
    // Also a child of this page. The destructor deletes it by hand while the core still exists;
    // that takes it out of the page's children, so the base class does not delete it again.
    KivFxtView* host = nullptr;
};

std::unique_ptr<QWidget> hostShot(const QString& scheme, const HostOptions& o) {
    return std::make_unique<HostPage>(scheme, o);
}

}  // namespace

KIV_SCREENSHOT(kline_host_daily_white, "kline-host-daily-white", QSize(1024, 640)) {
    return hostShot(QStringLiteral("white"), {});
}

KIV_SCREENSHOT(kline_host_daily_black, "kline-host-daily-black", QSize(1024, 640)) {
    return hostShot(QStringLiteral("black"), {});
}

KIV_SCREENSHOT(kline_host_vertical_white, "kline-host-vertical-white", QSize(1024, 640)) {
    return hostShot(QStringLiteral("white"), {.mode = 1, .panes = 5});
}

KIV_SCREENSHOT(kline_host_vertical_black, "kline-host-vertical-black", QSize(1024, 640)) {
    return hostShot(QStringLiteral("black"), {.mode = 1, .panes = 5});
}

KIV_SCREENSHOT(kline_host_crosshair_white, "kline-host-crosshair-white", QSize(1024, 640)) {
    auto page = hostShot(QStringLiteral("white"), {.mode = 2});
    // The cast holds because hostShot makes nothing but HostPage.
    EKivFxtView& view = *static_cast<HostPage*>(page.get())->host->chart();
    view.GenFxtCross();
    const FxtModel& m = view.model();
    // Aims 60 % of the way along the visible bars and 40 % down the price pane. With 100 bars of
    // width 8 the point is (60 + 0.5) * 8 = 484 to the right of the pane's edge, the middle of
    // slot 60.
    const FxtPoint p{m.kLineRect.x + (m.m_DrawNum * 0.6 + 0.5) * m.dPer, m.kLineRect.y + m.kLineRect.height * 0.4};
    // Press and release at the same point make a click and not a drag.
    view.input().mouseDown(p, 1);
    view.input().mouseUp(p, 1);
    return page;
}

// Marks switch on the ex-rights setting as well as the two signals, on the stock that ShownStock
// picks for its capital event.
KIV_SCREENSHOT(kline_host_marks_white, "kline-host-marks-white", QSize(1024, 640)) {
    return hostShot(QStringLiteral("white"), {.mode = 1, .marks = true, .panes = 2});
}

KIV_SCREENSHOT(kline_host_marks_black, "kline-host-marks-black", QSize(1024, 640)) {
    return hostShot(QStringLiteral("black"), {.mode = 1, .marks = true, .panes = 2});
}

// Goes through the period switch and the extra fetch in HostPage, which the daily screens skip.
KIV_SCREENSHOT(kline_host_minute1_white, "kline-host-minute1-white", QSize(1024, 640)) {
    return hostShot(QStringLiteral("white"), {.period = 7});
}

KIV_SCREENSHOT(kline_host_solid_white, "kline-host-candles-solid-white", QSize(1024, 640)) {
    return hostShot(QStringLiteral("white"), {.klineType = 0});
}

KIV_SCREENSHOT(kline_host_hollow_white, "kline-host-candles-hollow-white", QSize(1024, 640)) {
    return hostShot(QStringLiteral("white"), {.klineType = 1});
}

KIV_SCREENSHOT(kline_host_bars_white, "kline-host-candles-bars-white", QSize(1024, 640)) {
    return hostShot(QStringLiteral("white"), {.klineType = 2});
}

}  // namespace kline_host_shots
