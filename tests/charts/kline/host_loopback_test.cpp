// End to end against the local market: the K-line host asks for the bars
// of a Shanghai A-share through the quote core's relay, the chart takes
// them on the main thread, and scrolling back brings the older page, put in
// front of the bars held.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "charts/kline/KivFxtView.h"
#include "market/Market.h"
#include "support/quote/MarketCoreTest.h"

using namespace kiv::charts;

namespace {

constexpr int kWaitMs = 20000;

using KlineHostLoopback = coretest::MarketCoreTest;

// The host, noting the thread each answer arrives on.
class WatchedHost : public KivFxtView {
public:
    using KivFxtView::KivFxtView;
    void OnHQFxtRecive(const QVariantMap& answer, const QVariant& option) override {
        threads << QThread::currentThread();
        KivFxtView::OnHQFxtRecive(answer, option);
    }
    void OnHQFxtRecive1(const QVariantMap& answer, const QVariant& option) override {
        threads << QThread::currentThread();
        KivFxtView::OnHQFxtRecive1(answer, option);
    }
    QList<QThread*> threads;
};

TEST_F(KlineHostLoopback, OpeningASecurityFillsTheChartAndScrollingBackPrependsAnOlderPage) {
    KivCoreFxtHostCore core(Core());
    WatchedHost host(QRect(0, 0, 800, 500), &core);
    host.ProcessTimer(false);
    const market::Security& stock = rig.ShanghaiStock();
    const QString code = QString::fromStdString(stock.m_strCode);
    host.InitWithGGInfos({QVariantMap{{QStringLiteral("ZQSETCODE"), 1},
                                      {QStringLiteral("ZQCODE"), code},
                                      {QStringLiteral("ZQNAME"), QStringLiteral("浦发")}}});
    const FxtModel& m = host.chart()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.m_AnalyseData.empty(); }, kWaitMs));
    ASSERT_FALSE(host.threads.isEmpty());
    for (QThread* t : host.threads) EXPECT_EQ(t, QCoreApplication::instance()->thread());

    // The bars are the market's own series, newest last.
    int nTotal = 0;
    const std::vector<market::KBar> expected =
        rig->Data().KLines(stock, rig->Clock().Now(), market::kDay, 1, market::kAdjustNone, 0, 150, &nTotal);
    ASSERT_EQ(m.m_AnalyseData.size(), expected.size());
    EXPECT_EQ(m.m_AnalyseData.back().date, expected.back().m_nDate);
    EXPECT_FLOAT_EQ(m.m_AnalyseData.front().closep, expected.front().m_fClose);
    // Bars count shares: the market's hands times a hundred.
    EXPECT_FLOAT_EQ(m.m_AnalyseData.front().volumn, static_cast<float>(expected.front().m_dVolume * 100));
    ASSERT_TRUE(m.currInfo);
    EXPECT_EQ(m.currInfo->gpcode, code);
    EXPECT_EQ(m.currInfo->xsflag, stock.m_nDecimals);
    EXPECT_GT(m.currInfo->nowP, 0);

    const std::size_t held = m.m_AnalyseData.size();
    const int oldest = m.m_AnalyseData.front().date;
    host.getMoreFXTData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.m_AnalyseData.size() > held; }, kWaitMs));
    const std::size_t added = m.m_AnalyseData.size() - held;
    EXPECT_LT(m.m_AnalyseData.front().date, oldest);
    EXPECT_EQ(m.m_AnalyseData[added].date, oldest);
    EXPECT_EQ(m.m_ReadNum, static_cast<int>(m.m_AnalyseData.size()));
    EXPECT_EQ(market::PrevTradingDay(oldest), m.m_AnalyseData[added - 1].date);
}

}  // namespace
