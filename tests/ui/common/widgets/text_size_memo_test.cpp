// The kept text sizes: a size measured once is what a fresh measurement
// gives for every font, width, text and resolution told apart, and a font
// added to the database is measured with.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <QFile>
#include <QFontDatabase>
#include <QImage>

#include "ui/common/widgets/KivTextDraw.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

const QString kCaption = QString::fromUtf8("自选股 600519 Wg");

// The size on a thread of its own: its memo starts empty, so this is the
// text laid out afresh.
QSizeF FreshSize(const QString& text, const QFont& font, float width) {
    QSizeF size;
    std::thread([&] { size = sizeWithMyFont3(text, font, 0, width); }).join();
    return size;
}

struct Variant {
    const char* name;
    std::function<void(QFont&)> change;
    QString text = kCaption;
    float width = kKivMeasureWidth;
};

TEST(TextSizeMemo, EachFontWidthAndTextMeasuresAsLaidOutAfresh) {
    const QFont base = kivFontOfSize(14, false);
    const QSizeF baseSize = sizeWithMyFont(kCaption, base, 0);
    const Variant variants[] = {
        {"one pixel larger", [](QFont& f) { f.setPixelSize(15); }},
        {"capitals", [](QFont& f) { f.setCapitalization(QFont::AllUppercase); }},
        {"letter spacing", [](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 2); }},
        {"monospaced family", [](QFont& f) { f.setFamily(QLatin1String(kiv::platform::kCjkMonoFontFamily)); }},
        {"narrow box", [](QFont&) {}, kCaption, 40},
        {"longer text", [](QFont&) {}, kCaption + QStringLiteral("W")},
        {"set in points", [](QFont& f) { f.setPointSize(14); }},
    };
    for (const Variant& variant : variants) {
        QFont font = base;
        variant.change(font);
        const QSizeF fresh = FreshSize(variant.text, font, variant.width);
        // Measured twice here: the second is the kept size.
        sizeWithMyFont3(variant.text, font, 0, variant.width);
        EXPECT_EQ(sizeWithMyFont3(variant.text, font, 0, variant.width), fresh) << variant.name;
    }
    // Each variant is one the measurement tells apart from the base.
    for (const Variant& variant : variants) {
        QFont font = base;
        variant.change(font);
        EXPECT_NE(FreshSize(variant.text, font, variant.width), baseSize) << variant.name;
    }
    EXPECT_EQ(sizeWithMyFont(kCaption, base, 0), baseSize);
}

// Equal fonts in points made for two resolutions (a screen's, an image's
// of twice as many dots per inch) measure each as laid out afresh.
TEST(TextSizeMemo, AFontInPointsIsKeptByTheResolutionItWasMadeFor) {
    QFont points = kivFontOfSize(14, false);
    points.setPointSize(12);
    QImage dense(8, 8, QImage::Format_RGB32);
    dense.setDotsPerMeterX(dense.dotsPerMeterX() * 2);
    dense.setDotsPerMeterY(dense.dotsPerMeterY() * 2);
    const QFont densePoints(points, &dense);
    ASSERT_EQ(densePoints, points) << "fonts compare without their resolution";
    const QSizeF fresh = FreshSize(kCaption, points, kKivMeasureWidth);
    const QSizeF denseFresh = FreshSize(kCaption, densePoints, kKivMeasureWidth);
    ASSERT_NE(denseFresh, fresh);
    EXPECT_EQ(sizeWithMyFont(kCaption, points, 0), fresh);
    EXPECT_EQ(sizeWithMyFont(kCaption, densePoints, 0), denseFresh);
    EXPECT_EQ(sizeWithMyFont(kCaption, points, 0), fresh);
}

// DejaVu Sans Mono under a family name no installed font has (the name
// table's texts rewritten, same length); empty when the font is missing.
// Asked for before it is added, the name falls back to a proportional face.
QByteArray RenamedDejaVuMono(const QString& family) {
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray data = file.readAll();
    const QString original = QStringLiteral("DejaVu Sans Mono");
    const auto utf16be = [](const QString& text) {
        QByteArray bytes;
        for (const QChar c : text) bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        return bytes;
    };
    data.replace(original.toLatin1(), family.toLatin1());
    data.replace(utf16be(original), utf16be(family));
    return data;
}

TEST(TextSizeMemo, AFontAddedToTheDatabaseIsMeasuredWith) {
    const QString family = QStringLiteral("Kivtest Abcdefgh");
    const QByteArray fontData = RenamedDejaVuMono(family);
    if (fontData.isEmpty()) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    QFont font(family);
    font.setPixelSize(20);
    const QString text = QStringLiteral("Wide glyphs WWW");
    const QSizeF before = sizeWithMyFont(text, font, 0);
    ASSERT_EQ(before, FreshSize(text, font, kKivMeasureWidth));

    const int id = QFontDatabase::addApplicationFontFromData(fontData);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(family));
    const QSizeF after = FreshSize(text, font, kKivMeasureWidth);
    if (after == before) {
        QFontDatabase::removeApplicationFont(id);
        GTEST_SKIP() << "the fallback for the missing family measures as DejaVu Sans Mono does";
    }
    EXPECT_EQ(sizeWithMyFont(text, font, 0), after);

    ASSERT_TRUE(QFontDatabase::removeApplicationFont(id));
    EXPECT_EQ(sizeWithMyFont(text, font, 0), FreshSize(text, font, kKivMeasureWidth)) << "the font removed again";
}

}  // namespace
