// The time-share chart fed with fixture days: 240 minutes of a share that
// opens at the previous close, rises and eases back, with its volumes, the
// indicator panes calculated on the engine's own formulas, and its labels
// (time axis, value axis, caption rows, buttons) in each layout: the
// embedded panel, the classic layout, the fixed and the vertical panel,
// five days, a futures market with a night session, a 24-hour market and a
// past day; then the vertical page under the user's hand: the crosshair
// with its data box, a maximised pane, the auction zone switched off, a
// STAR share's after-hours button, and signal and own-trade marks with the
// cost line. Each comes in the white and the black scheme.
#include <cmath>
#include <filesystem>

#include <QVBoxLayout>

#include "charts/timeshare/EKivZstView.h"
#include "formula/main_calc_interface.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/Clock.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace timeshare_view_shots {
namespace {

using kiv::charts::EKivZstView;
using kiv::charts::ZstModel;

// Draws the time-share chart from generated data, with one mode value deciding the layout, the
// security, the sessions and the data call. A ZstPage owns what the chart reads: the core with its
// settings and trades, the formula engine and the session hosts. timeshareShot sets the core up,
// creates the view on the page, sets the mode's flags on the model, lays the chart out and feeds
// it minutes with a quote derived from them. For the input modes, handle then acts on the finished
// layout, because it takes its click points from the pane rectangles.
class ZstCore : public KIVCoreSDKDelegateios {
public:
    CustomSetting* GetCustomSetting() override { return &custom; }
    ColourInfo* GetColorInfo() override { return &colours; }
    // The user's trades of the day, as the trading side registers them.
    QVariant CenterobjectForKey(const QString& key) override {
        // Only this key is known; any other gives an invalid QVariant.
        return key == QLatin1String("kivHqggJyBsData") ? trades : QVariant();
    }
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override {
        // Answers the account query alone. The account returned has to equal the outer key in
        // fixtureTrades, or the trades are filed under an account nobody asks for.
        if (request.value(QStringLiteral("MSGTYPE")).toString() != QLatin1String("GetMainJyZh")) return std::nullopt;
        return QVariantMap{{QStringLiteral("PARAM0"), QStringLiteral("10001")}};
    }

    CustomSetting custom;
    ColourInfo colours;
    QVariant trades;
};

// The host's trading sessions of a night-session futures market: 21:00 to
// 23:00, then 09:00 to 10:15, 10:30 to 11:30 and 13:30 to 15:00.
class NightHost : public kiv::charts::ZstDelegate {
public:
    int getValidTimeWithMarketID(std::uint8_t, QStringList& timeArray, const QString&) override {
        // Open and close pairs in minutes after midnight: 1260 is 21:00 and 615 is 10:15. The
        // return value counts the pairs, so eight entries give 4.
        timeArray = {"1260", "1380", "540", "615", "630", "690", "810", "900"};
        return 4;
    }
    // The sum of the sessions above: 120 + 75 + 60 + 90 = 345 minutes.
    std::int16_t getTimeDistanceWithMarketID(std::uint8_t, const QString&) override { return 345; }
};

// The host's trading sessions of the domestic day: 09:30 to 11:30 and 13:00
// to 15:00.
class DayHost : public kiv::charts::ZstDelegate {
public:
    int getValidTimeWithMarketID(std::uint8_t, QStringList& timeArray, const QString&) override {
        // 570 is 09:30 and 780 is 13:00. Two sessions of 120 minutes give the 240 returned below.
        timeArray = {"570", "690", "780", "900"};
        return 2;
    }
    std::int16_t getTimeDistanceWithMarketID(std::uint8_t, const QString&) override { return 240; }
};

// A market that trades around the clock.
class AllDayHost : public kiv::charts::ZstDelegate {
public:
    int getValidTimeWithMarketID(std::uint8_t, QStringList& timeArray, const QString&) override {
        // One session from midnight to midnight, so the end is 1440 and not 0.
        timeArray = {"0", "1440"};
        return 1;
    }
    std::int16_t getTimeDistanceWithMarketID(std::uint8_t, const QString&) override { return 1440; }
};

class ZstPage : public QWidget {
public:
    explicit ZstPage(const QString& scheme) : data(EKivGetData::initWithScheme(scheme)), engine(&calc, {}) {
        // The user-formula file is looked for in the temporary folder.
        calc.LoadUserFormulas((std::filesystem::temp_directory_path() / "kiv_shot_PriGS.dat").c_str());
        kivshots::UseSkin(scheme);
        // The core has a colour table of its own, so the scheme is filled in here as well as set
        // through UseSkin.
        core.colours.FillColorSet(scheme);
    }

