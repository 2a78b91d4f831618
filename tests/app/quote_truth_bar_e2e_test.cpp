// End to end: the four indexes of the main window's bottom bar, as the
// program shows them against the local market, follow the market's clock:
// at each moment the bar's price, change, percentage and turnover of each
// index are the market's, and each index has moved between the moments.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>

#include <QtTest/QTest>

#include "app/IndexQuoteBarView.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "app/QuoteTruthRig.h"

using truthtest::kWaitMs;

namespace truth_bar {

TEST(QuoteTruthMarket, TheBottomBarsIndexesAreTheMarketsAtEveryMoment) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start(QStringLiteral("9.82")));
    auto* bar = dynamic_cast<IndexQuoteBarView*>(program.Delegate().appMainWindowController()->window()->bottomBar());
    ASSERT_NE(bar, nullptr);
    truthtest::Table table;
    table.SetScreen("bottom bar");
    std::map<QString, double> first;
    const int kMoments[] = {9 * 3600 + 45 * 60, 10 * 3600 + 2 * 60, 10 * 3600 + 3 * 60, 14 * 3600 + 10 * 60};
    for (const int nMoment : kMoments) {
        program.SetTime(nMoment);
        table.SetKind(QString::asprintf("%02d:%02d", nMoment / 3600, nMoment / 60 % 60).toStdString());
        const auto quoteOf = [&](const QString& entry) {
            const market::Security* s = program.Market().Universe().Find(
                IndexQuoteBarModel::EntryMarket(entry), IndexQuoteBarModel::EntryCode(entry).toStdString());
            return s ? std::optional<market::Quote>(program.QuoteOf(*s)) : std::nullopt;
        };
        // The bar asks every two seconds: until it shows this moment.
        const bool bShown = QTest::qWaitFor(
            [&] {
                for (const QString& entry : IndexQuoteBarModel::DefaultIndices()) {
                    const std::optional<QVariantMap> shown = bar->model().Quote(entry);
                    const std::optional<market::Quote> q = quoteOf(entry);
                    if (!shown || !q) return false;
                    if (std::fabs(shown->value("NOW").toString().toDouble() - q->Price()) > 0.006) return false;
                }
                return true;
            },
            kWaitMs);
        EXPECT_TRUE(bShown) << "the bar did not come to the market's moment";
        for (const QString& entry : IndexQuoteBarModel::DefaultIndices()) {
            const std::optional<market::Quote> q = quoteOf(entry);
            ASSERT_TRUE(q) << entry.toStdString();
            const std::optional<QVariantMap> shown = bar->model().Quote(entry);
            const IndexQuoteTexts texts = IndexQuoteBarModel::Texts(shown.value_or(QVariantMap()));
            const std::string name = entry.toStdString();
            const int d = q->m_pSecurity->m_nDecimals;
            table.Number(name + " price", texts.price, q->Price(), d);
            table.Number(name + " change", texts.change, q->m_fLast > 0 ? q->m_fLast - q->m_fPrevClose : 0, d);
            table.Number(name + " percent", texts.percent, q->ChangePercent());
            table.Number(name + " turnover", texts.turnover, q->m_dAmount);
            if (!first.count(entry)) {
                first[entry] = q->Price();
            } else if (nMoment == kMoments[std::size(kMoments) - 1]) {
                // Hours later every index stands elsewhere.
                table.Flag(name + " moved", texts.price.toDouble() != first[entry], 1);
            }
        }
    }
    std::cout << table.Report();
    EXPECT_TRUE(table.AllAgree()) << table.Report();
}

}  // namespace truth_bar
