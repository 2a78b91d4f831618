// The view's picture with its panes drawn side by side: pixel for pixel the
// picture one painter draws, whether the panes kept to their rows (drawn
// at once) or one strayed (the one painter draws them after all).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <QImage>
#include <QPainter>

#include "ZstPaintSupport.h"
#include "formula/indexinfo.h"

namespace {

using namespace zsttest;
using kiv::charts::ZstPictureRun;

// A vertical chart of six panes over 300 minutes, every pane's formula
// drawing in other styles and kinds, with signal marks and own trades.
struct Picture : PaintFixture {
    Picture() : PaintFixture(1, 800, [](CustomSetting& c) { c.setNftnum_zst(5); }) {
        verticalPanel();
        sessions.minutes = kMinutes;
        cfg.HQ_BACKCOLOR = {250, 250, 245, 1};
        cfg.HQ_AXISCOLOR = {180, 40, 40, 1};
        cfg.HQ_NOWLINECOLOR = {20, 60, 200, 1};
        cfg.HQ_JUNXIANCOLOR = {230, 160, 0, 1};
        cfg.HQ_KNCOLOR2 = {0, 150, 60, 1};
        cfg.HQ_TIMECOLOR = {60, 60, 60, 1};
        kiv::charts::ZstModel& m = model();
        EKivSinHqInfo q = quote(QStringLiteral("600000"), 1, 10);
        q.openP = 10.05f;
        q.volume = 1e6f;
        m.currInfo = q;
        std::vector<float> prices(kMinutes);
        for (int i = 0; i < kMinutes; ++i) prices[static_cast<std::size_t>(i)] = 10 + 0.4f * std::sin(i / 25.0f);
        m.m_MinuteData = minutes(prices);
        m.m_dMaxPrice = 10.5f;
        m.m_dMinPrice = 9.5f;
        m.m_dMaxVol = 40000;
        m.dataFlag = true;
        layout.OnReSize();
        m.m_nleftblank = 5;
        m.m_nrightblank = 5;
        m.m_LeftNum = 0;
        m.m_DrawNum = kMinutes;
        for (float* v : {&m.m_MaxZb_Mid, &m.m_MaxZb, &m.m_MaxZb_f3, &m.m_MaxZb_f4, &m.m_MaxZb_f5}) *v = 2;
        for (float* v : {&m.m_MinZb_Mid, &m.m_MinZb, &m.m_MinZb_f3, &m.m_MinZb_f4, &m.m_MinZb_f5}) *v = -2;
        m.m_MaxZb_Top = 10.5f;
        m.m_MinZb_Top = 9.5f;
        const auto wave = [](int i, int line) { return 1.6f * std::sin(i / (8.0f + 5 * line)); };
        // The price pane: two averages.
        pane(m.m_ntopzbindex, m.m_ZbDataTop, "MA", {0, 0}, [&](zb_Unit& u, int i) {
            u.SetFloatValue(1, 10 + 0.3f * std::sin(i / 30.0f));
            u.SetFloatValue(2, 10 + 0.2f * std::cos(i / 40.0f));
        });
        pane(m.m_nmidzbindex, m.m_ZbDataMid, "VOL", {kLineStyleVolStick, 0}, [&](zb_Unit& u, int i) {
            u.SetFloatValue(1, 1 + wave(i, 0) / 2);
            u.SetFloatValue(2, wave(i, 1));
        });
        pane(m.m_nbotzbindex, m.m_ZbData, "MACD", {kLineStyleColorStick, 0, kLineStyleDotLine}, [&](zb_Unit& u, int i) {
            for (int j = 1; j <= 3; ++j) u.SetFloatValue(j, wave(i, j));
        });
        pane(m.m_nf3zbindex, m.m_ZbDataf3, "KDJ", {3, 4, kLineStyleCrossDot, kLineStyleLineStick},
             [&](zb_Unit& u, int i) {
                 for (int j = 1; j <= 4; ++j) u.SetFloatValue(j, i % 9 == 0 ? wave(i, j) : std::nanf(""));
             });
        // The drawing functions: candles, sticks, bands, a rectangle and
        // dashed slope lines.
        pane(m.m_nf4zbindex, m.m_ZbDataf4, "RSI", {0, 0, 0, 0, 0}, [&](zb_Unit& u, int i) {
            const float a = wave(i, 0), b = wave(i, 2);
            if (i % 7 == 0) {
                u.SetKValue(1, std::max(a, b) + 0.2f, a, std::min(a, b) - 0.2f, b);
            } else {
                u.SetKValue(1, NAN, NAN, NAN, NAN);
            }
            u.SetStickValue(2, a, b, i % 11 == 0 ? 1 : 0, i % 3, static_cast<float>(i % 5));
            u.SetBandValue(3, a / 2, 0x2020E0, b / 2, 0xE02020, a / 2, b / 2);
            u.SetRectRelValue(4, 100, 100, 300, 900, 0x00C000);
            u.SetSLValue(5, 0.05f, i == 40 ? 0.5f : 0.0f, 30, 2);
        });
        // Texts, numbers and icons at a value, and a gradient background.
        pane(m.m_nf5zbindex, m.m_ZbDataf5, "BOLL", {0, 0, 0, 0}, [&](zb_Unit& u, int i) {
            u.SetGbkValue(1, 1, "", 0xF0E0E0, 0xE0E0F0, 0, 0);
            u.SetTextValue(2, wave(i, 1), i % 50 == 10 ? 1 : 0, "ab");
            u.SetNumberValue(3, wave(i, 2), i % 60 == 20 ? 1 : 0, 1.25f);
            u.SetIconValue(4, wave(i, 3), i % 45 == 5 ? 1 : 0, 1);
        });
        style.measurer = &measurer;
        style.skinImage = [](const QString&, const QString&) {
            QImage icon(8, 8, QImage::Format_ARGB32);
            icon.fill(QColor(200, 0, 200, 180));
            return icon;
        };
        std::vector<Signal_Unit> marks(2);
        marks[0].SignalTime = 1000;
        marks[0].SignalType = 1;
        marks[0].name = "up";
        marks[1].SignalTime = 1100;
        marks[1].SignalType = 3;
        marks[1].name = "down";
        m.showPzxh(marks);
        trades = {{QStringLiteral("A1"),
                   QVariantMap{{QStringLiteral("1-600000"),
                                QVariantMap{{QStringLiteral("cccbj"), 10.1},
                                            {QStringLiteral("20240305"),
                                             QVariantList{trade(600, 0), trade(640, 1), trade(700, 0)}}}}}}};
        style.trades = &trades;
        style.mainChart = style.tradeMarks = style.costLine = true;
        style.today = 20240305;
    }
    static QVariantMap trade(int time, int mmfx) {
        return {{QStringLiteral("time"), time},
                {QStringLiteral("mmfx"), mmfx},
                {QStringLiteral("cjjg"), 10.0},
                {QStringLiteral("cjsl"), 100}};
    }
    // A formula of the given line styles in a pane, and each minute's
    // outputs.
    void pane(int& index, std::vector<zb_Unit>& data, const char* name, const std::vector<int>& styles,
              const std::function<void(zb_Unit&, int)>& set) {
        index = base.engine.add(name, static_cast<int>(styles.size()));
        tag_INDEXINFO* f = base.engine.GetFormula(index);
        for (std::size_t j = 0; j < styles.size(); ++j) {
            f->aLine[j].nLineType = styles[j];
            f->aLine[j].nLineWidth = 1;
        }
        data.assign(kMinutes, zb_Unit());
        for (int i = 0; i < kMinutes; ++i) set(data[static_cast<std::size_t>(i)], i);
    }
    QImage blank(double dpr) const {
        QImage image(QSize(800, 600) * dpr, QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::black);
        return image;
    }
    QImage onePainter(double dpr) {
        QImage image = blank(dpr);
        QPainter painter(&image);
        kiv::charts::ZstPainterCanvas canvas(painter);
        ZstPainter(model(), canvas, sessions, style).paint();
        return image;
    }
    // The picture as the view paints it, and how it was painted.
    std::pair<QImage, ZstPictureRun> picture(double dpr) {
        QImage image = blank(dpr);
        const ZstPictureRun run = kiv::charts::zstPaintPicture(image, model(), sessions, style);
        return {image, run};
    }