    EKivGetData data;
    ZstCore core;
    // Declared before engine, which is given its address, so it is constructed earlier and
    // destroyed later.
    CMainCalcInterface calc;
    kiv::charts::MainCalcEngine engine;
    kiv::charts::ZstSharedQuote shared;
    NightHost night;
    DayHost day;
    AllDayHost allDay;
};

// Minutes at the given clock minutes, around a close of 10.
std::vector<Minute_Unit> fixtureMinutes(const std::vector<int>& clock) {
    std::vector<Minute_Unit> out;
    float total = 0;
    float volumes = 0;
    for (std::size_t k = 0; k < clock.size(); ++k) {
        const float i = static_cast<float>(k);
        Minute_Unit m;
        m.minute = static_cast<int16_t>(clock[k]);
        // A slow wave of 0.25 with a ripple of 0.04 keeps the price between 9.71 and 10.29. Both
        // sines are 0 at the first minute, which is therefore exactly 10, the previous close.
        m.now = 10.0f + 0.25f * std::sin(i / 45) + 0.04f * std::sin(i / 4);
        // Runs from 3000 to just under 6300; the first minute has 3000 + 2500 + 0 = 5500. It
        // cannot be zero, so the division for the average below is sound.
        m.nowvol = static_cast<uint32_t>(3000 + 2500 * std::fabs(std::cos(i / 30)) + (k * 97) % 800);
        m.volinstock = static_cast<int32_t>(52000 + 40 * k);
        total += m.now * static_cast<float>(m.nowvol);
        volumes += static_cast<float>(m.nowvol);
        // The average up to and including this minute, weighted by volume, not the mean of the
        // prices.
        m.average = total / volumes;
        out.push_back(m);
    }
    return out;
}

std::vector<int> domesticDay() {
    std::vector<int> clock;
    // Index 119 is minute 689 (11:29) and index 120 is 780 (13:00). The closing minutes 690 and
    // 900 are left out, which gives the 240 minutes DayHost reports.
    for (int i = 0; i < 240; ++i) clock.push_back(i < 120 ? 570 + i : 780 + (i - 120));
    return clock;
}

std::vector<int> nightDay() {
    std::vector<int> clock;
    // The same pairs as in NightHost, and the two have to change together. The end of a pair is
    // excluded, so the list has 345 entries.
    const int sessions[][2] = {{1260, 1380}, {540, 615}, {630, 690}, {810, 900}};
    for (const auto& s : sessions)
        for (int m = s[0]; m < s[1]; ++m) clock.push_back(m);
    return clock;
}

EKivSinHqInfo quoteOf(const std::vector<Minute_Unit>& minutes, int setcode, const QString& code, const QString& name) {
    EKivSinHqInfo q;
    q.gpcode = code;
    q.gpname = name;
    q.setcode = setcode;
    q.closeP = 10.0f;
    q.openP = 10.0f;
    // Needs at least one minute, as back() on an empty vector is undefined.
    q.nowP = minutes.back().now;
    q.xsflag = 2;
    q.dataPreMac = 2;
    for (const Minute_Unit& m : minutes) {
        q.maxP = std::max(q.maxP, m.now);
        // A low that is not above zero counts as not yet set, so the first price is taken as it
        // is. A plain minimum would stay at zero.
        q.minP = q.minP > 0 ? std::min(q.minP, m.now) : m.now;
        q.volume += static_cast<float>(m.nowvol);
        // A unit of volume counts as 100 shares: the first minute adds 100 * 10 * 5500 = 5.5
        // million.
        q.amount += 100 * m.now * static_cast<float>(m.nowvol);
    }
    q.hsl = 0.86f;
    return q;
}

std::vector<int> wholeDay() {
    std::vector<int> clock;
    for (int m = 0; m < 1440; ++m) clock.push_back(m);
    return clock;
}

// The order matters: underHand takes Crosshair and everything after it as input modes. A new
// layout mode belongs before Crosshair, a new input mode after it.
enum class Mode {
    Embedded,
    Classic,
    Fixed,
    Vertical,
    FiveDays,
    Night,
    Auction,
    AllDay,
    History,
    Crosshair,
    Maximised,
    AuctionOff,
    AfterHours,
    Marks
};

// The vertical page's modes of the input screens.
bool underHand(Mode mode) { return mode >= Mode::Crosshair; }

// A day's trades of 10001 in 600000: a buy, a sell, a buy and a sell in one
// minute, and a cost price of 10.05.
QVariant fixtureTrades() {
    // The time is in minutes after midnight, so 600 is 10:00 and 800 is 13:20. In mmfx, 0 is a buy
    // and 1 a sell.
    const auto trade = [](int time, int mmfx, double price, int qty) {
        return QVariantMap{{QStringLiteral("time"), time},
                           {QStringLiteral("mmfx"), mmfx},
                           {QStringLiteral("cjjg"), price},
                           {QStringLiteral("cjsl"), qty}};
    };
    // The trades are filed under the platform clock's current date, not a fixed one, so they
    // belong to the day of the capture.
    const QString today = kiv::platform::Clock::current().now().date().toString(QStringLiteral("yyyyMMdd"));
    const QVariantMap security{{QStringLiteral("cccbj"), 10.05},
                               {today, QVariantList{trade(600, 0, 10.12, 500), trade(660, 1, 10.24, 300),
                                                    trade(800, 0, 10.0, 200), trade(800, 1, 10.06, 200)}}};
    // Nested by account, then by setcode and code. The key 1-600000 has to match the setcode and
    // zqdm that timeshareShot gives an ordinary share.
    return QVariantMap{{QStringLiteral("10001"), QVariantMap{{QStringLiteral("1-600000"), security}}}};
}

// Signals at four minutes of the morning and one of the afternoon.
std::vector<Signal_Unit> fixtureSignals() {
    // Here the time is written as hour and minute digits, 945 for 09:45, unlike the trades, which
    // count minutes after midnight.
    const std::pair<int, const char*> marks[] = {
        {945, "火箭发射"}, {1003, "快速下跌"}, {1005, "大笔买入"}, {1040, "高台跳水"}, {1330, "封涨停板"}};
    std::vector<Signal_Unit> out;
    for (std::size_t k = 0; k < std::size(marks); ++k) {
        Signal_Unit s;
        s.SignalTime = marks[k].first;
        // The types alternate 1, 3, 1, 3, 1, so both occur among the marks.
        s.SignalType = static_cast<int8_t>(k % 2 == 1 ? 3 : 1);
        s.name = marks[k].second;
        out.push_back(s);
    }
    return out;
}

void handle(EKivZstView& view, Mode mode);

std::unique_ptr<QWidget> timeshareShot(const QString& scheme, Mode mode, QSize size) {
    auto page = std::make_unique<ZstPage>(scheme);
    // The settings and trades are put into the core before the view exists, so the view finds them
    // from its construction on.
    page->core.custom.setNftnum_zst(mode == Mode::Vertical || mode == Mode::Maximised ? 5 : 3);
    // The auction zone is offered where the screen shows it.
    page->core.custom.setBJhjj_gnflag_vert(mode == Mode::Auction || mode == Mode::AuctionOff ||
                                           mode == Mode::AfterHours);
    page->core.custom.setB3zstfxtflag(1);
    page->core.custom.setM_blp_ftmax(1);
    page->core.custom.setM_bjymm_fsbst(1);
    page->core.custom.setM_bjymm_cbx(1);
    page->core.trades = fixtureTrades();
    const bool star = mode == Mode::AfterHours;
    const bool futures = mode == Mode::Night;
    const bool allDay = mode == Mode::AllDay;
    kiv::charts::ZstConstruction args;
    args.width = size.width();
    args.height = size.height();
    args.zqdm = futures  ? QStringLiteral("RB2505")
                : allDay ? QStringLiteral("XAUUSD")
                : star   ? QStringLiteral("688001")
                         : QStringLiteral("600000");
    // The setcode, code, gglb, session host, minutes and name are all chosen by the same flags. A
    // new kind of security has to be added to each chain, or its minutes may fall outside the
    // sessions its host reports.
    args.setcode = futures ? 28 : allDay ? 12 : 1;
    args.gglb = futures  ? QStringLiteral("QH")
                : allDay ? QStringLiteral("WH")
                : star   ? QStringLiteral("KCB")
                         : QStringLiteral("AGG");
    // The view is a child of the page and holds pointers into it. They stay valid when the page is
    // returned, because moving the unique_ptr does not move the page itself.
    auto* view = new EKivZstView(args, &page->data, &page->core, &page->engine, &page->shared, page.get());
    // The casts give the conditional a common type, since pointers to the unrelated host classes
    // do not convert to one another.
    view->setDelegate(futures  ? static_cast<kiv::charts::ZstDelegate*>(&page->night)
                      : allDay ? static_cast<kiv::charts::ZstDelegate*>(&page->allDay)
                               : &page->day);
    ZstModel& m = view->model();
    // The flags are set before the OnReSize that follows, so that the first layout is already the
    // one of this mode.
    switch (mode) {
        case Mode::Embedded:
        case Mode::Night: break;
        case Mode::History: m.m_bhisflag = true; break;
        case Mode::AllDay: m.m_bwpflag = true; break;
        case Mode::Classic: m.m_btirbmode = m.m_bdynaMode = false; break;
        case Mode::Fixed: m.m_bdynaMode = false; break;
        case Mode::Vertical: m.m_bkivvertmode = true; break;
        case Mode::FiveDays: m.m_bduorzst = true; break;
        case Mode::Auction: m.m_babjhjjzst = m.m_bshowabjhjj = true; break;
        case Mode::Crosshair:
        case Mode::Maximised:
        case Mode::AuctionOff:
        case Mode::AfterHours:
        case Mode::Marks:
            m.m_bkivvertmode = true;
            // True for AuctionOff and AfterHours alone. AuctionOff needs the zone showing at
            // first, so that the click in handle has something to switch off.
            m.m_babjhjjzst = m.m_bshowabjhjj = mode == Mode::AuctionOff || mode == Mode::AfterHours;
            break;
    }
    view->OnReSize();
    const std::vector<Minute_Unit> minutes = fixtureMinutes(futures ? nightDay() : allDay ? wholeDay() : domesticDay());
    const EKivSinHqInfo q = quoteOf(minutes, args.setcode, args.zqdm,
                                    futures  ? QStringLiteral("螺纹钢2505")
                                    : allDay ? QStringLiteral("伦敦金")
                                    : star   ? QStringLiteral("华兴源创")
                                             : QStringLiteral("浦发银行"));
    if (mode == Mode::FiveDays) {
        kiv::charts::mp_5zst_ans head{};
        head.setcode = 1;
        // The answer lists the newest day first.
        const int dates[] = {20250110, 20250109, 20250108, 20250107, 20250106};
        for (int k = 0; k < 5; ++k) head.ldate[k] = dates[k];
        head.recentnum = 5;
        head.jyminlen = 240;
        // Has to equal the number of minutes passed, 5 * 240. The same day is repeated five times,
        // so only the dates tell the days apart.
        head.num = 1200;
        std::vector<Minute_Unit> days;
        for (int d = 0; d < 5; ++d) days.insert(days.end(), minutes.begin(), minutes.end());
        view->show5Minute(days, head, &q);
    } else if (mode == Mode::History) {
        view->showHisMinute(minutes, &q, 20250108);
    } else {
        view->showMinute(minutes, &q);
    }
    if (mode == Mode::Auction) {
        // One indicative step every 30 seconds from 09:15, the unmatched
        // side changing as buyers and sellers arrive.
        std::vector<Jhjj_Unit> steps;
        for (int k = 0; k < 20; ++k) {
            Jhjj_Unit u{};
            // Seconds after midnight: 33300 is 09:15:00, and the twentieth step falls at 09:24:30.
            u.Second = 33300 + 30 * k;
            u.fPrice = 10.0f + 0.05f * std::sin(static_cast<float>(k) / 3);
            u.dwVolume = 2000 + 150 * k;
            // Every fifth step is negative and the others positive: -400 at step 0, 437 at step 1
            // and -585 at step 5.
            u.dwLeaveQty = (k % 5 == 0 ? -1 : 1) * (400 + 37 * k);
            steps.push_back(u);
        }
        m.showJhjj(steps);
    }
    // Laid out again now that the data is in, and before handle reads the pane rectangles.
    view->OnReSize();
    if (underHand(mode)) handle(*view, mode);
    return page;
}

// What the user did on the vertical page.
void handle(EKivZstView& view, Mode mode) {
    ZstModel& m = view.model();
    kiv::charts::ZstInput& in = view.input();
    const kiv::charts::FxtRect p0 = m.GetZbRect(0);
    switch (mode) {
        case Mode::Crosshair: {
            // A click at 10:40 (minute 70), a third of the way down the pane.
            view.GenZstCross();
            // Minute 70 of the day is 09:30 plus 70 minutes, and m_pos is the width of one minute.
            // The auction zone is off in this mode, so no width is added for it.
            const kiv::charts::FxtPoint at{m.m_nleftblank + 70 * m.m_pos, p0.y + p0.height / 3};
            // Press and release go to the same point, which makes this a click and not a drag.
            in.mouseDown(at, 1);
            in.mouseUp(at, 1);
            break;
        }
        case Mode::Maximised: {
            const kiv::charts::FxtRect bottom = m.GetZbRect(2);
            // The point is the middle of the pane as laid out, so it stays inside the pane when
            // the capture size changes.
            in.handleLongPressGestures({bottom.x + bottom.width / 2, bottom.y + bottom.height / 2});
            break;
        }
        case Mode::AuctionOff: in.OnclickJhjj(); break;
        case Mode::AfterHours:
            // Sent through the notification centre, not to the view directly, so the view has to
            // exist by now. The code and setcode are text here and name the same share as the
            // view's arguments, 688001 and 1.
            kiv::platform::NotificationCenter::defaultCenter().postNotification(
                QString::fromLatin1(kiv::notifications::MSG_GGHQ_TITLE), {},
                QVariantMap{{QStringLiteral("ZQVIEWFLAG"), QStringLiteral("1")},
                            {QStringLiteral("ZQCODE"), QStringLiteral("688001")},
                            {QStringLiteral("ZQSETCODE"), QStringLiteral("1")},
                            {QStringLiteral("KSSZT"), QStringLiteral("7")}});
            break;
        case Mode::Marks:
            // Only the signals are passed in. The user's own trades and the cost price come from
            // the core, through CenterobjectForKey.
            view.showPzxh(fixtureSignals());
            view.setM_bmainzstflag(true);
            break;
        default: break;
    }
}

}  // namespace

