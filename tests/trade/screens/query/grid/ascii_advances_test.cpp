// The grids' text widths summed from character advances against the full
// layout of sizeWithMyFont in the grids' measuring font (Arial, 20
// points): the kinds of text trade answers carry, every pair of printable
// ASCII characters and random ASCII runs.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "trade/screens/query/grid/GridAsciiAdvances.h"
#include "trade/screens/query/grid/GridTextWidths.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

QFont GridMeasuringFont() { return kiv::platform::kivFont(QStringLiteral("Arial"), 20); }

double LaidOutWidth(const QString& text) { return sizeWithMyFont(text, GridMeasuringFont(), 0).width(); }

// Numbers, dates, times, codes and ASCII names the measuring font lays
// out without kerning: summed, never laid out.
const std::vector<QString>& SummedKinds() {
    static const std::vector<QString> texts = {
        QStringLiteral("0"),
        QStringLiteral("600000"),
        QStringLiteral("1234567890123"),
        QStringLiteral("-12.50"),
        QStringLiteral("+3.14"),
        QStringLiteral("0.00"),
        QStringLiteral("-0.001"),
        QStringLiteral("1,234,567.89"),
        QStringLiteral("12.5%"),
        QStringLiteral("20240517"),
        QStringLiteral("2024-05-17"),
        QStringLiteral("09:30:00"),
        QStringLiteral("14:57:03.120"),
        QStringLiteral("USD"),
        QStringLiteral("Wave"),
    };
    return texts;
}

// ASCII texts with pairs the measuring font kerns or joins (a slash after
// a digit, "T+", "fi"): whichever way they are measured, their widths are
// the layout's.
const std::vector<QString>& ShapedKinds() {
    static const std::vector<QString> texts = {
        QStringLiteral("2024/05/17"), QStringLiteral("600000.SH"), QStringLiteral("T+1"),
        QStringLiteral("ABC-DEF"),    QStringLiteral("A_B(C)"),    QStringLiteral("fifi"),
    };
    return texts;
}

// Spaces, line feeds, CJK, mixed scripts and lines near the measuring
// width: left to the full layout.
const std::vector<QString>& LaidOutKinds() {
    static const std::vector<QString> texts = {
        QStringLiteral(" 100"),   QStringLiteral("100 "),    QStringLiteral("  "),
        QStringLiteral("A B"),    QStringLiteral("12\n34"),  QStringLiteral("证券代码"),
        QStringLiteral("人民币"), QStringLiteral("证券123"), QStringLiteral("ST康美"),
        QStringLiteral("100股"),  QStringLiteral("１２３"),  QStringLiteral("1234567890123456789012345678901234567890"),
    };
    return texts;
}

TEST(GridAsciiAdvances, SumsNumbersDatesAndCodesToTheLaidOutWidth) {
    kivgrid::GridAsciiAdvances advances;
    for (const QString& text : SummedKinds()) {
        const std::optional<double> summed = advances.width(text, GridMeasuringFont());
        EXPECT_TRUE(summed.has_value()) << text.toStdString();
        if (summed) {
            EXPECT_EQ(*summed, LaidOutWidth(text)) << text.toStdString();
        }
    }
    EXPECT_EQ(advances.width(QString(), GridMeasuringFont()), 0.0);
}

TEST(GridAsciiAdvances, LeavesSpacesOtherScriptsAndLongLinesToTheLayout) {
    kivgrid::GridAsciiAdvances advances;
    for (const QString& text : LaidOutKinds())
        EXPECT_FALSE(advances.width(text, GridMeasuringFont()).has_value()) << text.toStdString();
}

TEST(GridAsciiAdvances, EveryPairOfPrintableCharactersSumsOnlyWhereTheLayoutAgrees) {
    kivgrid::GridAsciiAdvances advances;
    int summed = 0;
    for (char16_t left = u'!'; left <= u'~'; ++left) {
        for (char16_t right = u'!'; right <= u'~'; ++right) {
            const QString text = QString(QChar(left)) + QChar(right);
            const std::optional<double> width = advances.width(text, GridMeasuringFont());
            if (!width) continue;
            ++summed;
            EXPECT_EQ(*width, LaidOutWidth(text)) << text.toStdString();
        }
    }
    EXPECT_GT(summed, 0);
}

TEST(GridAsciiAdvances, RandomAsciiRunsSumToTheLaidOutWidth) {
    kivgrid::GridAsciiAdvances advances;
    std::mt19937 random(7);
    const QString alphabet =
        QStringLiteral("0123456789.-+,:/%ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz()_#");
    for (int i = 0; i < 2000; ++i) {
        QString text;
        const int length = 1 + int(random() % 24);
        for (int c = 0; c < length; ++c) text += alphabet[int(random() % alphabet.size())];
        const std::optional<double> width = advances.width(text, GridMeasuringFont());
        if (width) {
            EXPECT_EQ(*width, LaidOutWidth(text)) << text.toStdString();
        }
    }
}

TEST(GridTextWidths, EveryKindMeasuresAsTheLayoutTruncatedToWholePoints) {
    kivgrid::GridTextWidths widths;
    kivgrid::GridAsciiAdvances advances;
    for (const QString& text : ShapedKinds()) {
        const std::optional<double> summed = advances.width(text, GridMeasuringFont());
        if (summed) {
            EXPECT_EQ(*summed, LaidOutWidth(text)) << text.toStdString();
        }
    }
    std::vector<QString> texts = SummedKinds();
    texts.insert(texts.end(), ShapedKinds().begin(), ShapedKinds().end());
    texts.insert(texts.end(), LaidOutKinds().begin(), LaidOutKinds().end());
    texts.push_back(QString());
    for (const QString& text : texts)
        EXPECT_EQ(widths.width(text), static_cast<int>(LaidOutWidth(text))) << text.toStdString();
}

}  // namespace