    static constexpr int kMinutes = 300;
    QVariantMap trades;
};

// Drawn side by side at both pixel ratios, to one painter's pixels; the
// side-by-side pictures.
std::vector<QImage> sideBySideLikeOnePainter(Picture& f) {
    std::vector<QImage> out;
    for (const double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage one = f.onePainter(dpr);
        const auto [sideBySide, run] = f.picture(dpr);
        EXPECT_EQ(run, ZstPictureRun::SideBySide);
        EXPECT_TRUE(sideBySide == one);
        out.push_back(sideBySide);
    }
    return out;
}

TEST(ZstPaintPicture, PanesSideBySideMatchOnePainter) {
    Picture f;
    for (int p = 0; p < 6; ++p) ASSERT_GT(f.model().GetZbRect(p).height, 20) << p;
    const std::vector<QImage> pictures = sideBySideLikeOnePainter(f);
    // Every pane shows more than the frame: the picture differs there from
    // the chart without the panes' formulas.
    Picture bare;
    for (int* index : {&bare.model().m_ntopzbindex, &bare.model().m_nmidzbindex, &bare.model().m_nbotzbindex,
                       &bare.model().m_nf3zbindex, &bare.model().m_nf4zbindex, &bare.model().m_nf5zbindex}) {
        *index = -1;
    }
    for (const QImage& picture : pictures) {
        const double dpr = picture.devicePixelRatio();
        const QImage frame = bare.onePainter(dpr);
        for (int p = 0; p < 6; ++p) {
            const kiv::charts::FxtRect r = f.model().GetZbRect(p);
            const QRect rows = QRectF(r.x * dpr, r.y * dpr, r.width * dpr, r.height * dpr).toRect();
            EXPECT_FALSE(picture.copy(rows) == frame.copy(rows)) << p << " at " << dpr;
        }
    }
}

// The signal marks stroke with the line width their pane's lines leave,
// or, over a price pane without lines, the one the series left.
TEST(ZstPaintPicture, SignalMarksOverAPricePaneWithoutLines) {
    Picture f;
    f.model().m_ntopzbindex = -1;
    sideBySideLikeOnePainter(f);
}

// A pane whose marks reach past its rows (a point text hanging below the
// pane) has every pane drawn by the one painter, to the same pixels; so
// has a chart of few minutes.
TEST(ZstPaintPicture, StrayMarksAndShortDaysTakeOnePainter) {
    struct Row {
        const char* name;
        std::function<void(Picture&)> set;
        ZstPictureRun run;
    };
    const Row rows[] = {
        {"a point text at the pane's foot",
         [](Picture& f) {
             f.base.engine.GetFormula(f.model().m_nf3zbindex)->aLine[0].nLineType = kLineStylePointDot;
             for (zb_Unit& u : f.model().m_ZbDataf3) u.SetFloatValue(1, -1.99f);
         },
         ZstPictureRun::OnePainterAfterAll},
        {"fewer minutes than the side-by-side count",
         [](Picture& f) {
             kiv::charts::ZstModel& m = f.model();
             const auto n = static_cast<int>(kiv::charts::kZstSideBySideMinutes) - 1;
             m.m_MinuteData.resize(static_cast<std::size_t>(n));
             m.m_DrawNum = n;
         },
         ZstPictureRun::OnePainter},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Picture f;
        r.set(f);
        const QImage one = f.onePainter(1);
        const auto [picture, run] = f.picture(1);
        EXPECT_EQ(run, r.run);
        EXPECT_TRUE(picture == one);
    }
}

}  // namespace