// The embedded layout is written out by hand because its white capture has no -white ending, which
// the macro below would add.
KIV_SCREENSHOT(timeshare_view, "timeshare-view", QSize(760, 520)) {
    return timeshareShot(QStringLiteral("white"), Mode::Embedded, QSize(760, 520));
}

KIV_SCREENSHOT(timeshare_view_black, "timeshare-view-black", QSize(760, 520)) {
    return timeshareShot(QStringLiteral("black"), Mode::Embedded, QSize(760, 520));
}

// The name is joined to its neighbours as adjacent string literals, so it has to be a literal
// itself. The size goes to both the capture and the chart, which keeps the two equal.
#define KIV_ZST_SHOT(id, name, mode, w, h)                                            \
    KIV_SCREENSHOT(timeshare_##id##_white, "timeshare-" name "-white", QSize(w, h)) { \
        return timeshareShot(QStringLiteral("white"), Mode::mode, QSize(w, h));       \
    }                                                                                 \
    KIV_SCREENSHOT(timeshare_##id##_black, "timeshare-" name "-black", QSize(w, h)) { \
        return timeshareShot(QStringLiteral("black"), Mode::mode, QSize(w, h));       \
    }

// The modes that show the vertical page are captured upright at 640 by 760, the others at 760 by
// 520.
KIV_ZST_SHOT(classic, "classic", Classic, 760, 520)
KIV_ZST_SHOT(fixed, "fixed", Fixed, 760, 520)
KIV_ZST_SHOT(vertical, "vertical", Vertical, 640, 760)
KIV_ZST_SHOT(fivedays, "fivedays", FiveDays, 760, 520)
KIV_ZST_SHOT(night, "night", Night, 760, 520)
KIV_ZST_SHOT(auction, "auction", Auction, 760, 520)
KIV_ZST_SHOT(allday, "allday", AllDay, 760, 520)
KIV_ZST_SHOT(history, "history", History, 760, 520)
KIV_ZST_SHOT(crosshair, "input-crosshair", Crosshair, 640, 760)
KIV_ZST_SHOT(maximised, "input-maximised", Maximised, 640, 760)
KIV_ZST_SHOT(auctionoff, "input-auction-off", AuctionOff, 640, 760)
KIV_ZST_SHOT(afterhours, "input-after-hours", AfterHours, 640, 760)
KIV_ZST_SHOT(marks, "input-marks", Marks, 640, 760)

}  // namespace timeshare_view_shots
