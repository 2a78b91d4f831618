#include "ui/platform/widgets/Fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QFontInfo>
#include <QFontMetricsF>

namespace kiv::platform {
namespace {

TEST(Fonts, EveryNameMapsToAnInstalledFamily) {
    for (const char* name : {"Arial", "Helvetica", "STHeitiSC-Light", "Effra", "PingFang SC", ""}) {
        EXPECT_EQ(fontFamilyFor(name), kCjkFontFamily) << name;
    }
    for (const char* name : {"Menlo", "Monaco-Bold", "Courier New", "courier"})
        EXPECT_EQ(fontFamilyFor(name), kCjkMonoFontFamily) << name;
    EXPECT_EQ(QFontInfo(kivFont("Arial", 12)).family(), kCjkFontFamily);
    EXPECT_EQ(QFontInfo(kivFont("Menlo", 12)).family(), kCjkMonoFontFamily);
}

TEST(Fonts, SizesArePixelsNeverPoints) {
    const std::pair<qreal, int> rows[] = {{12, 12}, {13.4, 13}, {13.5, 14}, {0.2, 1}, {-3, 1}};
    for (const auto& [points, pixels] : rows) {
        QFont font = kivFont("Arial", points);
        EXPECT_EQ(font.pixelSize(), pixels) << points;
        EXPECT_EQ(font.pointSize(), -1) << points;
    }
    EXPECT_TRUE(systemFont(14, true).bold());
    EXPECT_FALSE(systemFont(14).bold());
}

// Fonts are kept made by family, size and weight: each one asked for is
// the font made afresh, whatever was asked before, and a caller's change to
// its copy reaches no other caller.
TEST(Fonts, AKeptFontIsTheFontMadeAfresh) {
    struct Row {
        const char* name;
        qreal points;
        bool bold;
    };
    const Row rows[] = {{"Arial", 12, false}, {"Menlo", 12, false},        {"Arial", 12, true},
                        {"Arial", 13, false}, {" monaco-Bold ", 12, true}, {"Courier New", 30, false},
                        {"", 400, true}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const Row& row : rows) {
            QFont fresh(fontFamilyFor(row.name));
            fresh.setPixelSize(std::max(1, static_cast<int>(std::lround(row.points))));
            fresh.setBold(row.bold);
            QFont font = kivFont(row.name, row.points, row.bold);
            EXPECT_EQ(font, fresh) << row.name << " " << row.points << " " << row.bold;
            font.setPixelSize(99);
            font.setItalic(true);
        }
    }
}

// What every screen's measuring relies on: a CJK character is one em wide,
// digits are narrower and all of one width.
TEST(Fonts, TheCjkFontMeasuresAsScreensExpect) {
    QFontMetricsF metrics(systemFont(20));
    EXPECT_NEAR(metrics.horizontalAdvance(QString::fromUtf8("股")), 20, 0.5);
    EXPECT_LT(metrics.horizontalAdvance("8"), 14);
    EXPECT_EQ(metrics.horizontalAdvance("0123456789"), 10 * metrics.horizontalAdvance("8"));
}

}  // namespace
}  // namespace kiv::platform
