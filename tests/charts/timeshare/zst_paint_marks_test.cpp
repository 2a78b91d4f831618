// Indicator panes: the formula's marks: texts and numbers at a value, one
// fixed text or number per line, icons and signals from the skin's images,
// bitmap backgrounds, and which image names the skin is asked for.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ZstPanesSupport.h"
#include "charts/timeshare/ZstLabels.h"

namespace {

using namespace zsttest;
using kiv::charts::ZstFixedMeasurer;

// Panes whose texts measure 5 points a character and 10 high, and whose
// skin answers a 6×4 image for every name except "missing".
struct Marks : Panes {
    Marks() {
        style.measurer = &measurer;
        style.skinImage = [this](const QString& folder, const QString& name) {
            asked.push_back(folder + QLatin1Char('/') + name);
            if (name == QLatin1String("missing")) return QImage();
            QImage image(6, 4, QImage::Format_ARGB32);
            image.fill(Qt::green);
            return image;
        };
    }
    // The marks' texts (the pane's scale labels are empty: nothing traded).
    std::vector<const ZstPrimitive*> texts() {
        std::vector<const ZstPrimitive*> out;
        for (const ZstPrimitive* p : ofKind(canvas, ZstPrimitive::Text)) {
            if (!p->text.isEmpty()) out.push_back(p);
        }
        return out;
    }
    std::vector<const ZstPrimitive*> images() { return ofKind(canvas, ZstPrimitive::Image); }
    double barX(int i) {
        const auto g = painter().geometry();
        return g.L + g.A + std::max(1.0, i * g.w);
    }
    kiv::charts::FxtRect pane() { return model().GetZbRect(1); }

    ZstFixedMeasurer measurer{5, 10};
    std::vector<QString> asked;
};

TEST(ZstPaintPanes, ImageNamesFromFormulasArePlain) {
    struct Row {
        QString name;
        bool kept;
    };
    for (const Row& r :
         {Row{"exp_up", true}, Row{"zb-icon_07", true}, Row{QString(64, 'a'), true}, Row{QString(65, 'a'), false},
          Row{"", false}, Row{"../KivCore/sclose", false}, Row{"a b", false}, Row{"bg.png", false},
          Row{QStringLiteral("图标"), false}, Row{"/etc/passwd", false}}) {
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(kiv::charts::zstImageName(r.name), r.kept ? r.name : QString());
    }
}

TEST(ZstPaintPanes, TextsAndNumbersStandAtTheirValues) {
    struct Row {
        const char* name;
        int decimals;  // the quote's decimals
        bool number;
        QString shown;
        double dx;  // from the bar's x
    };
    for (const Row& r : {Row{"text", 2, false, QStringLiteral("买点"), 0}, Row{"number", 3, true, "1.250", 2},
                         Row{"number, decimals out of range", 9, true, "1.250000", 2},
                         Row{"number, negative decimals", -4, true, "1", 2}}) {
        SCOPED_TRACE(r.name);
        Marks f;
        f.model().currInfo->xsflag = r.decimals;
        // Bar 1 carries the mark; bar 0 has none, bar 2 an empty text.
        showKind(f, 3, [&](zb_Unit& u, int i) {
            if (r.number) {
                u.SetNumberValue(1, 0.5f, i == 1 ? 1 : 0, 1.25f);
            } else {
                u.SetTextValue(1, 0.5f, i == 0 ? 0 : 1, i == 1 ? "\xc2\xf2\xb5\xe3" : "");
            }
        });
        f.draw();
        const auto t = f.texts();
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0]->text, r.shown);
        EXPECT_NEAR(t[0]->rect.left(), f.barX(1) + r.dx, 1e-6);
        EXPECT_NEAR(t[0]->rect.top(), f.model().getZBYPos(0.5f, 2, 1), 1e-3);
    }
}

TEST(ZstPaintPanes, TextsKeepInsideThePane) {
    // A value above the pane's top and one below its bottom.
    Marks f;
    showKind(f, 2, [&](zb_Unit& u, int i) { u.SetTextValue(1, i == 0 ? 50.0f : -50.0f, 1, "x"); });
    f.draw();
    const auto t = f.texts();
    ASSERT_EQ(t.size(), 2u);
    const auto p = f.pane();
    EXPECT_NEAR(t[0]->rect.top(), p.y + 2, 1e-3);
    EXPECT_NEAR(t[1]->rect.top(), p.bottom() - 1 - 10 - 1, 1e-3);
}

