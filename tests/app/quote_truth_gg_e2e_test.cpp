// End to end: the single-stock page as the program builds it (the view
// factory over the shipped screen layout, the quote core, its panel core,
// the time-share chart, the tick and order-book controllers) against the
// local market, for one security of every kind, at two moments of the
// market's day. Every value the base-information panel, the order book,
// the tick list and the time-share chart show is compared with the
// market's own quote, ticks and minutes in one table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>

#include <QtTest/QTest>

#include "app/KivAppMainWindowController.h"
#include "app/QuoteTruthRig.h"
#include "charts/timeshare/EKivZstView.h"
#include "charts/timeshare/ZstLabels.h"
#include "market/DayPath.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/EKivBaseInfoView.h"
#include "quote/panels/KivBaseInfoViewController.h"
#include "quote/panels/KivSidePanelController.h"
#include "quote/screens/EKivZstViewChart.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "quote/screens/KivZstView.h"
#include "ui/common/widgets/NSLabel.h"

using namespace kiv::screens;
using truthtest::kWaitMs;

namespace truth_gg {

// The parts of the single-stock page the checks read.
struct Page {
    EKivBaseInfoView* base = nullptr;
    KivBaseInfoViewController* baseController = nullptr;
    DataFulltickComponent* book = nullptr;
    DataFulltickComponent* ticks = nullptr;
    kiv::charts::EKivZstView* chart = nullptr;
};

Page PageOf(KivGgComboController& gg) {
    Page page;
    KivGgInfoComboController* pane = gg.m_gginfovc();
    page.baseController = dynamic_cast<KivBaseInfoViewController*>(pane->m_baseinfo());
    if (page.baseController) page.base = qobject_cast<EKivBaseInfoView*>(page.baseController->view());
    if (auto* book = dynamic_cast<KivSidePanelController*>(pane->m_mmpvc())) page.book = book->component();
    if (auto* ticks = dynamic_cast<KivSidePanelController*>(pane->m_tickvc())) page.ticks = ticks->component();
    if (auto* charts = dynamic_cast<KivFxZstViewController*>(gg.m_zsfxtvc())) {
        if (auto* chart = dynamic_cast<EKivZstViewChart*>(&charts->m_ezst()->chart())) page.chart = chart->view();
    }
    return page;
}

bool Traded(const market::Quote& q) { return q.m_bTraded && q.m_fLast > 0; }

// The market's value of a field of the base-information grid, by its
// caption; false for a caption the table does not know.
struct Expect {
    std::optional<double> value;
    int decimals = -1;
    std::optional<QString> text;
};

std::optional<Expect> GridValue(const QString& caption, const market::Quote& q, const market::Security& s,
                                const market::CMarket& market) {
    const int d = s.m_nDecimals;
    const double dPrice = q.Price();
    const double dClose = q.m_fPrevClose;
    const bool bTraded = Traded(q);
    const double dTotal = s.TotalSharesOn(q.m_nDate) * 1e4;
    const double dFloat = s.FloatSharesOn(q.m_nDate) * 1e4;
    const double dScale = s.m_dTotalShares > 0 ? s.TotalSharesOn(q.m_nDate) / s.m_dTotalShares : 1;
    const double dEps = s.m_dEps / dScale;
    const double dBvps = s.m_dBvps / dScale;
    const auto price = [&](double v) { return Expect{v, d, std::nullopt}; };
    const auto number = [](std::optional<double> v) { return Expect{v, -1, std::nullopt}; };
    const bool bFuture = s.m_kind == market::Kind::kFuture || s.m_kind == market::Kind::kFutureIndex;
    if (caption == "最新") return price(dPrice);
    if (caption == "昨收") return price(dClose);
    if (caption == "今开") return price(bTraded ? q.m_fOpen : 0);
    if (caption == "最高") return price(bTraded ? q.m_fHigh : 0);
    if (caption == "最低") return price(bTraded ? q.m_fLow : 0);
    if (caption == "涨跌") return price(bTraded ? q.m_fLast - dClose : 0);
    if (caption == "涨幅") return number(bTraded ? (q.m_fLast - dClose) * 100 / dClose : 0);
    if (caption == "振幅") return number(bTraded ? (q.m_fHigh - q.m_fLow) * 100 / dClose : 0);
    if (caption == "成交量") return number(q.m_dVolume);
    if (caption == "成交额") return number(q.m_dAmount);
    if (caption == "均价") return price(bTraded ? q.m_fAverage : 0);
    if (caption == "内盘") return number(q.m_dInside);
    if (caption == "外盘") return number(q.m_dOutside);
    // The order ratio is of the levels the book shows: a Hong Kong share's
    // best one, the five of the rest.
    if (caption == "委比") {
        double dBuy = 0, dSell = 0;
        const std::size_t nLevels = s.m_nSetcode == market::kHK ? 1 : q.m_levels.size();
        for (std::size_t i = 0; i < nLevels && i < q.m_levels.size(); ++i)
            dBuy += q.m_levels[i].m_nBuyVolume, dSell += q.m_levels[i].m_nSellVolume;
        return number(dBuy + dSell > 0 ? (dBuy - dSell) * 100 / (dBuy + dSell) : 0);
    }
    if (caption == "涨停价" || caption == "跌停价") {
        const auto limits = truthtest::BoardLimits(s, dClose);
        if (!limits) return number(std::nullopt);
        return price(caption == "涨停价" ? limits->first : limits->second);
    }
    if (caption == "换手率") return number(dFloat > 0 ? q.m_fTurnover : 0);
    if (caption == "量比") return number(q.m_fVolumeRatio);
    if (caption == "总股本") return number(dTotal);
    if (caption == "流通股") return number(dFloat);
    if (caption == "总市值") return number(dPrice * dTotal);
    // An index has no float of its own to value.
    if (caption == "流通值") return number(s.IsIndexLike() ? std::nullopt : std::optional<double>(dPrice * dFloat));
    const bool bStock = s.m_kind == market::Kind::kStock;
    if (caption == "市盈(动)") return number(dEps > 0 ? std::optional<double>(dPrice / dEps) : std::nullopt);
    // The market's static P/E is of the latest annual report (the F10's
    // figure), the trailing one of the last four quarters (96 % of the
    // earnings); an index has none.
    if (caption == "市盈(静)") {
        const double dAnnual = q.m_dAnnualEps;
        return number(bStock && dAnnual > 0 ? std::optional<double>(dPrice / dAnnual) : std::nullopt);
    }
    if (caption == "市盈TTM") {
        return number(bStock && dEps > 0 ? std::optional<double>(dPrice / (dEps * 0.96)) : std::nullopt);
    }
    // A STAR share's after-hours trades of the day, in hands and yuan.
    if (caption == "盘后量") return number(q.m_dAfterHoursVolume);
    if (caption == "盘后额") return number(q.m_dAfterHoursVolume * s.m_nLot * q.m_fLast);
    if (caption == "每股净资产") return number(dBvps);
    if (caption == "市净率") return number(dBvps > 0 ? std::optional<double>(dPrice / dBvps) : std::nullopt);
    if (caption == "行业涨幅") return number(q.m_fIndustryChange);
    if (caption == "持仓量") return number(q.m_dOpenInterest);
    if (caption == "日增") return number(q.m_dOpenInterest - q.m_dPrevOpenInterest);
    if (caption == "结算价") return price(bFuture ? q.m_fSettle : q.m_fSettle);
    // A share has no net value: a panel that shows one lays the share out
    // as a fund.
    if (caption == "净值") return bStock ? std::nullopt : std::optional<Expect>(price(q.m_fNav));
    if (caption == "IOPV") return price(q.m_fIopv);
    if (caption == "溢价") {
        return number(q.m_fIopv > 0 ? std::optional<double>((dPrice - q.m_fIopv) * 10000 / q.m_fIopv) : std::nullopt);
    }
    if (caption == "涨家") return Expect{std::nullopt, -1, QStringLiteral("涨 %1").arg(q.m_nRising)};
    if (caption == "跌家") return Expect{std::nullopt, -1, QStringLiteral("跌 %1").arg(q.m_nFalling)};
    if (caption == "行业") {
        const auto& industries = market.Universe().Industries();
        const std::size_t i = static_cast<std::size_t>(s.m_nIndustry - 1);
        return Expect{std::nullopt, -1,
                      i < industries.size() ? QString::fromStdString(industries[i].m_strName) : QString()};
    }
    return std::nullopt;
}

// The base-information panel: the price and change of its head, every
// field of its grid and the status line.
void CheckBase(truthtest::Table& table, EKivBaseInfoView& base, const market::Quote& q, const market::Security& s,
               const market::CMarket& market) {
    table.SetScreen("base information");
    // The price line: the price (slot 0), then the change and the change
    // in per cent two blanks apart (slot 2).
    const Expect price = *GridValue(QStringLiteral("最新"), q, s, market);
    table.Number("price line 最新", base.labelWithTag(0)->text(), price.value, price.decimals);
    const QStringList change = base.labelWithTag(2)->text().split(QStringLiteral("  "));
    const Expect move = *GridValue(QStringLiteral("涨跌"), q, s, market);
    const Expect percent = *GridValue(QStringLiteral("涨幅"), q, s, market);
    table.Number("price line 涨跌", change.value(0), move.value, move.decimals);
    table.Number("price line 涨幅", change.value(1), percent.value);
    // The header pairs and the grid: a caption on the odd slot, its value
    // beside it.
    for (int tag = 3; tag < 76; tag += 2) {
        NSLabel* caption = base.labelWithTag(tag);
        NSLabel* value = base.labelWithTag(tag + 1);
        if (!caption || !value || caption->text().isEmpty()) continue;
        const std::optional<Expect> expect = GridValue(caption->text(), q, s, market);
        if (!expect) {
            table.Text(caption->text().toStdString(), value->text(), QStringLiteral("(no market value)"));
            continue;
        }
        if (expect->text) {
            table.Text(caption->text().toStdString(), value->text(), *expect->text);
        } else {
            table.Number(caption->text().toStdString(), value->text(), expect->value, expect->decimals);
        }
    }
    const QString delay = s.m_nSetcode == market::kHK ? QStringLiteral("行情延时最少15分钟") : QString();
    if (!delay.isEmpty()) table.Text("status line", base.pyslabel()->text(), delay);
}

// The order book: every level's prices and volumes, and the colours of
// the prices against the previous close.
void CheckBook(truthtest::Table& table, const KivGgInfoComboController& pane, DataFulltickComponent& book,
               const market::Quote& q, const market::Security& s) {
    table.SetScreen("order book");
    // An index has no book: the pane shows its tick list in the book's
    // place.
    if (s.IsIndexLike()) {
        table.Flag("book shown", pane.indexShown() ? 0 : 1, 0);
        return;
    }
    // A Hong Kong share without level 2 shows its best level only.
    const std::size_t nLevels = s.m_nSetcode == market::kHK ? 1 : std::min<std::size_t>(5, q.m_levels.size());
    table.Flag("levels", static_cast<int>(std::min<std::size_t>(book.mmpData().size(), 5)), static_cast<int>(nLevels));
    for (std::size_t i = 0; i < nLevels && i < q.m_levels.size(); ++i) {
        const market::BookLevel& l = q.m_levels[i];
        for (bool bSell : {true, false}) {
            const DataFulltickComponent::BookSideTexts texts = book.bookSideTexts(bSell, static_cast<int>(i));
            const double dPrice = bSell ? l.m_fSellPrice : l.m_fBuyPrice;
            const int nVolume = bSell ? l.m_nSellVolume : l.m_nBuyVolume;
            const std::string name = (bSell ? "ask " : "bid ") + std::to_string(i + 1);
            table.Number(name + " price", texts.price, dPrice > 0 ? std::optional<double>(dPrice) : std::nullopt,
                         s.m_nDecimals);
            table.Number(name + " volume", texts.volume, nVolume > 0 ? std::optional<double>(nVolume) : std::nullopt);
            if (dPrice > 0) {
                const int flag = dPrice > q.m_fPrevClose ? 0 : dPrice < q.m_fPrevClose ? 1 : 2;
                table.Flag(name + " colour", texts.priceFlag, flag);
            }
        }
    }
}

// The tick list: the latest ticks of the day as the market made them, each
// price with the security's decimals and the colour of its move against
// the previous close.
void CheckTicks(truthtest::Table& table, DataFulltickComponent& ticks, const market::Quote& q,
                const market::Security& s, truthtest::Program& program) {
    table.SetScreen("tick list");
    int nDate = 0, nSeconds = 0;
    program.Market().Data().SessionMoment(s, program.Now(), &nDate, &nSeconds);
    const auto path = program.Market().Data().Path(s, nDate, true);
    const int nTotal = path ? path->TicksAt(nSeconds) : 0;
    const std::vector<DataFulltickComponent::TickRowTexts> shown = ticks.tickTexts();
    const int nWant = std::min(nTotal, 50);
    table.Flag("ticks", static_cast<int>(shown.size()), nWant);
    for (int k = 0; k < nWant && k < static_cast<int>(shown.size()); ++k) {
        const market::Tick& t = path->Ticks()[static_cast<std::size_t>(nTotal - nWant + k)];
        const DataFulltickComponent::TickRowTexts& row = shown[static_cast<std::size_t>(k)];
        const std::string name = "tick " + std::to_string(k + 1);
        table.Number(name + " price", row.price, t.m_fPrice, s.m_nDecimals);
        table.Number(name + " volume", row.volume, t.m_nVolume);
        const int flag = t.m_fPrice > q.m_fPrevClose ? 0 : t.m_fPrice < q.m_fPrevClose ? 1 : 2;
        table.Flag(name + " colour", row.priceFlag, flag);
    }
}

// The value of a caption "NAME value": the number after the last blank.
QString CaptionValue(const kiv::charts::ZstLabel* label) {
    return label ? label->text.section(QLatin1Char(' '), -1) : QString();
}

// The time-share chart: the last minute, the price axis (symmetric about
// the previous close by the day's widest move of its price or average,
// each percentage of the price written), the volume pane's caption and
// the MACD captions of the bottom pane, computed from the market's
// minutes.
void CheckChart(truthtest::Table& table, kiv::charts::EKivZstView& chart, const market::Quote& q,
                const market::Security& s, truthtest::Program& program) {
    table.SetScreen("time-share chart");
    int nDate = 0, nSeconds = 0;
    program.Market().Data().SessionMoment(s, program.Now(), &nDate, &nSeconds);
    const std::vector<market::MinuteBar> minutes = program.Market().Data().MinutesOf(s, nDate, program.Now());
    const auto& shown = chart.model().m_MinuteData;
    table.Flag("minutes", static_cast<int>(shown.size()), static_cast<int>(minutes.size()));
    if (minutes.empty() || shown.empty()) return;
    const int d = s.m_nDecimals;
    table.Number("last minute's price", QString::number(shown.back().now, 'f', d), minutes.back().m_fClose, d);
    table.Number("last minute's volume", QString::number(shown.back().nowvol), minutes.back().m_dVolume);

    const kiv::charts::ZstLabels& labels = chart.layout().labels();
    const double c = q.m_fPrevClose;
    if (Traded(q) && c > 0) {
        double dev = std::max(q.m_fHigh - c, c - q.m_fLow);
        // The average line counts as well: an index's equal-weighted line
        // may pass the index's own high or low.
        for (const float a : program.Market().Data().MinuteAverages(s, nDate, minutes))
            dev = std::max(dev, std::fabs(static_cast<double>(a) - c));
        // An index of 1,000 and more writes whole points on its axis.
        const int axis = s.IsIndexLike() && c + dev >= 1000 ? 0 : d;
        table.Number("axis top", labels.aMaxP->text, c + dev, axis);
        table.Number("axis bottom", labels.aMinP->text, c - dev, axis);
        table.Number("axis base", labels.aBaseP->text, c, axis);
        const double top = labels.aMaxP->text.toDouble();
        table.Number("axis top per cent", labels.aMaxZf->text, (top - c) * 100 / c);
    }
    // The volume pane shows the volume indicator: its caption is the last
    // minute's volume.
    table.Text("volume pane title", labels.m_midzblabel->text, QStringLiteral("分时成交量"));
    table.Number("volume caption", CaptionValue(labels.caption(1, 1)), minutes.back().m_dVolume);
    // The bottom pane's MACD of the minutes' prices.
    if (labels.m_zblabel->text == QLatin1String("MACD(12,26,9)")) {
        std::vector<double> closes;
        for (const market::MinuteBar& m : minutes) closes.push_back(m.m_fClose);
        const std::array<double, 3> macd = truthtest::Macd(closes, 12, 26, 9);
        const char* const kNames[] = {"DIF", "DEA", "MACD"};
        for (int k = 0; k < 3; ++k) {
            const kiv::charts::ZstLabel* caption = labels.caption(2, k + 1);
            table.Text(std::string("bottom caption ") + std::to_string(k + 1) + " name",
                       caption ? caption->text.section(QLatin1Char(' '), 0, 0) : QString(),
                       QString::fromLatin1(kNames[k]));
            table.Number(std::string("bottom caption ") + kNames[k], CaptionValue(caption),
                         macd[static_cast<std::size_t>(k)]);
        }
    } else {
        table.Text("bottom pane title", labels.m_zblabel->text, QStringLiteral("MACD(12,26,9)"));
    }
}

// Waits until every part of the page shows the security at the market's
// moment: the panel's quote time, the last tick and the last minute.
bool WaitForMoment(const Page& page, const market::Security& s, truthtest::Program& program) {
    const market::Quote q = program.QuoteOf(s);
    return QTest::qWaitFor(
        [&] {
            if (!page.base || !page.base->m_info() ||
                page.base->m_info()->gpcode != QString::fromStdString(s.m_strCode))
                return false;
            const bool bPrice = page.base->labelWithTag(0)->text().toDouble() == 0 ||
                                std::fabs(page.base->labelWithTag(0)->text().toDouble() - q.Price()) <
                                    std::pow(10.0, -s.m_nDecimals) / 2 + 1e-9;
            return bPrice && page.base->m_info()->hqtime == q.m_nTime;
        },
        kWaitMs);
}

TEST(QuoteTruthMarket, TheSingleStockPageShowsTheMarketForEveryKindOfSecurity) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    truthtest::Table table;
    // An hour into the day, then the afternoon: the page follows the clock.
    for (const int nMoment : {10 * 3600 + 30 * 60 + 20, 13 * 3600 + 47 * 60 + 40}) {
        program.SetTime(nMoment);
        for (const truthtest::Pick& pick : truthtest::EveryKind(program.Market())) {
            if (!pick.security) continue;
            const market::Security& s = *pick.security;
            SCOPED_TRACE(pick.kind);
            program.Delegate().appMainWindowController()->SWitchGg(QString::fromStdString(s.m_strCode), s.m_nSetcode);
            ASSERT_TRUE(QTest::qWaitFor([&] { return program.Current<KivGgComboController>() != nullptr; }, kWaitMs));
            auto* gg = program.Current<KivGgComboController>();
            const Page page = PageOf(*gg);
            ASSERT_NE(page.base, nullptr);
            ASSERT_NE(page.book, nullptr);
            ASSERT_NE(page.ticks, nullptr);
            EXPECT_TRUE(WaitForMoment(page, s, program))
                << "the panel never showed the market's moment: it shows "
                << (page.base->m_info() ? page.base->m_info()->gpcode.toStdString() : std::string("nothing")) << " at "
                << (page.base->m_info() ? page.base->m_info()->hqtime : 0) << " for " << s.m_strCode << " at "
                << program.QuoteOf(s).m_nTime;
            const market::Quote q = program.QuoteOf(s);
            table.SetKind(pick.kind + std::string(nMoment > 12 * 3600 ? " 13:47" : " 10:30"));
            CheckBase(table, *page.base, q, s, program.Market());
            if (!s.IsIndexLike()) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !page.ticks->tickData().empty(); }, kWaitMs));
            }
            CheckBook(table, *gg->m_gginfovc(), *page.book, q, s);
            CheckTicks(table, *page.ticks, q, s, program);
            ASSERT_NE(page.chart, nullptr);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const auto& shown = page.chart->model().m_MinuteData;
                    return page.chart->model().m_zqdm == QString::fromStdString(s.m_strCode) && !shown.empty() &&
                           std::fabs(shown.back().now - q.Price()) < 1e-4;
                },
                kWaitMs))
                << "the chart never showed the market's last minute";
            CheckChart(table, *page.chart, q, s, program);
        }
    }
    std::cout << table.Report();
    EXPECT_TRUE(table.AllAgree()) << table.Report();
}

}  // namespace truth_gg
