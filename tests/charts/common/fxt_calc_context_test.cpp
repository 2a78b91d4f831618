/*
 * Checks that FxtCalcContext::current() gives the context of the innermost live FxtCalcScope on
 * the calling thread, and null when there is none. The helpers read through it as a callback
 * would, without being told which chart is calculating.
 */
#include <gtest/gtest.h>

#include <thread>

#include "charts/common/FxtCalcContext.h"

using namespace kiv::charts;

namespace {

// What an engine callback would read: the code and last close of the chart
// being calculated.
QString codeSeen() {
    const FxtCalcContext* ctx = FxtCalcContext::current();
    return ctx && ctx->quote ? ctx->quote->gpcode : QString();
}

// Returns -1 when there is no context or no bar, a value neither test chart uses as a close.
float lastCloseSeen() {
    const FxtCalcContext* ctx = FxtCalcContext::current();
    return ctx && ctx->bars && !ctx->bars->empty() ? ctx->bars->back().closep : -1;
}

// The context points at this object's own quote and bars, so the object must stay in place while a
// scope uses it.
struct FxtCalcContextChart {
    FxtCalcContextChart(const char* code, float close) {
        quote.gpcode = QString::fromLatin1(code);
        bars.resize(3);
        bars.back().closep = close;
        context = {&quote, &bars, nullptr};
    }
    EKivSinHqInfo quote;
    std::vector<Analyse_Unit> bars;
    FxtCalcContext context;
};

}  // namespace

TEST(ChartCalcContext, TwoChartsCalculatingInTurnReadTheirOwnData) {
    FxtCalcContextChart a("600000", 10), b("000001", 20);
    EXPECT_EQ(FxtCalcContext::current(), nullptr);
    // The second round returns to the first chart after the other has run, so leftover data would
    // show.
    for (int round = 0; round < 2; ++round) {
        {
            FxtCalcScope scope(a.context);
            EXPECT_EQ(codeSeen(), QStringLiteral("600000"));
            EXPECT_FLOAT_EQ(lastCloseSeen(), 10);
        }
        {
            FxtCalcScope scope(b.context);
            EXPECT_EQ(codeSeen(), QStringLiteral("000001"));
            EXPECT_FLOAT_EQ(lastCloseSeen(), 20);
        }
    }
    EXPECT_EQ(FxtCalcContext::current(), nullptr);
}

TEST(ChartCalcContext, NestedScopeRestoresThePreviousContext) {
    FxtCalcContextChart a("600000", 10), b("000001", 20);
    FxtCalcScope outer(a.context);
    {
        FxtCalcScope inner(b.context);
        EXPECT_EQ(codeSeen(), QStringLiteral("000001"));
    }
    EXPECT_EQ(codeSeen(), QStringLiteral("600000"));
    // Another thread sees no calculation under way.
    QString other = QStringLiteral("unset");
    // Joined before the result is read; "unset" proves the thread wrote it.
    std::thread([&] { other = codeSeen(); }).join();
    EXPECT_TRUE(other.isEmpty());
}