TEST(ZstPaintPanes, FixedTextOrNumberOncePerLine) {
    struct Row {
        const char* name;
        bool number;
        float fraction;
        double top;  // as a fraction of the pane height; -1 kept off the bottom
    };
    for (const Row& r : {Row{"text halfway", false, 0.5f, 0.5}, Row{"number at the top", true, 0, -2},
                         Row{"text at the bottom", false, 1, -1}}) {
        SCOPED_TRACE(r.name);
        Marks f;
        f.model().currInfo->xsflag = 2;
        // Bar 0 does not qualify (no flag, or an empty text); bars 1 and 2 do.
        showKind(f, 3, [&](zb_Unit& u, int i) {
            if (r.number) {
                u.SetNumberValue_Fix(1, 0, i == 0 ? 0 : 1, 3.5f + i, r.fraction, 0);
            } else {
                u.SetTextValue_Fix(1, 0, 1, i == 0 ? "" : "AB", r.fraction, 0);
            }
        });
        f.draw();
        const auto t = f.texts();
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0]->text, r.number ? QStringLiteral("4.50") : QStringLiteral("AB"));
        EXPECT_NEAR(t[0]->rect.left(), f.barX(1), 1e-6);
        const auto p = f.pane();
        const double top = r.top == -2 ? p.y + 2 : r.top == -1 ? p.bottom() - 1 - 10 - 1 : p.y + p.height * r.top;
        EXPECT_NEAR(t[0]->rect.top(), top, 1e-3);
    }
}

TEST(ZstPaintPanes, IconsAndSignalsComeFromTheSkin) {
    struct Row {
        const char* name;
        int kind;
        int type;  // icon type
        QString image;
    };
    for (const Row& r : {Row{"icon", 3, 7, "ZbIcons/zb_icon_07"}, Row{"buy", 12, 0, "ZbIcons/exp_up"},
                         Row{"sell, hollow", 13, 0, "ZbIcons/exp_down_empty"},
                         Row{"close all short", 19, 0, "ZbIcons/exp_closeallk"}}) {
        SCOPED_TRACE(r.name);
        Marks f;
        // Bar 1 carries the mark.
        showKind(f, 2, [&](zb_Unit& u, int i) {
            if (r.kind == 3) {
                u.SetIconValue(1, 0.5f, i == 1 ? 1 : 0, r.type);
            } else {
                u.SetBuySellValue(1, i == 1 ? 1 : 0, 0.5f, r.kind);
            }
        });
        f.draw();
        EXPECT_EQ(f.asked, std::vector<QString>{r.image});
        const auto im = f.images();
        ASSERT_EQ(im.size(), 1u);
        // Centred on the bar's value.
        EXPECT_NEAR(im[0]->rect.center().x(), f.barX(1), 1e-6);
        EXPECT_NEAR(im[0]->rect.center().y(), f.model().getZBYPos(0.5f, 2, 1), 1e-3);
        EXPECT_EQ(im[0]->rect.size(), QSizeF(6, 4));
    }
}

TEST(ZstPaintPanes, BitmapBackgrounds) {
    struct Row {
        const char* name;
        std::string text;
        std::uint32_t type;
        bool asked, drawn, stretched;
    };
    for (const Row& r :
         {Row{"stretched over the pane", "bg_1", 0, true, true, true},
          Row{"at its own size", "bg_1", 1, true, true, false}, Row{"missing image", "missing", 0, true, false, false},
          Row{"a path is never looked up", "../../KivCore/sclose", 0, false, false, false},
          Row{"an empty name", "", 0, false, false, false}}) {
        SCOPED_TRACE(r.name);
        Marks f;
        showKind(f, 2, [&](zb_Unit& u, int) { u.SetGbkValue(1, 1, r.text, 0, 0, 0, r.type); });
        f.draw();
        EXPECT_EQ(f.asked.size(), r.asked ? 1u : 0u);
        const auto im = f.images();
        ASSERT_EQ(im.size(), r.drawn ? 1u : 0u);
        if (!r.drawn) continue;
        const auto p = f.pane();
        const QRectF pane(p.x, p.y, p.width, p.height);
        EXPECT_EQ(im[0]->clip, pane);
        EXPECT_EQ(im[0]->rect, r.stretched ? pane : QRectF(pane.topLeft(), QSizeF(6, 4)));
    }
}

// Rendered: an image lands in its target and never outside its clip.
TEST(ZstPaintPanes, RenderedImageKeepsToItsClip) {
    QImage mark(10, 10, QImage::Format_ARGB32);
    mark.fill(Qt::red);
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        kiv::charts::ZstPainterCanvas canvas(painter);
        canvas.drawImage(mark, QRectF(15, 15, 10, 10), QRectF(0, 0, 20, 40));
    }
    EXPECT_EQ(image.pixelColor(17, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(22, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(17, 27), QColor(Qt::white));
}

}  // namespace
