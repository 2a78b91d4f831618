// The screenshot tool, run as its own process: a screen's picture in the
// white skin shows its text in the white skin's colours, readable on its
// background, not in the black skin's (the colours the screens read while
// they are drawn are the skin's the screen was made in).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <QImage>
#include <QRect>
#include <QTemporaryDir>

#include "ScreenshotToolRun.h"

namespace screenshot_skin {

double Luminance(QRgb colour) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double Distance(QRgb a, QRgb b) { return std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)); }

QRgb MostFrequent(const std::map<QRgb, int>& counts) {
    QRgb best = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) std::tie(best, most) = std::tie(colour, count);
    return best;
}

// The background (the commonest colour) of a part of a picture and its
// readable ink: the pixels of a contrast ratio of 3 or more with the
// background, and their commonest colour.
struct Colours {
    QRgb background = 0;
    QRgb ink = 0;
    int inkPixels = 0;
};

Colours Sample(const QImage& image, const QRect& part) {
    std::map<QRgb, int> all;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) ++all[image.pixel(x, y) | 0xff000000u];
    Colours found;
    found.background = MostFrequent(all);
    std::map<QRgb, int> ink;
    for (const auto& [colour, count] : all)
        if (Contrast(colour, found.background) >= 3) {
            ink[colour] = count;
            found.inkPixels += count;
        }
    found.ink = MostFrequent(ink);
    return found;
}

struct Case {
    const char* screen;  // without the skin's "-black"/"-white"
    QRect names;         // the column of security names, logical pixels
    QRect field;         // a part whose background is the skin's own
};

// The watch list and the keyboard spirit's search-and-add panel.
const Case kCases[] = {
    {"zxg-screen", QRect(2, 55, 80, 285), QRect(100, 360, 800, 100)},
    {"zxg-add-panel", QRect(2, 32, 78, 172), QRect(30, 4, 200, 20)},
};

TEST(ScreenshotTool, WhiteSkinPicturesShowTheWhiteSkinsTextColours) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QStringList screens;
    for (const Case& c : kCases) screens << QString::fromLatin1(c.screen);
    ASSERT_EQ(screenshot_tool::Run(root.path(), screens), 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.screen);
        const QImage black(root.filePath(QString::fromLatin1(c.screen) + "-black.png"));
        const QImage white(root.filePath(QString::fromLatin1(c.screen) + "-white.png"));
        ASSERT_FALSE(black.isNull());
        ASSERT_FALSE(white.isNull());
        const Colours inBlack = Sample(black, c.names);
        const Colours inWhite = Sample(white, c.names);
        EXPECT_GT(inBlack.inkPixels, 200);
        EXPECT_GT(inWhite.inkPixels, 200);
        EXPECT_GT(Luminance(Sample(white, c.field).background), 0.5);
        EXPECT_GT(Distance(inWhite.ink, inBlack.ink), 60) << std::hex << inWhite.ink << " " << inBlack.ink;
    }
}

}  // namespace screenshot_skin
