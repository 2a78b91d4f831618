// End to end: the single-stock page's quote panel as the program lays it
// out and colours it (shipped layout, panel width, fonts and skins) against
// the local market: every caption of the grid ends a visible space before
// its value begins, for a security of every kind in both skins, and the
// delayed market's notice reads clearly on the skin switched to, and every
// text the panel shows stands whole inside it, apart from every other one,
// at the window sizes the program opens with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include <QFontMetricsF>
#include <QImage>
#include <QtTest/QTest>

#include "app/KivAppMainWindowController.h"
#include "app/QuoteTruthRig.h"
#include "quote/panels/BaseInfoValues.h"
#include "quote/panels/EKivBaseInfoView.h"
#include "quote/panels/KivBaseInfoViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "ui/common/widgets/NSLabel.h"

using namespace kiv::screens;
using truthtest::kWaitMs;

namespace {

EKivBaseInfoView* PanelOf(KivGgComboController& gg) {
    auto* controller = dynamic_cast<KivBaseInfoViewController*>(gg.m_gginfovc()->m_baseinfo());
    return controller ? qobject_cast<EKivBaseInfoView*>(controller->view()) : nullptr;
}

// The single-stock page of a security, once its panel shows it; null
// (with the failure recorded) when the page or the panel never came.
EKivBaseInfoView* ShowOnPanel(truthtest::Program& program, const market::Security& s, const std::string& what) {
    program.Delegate().appMainWindowController()->SWitchGg(QString::fromStdString(s.m_strCode), s.m_nSetcode);
    KivGgComboController* gg = nullptr;
    if (!QTest::qWaitFor([&] { return (gg = program.Current<KivGgComboController>()) != nullptr; }, kWaitMs)) {
        ADD_FAILURE() << what << ": the single-stock page never came";
        return nullptr;
    }
    EKivBaseInfoView* panel = PanelOf(*gg);
    if (!panel) {
        ADD_FAILURE() << what << ": the page has no quote panel";
        return nullptr;
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return panel->m_info() && panel->m_info()->gpcode == QString::fromStdString(s.m_strCode) &&
                   !panel->labelWithTag(12)->text().isEmpty();
        },
        kWaitMs))
        << what << ": the panel never showed " << s.m_strCode;
    QTest::qWait(50);
    return panel;
}

// Where a label's text is drawn, in its panel's coordinates: a caption from
// its left edge, a value up to its right edge.
double TextRight(const NSLabel& label) {
    return label.x() + label.textRect().x() + QFontMetricsF(*label.font()).horizontalAdvance(label.text());
}
double TextLeft(const NSLabel& label) { return label.x() + label.textRect().x(); }

void CheckGrid(const EKivBaseInfoView& panel, const std::string& what) {
    int pairs = 0;
    for (int tag = 11; tag + 1 <= 76; tag += 2) {
        const NSLabel* caption = panel.labelWithTag(tag);
        const NSLabel* value = panel.labelWithTag(tag + 1);
        if (!caption || !value || caption->text().isEmpty() || value->text().isEmpty()) continue;
        if (!caption->isVisible() || !value->isVisible() || !caption->font() || !value->font()) continue;
        if (caption->y() != value->y()) continue;
        ++pairs;
        const double space = QFontMetricsF(*value->font()).horizontalAdvance(QLatin1Char(' '));
        EXPECT_LE(TextRight(*caption) + space, TextLeft(*value) + 0.5)
            << what << ": \"" << caption->text().toStdString() << "\" ends at " << TextRight(*caption)
            << ", its value \"" << value->text().toStdString() << "\" starts at " << TextLeft(*value) << " (cell "
            << caption->x() << " + " << caption->width() << ")";
    }
    EXPECT_GT(pairs, 0) << what << ": no grid row shown";
}

// A shown text of the panel: the ink of its glyphs as its label draws them
// (the line's top at the label's text place, the baseline an ascent below
// it), in the panel's coordinates.
struct ShownText {
    QString text;
    QRectF ink;
    // The label's own rectangle: a widget draws nothing outside it.
    QRectF label;
};

std::vector<ShownText> ShownTexts(const EKivBaseInfoView& panel) {
    std::vector<ShownText> shown;
    for (const NSLabel* label : panel.findChildren<NSLabel*>(Qt::FindDirectChildrenOnly)) {
        // A label of no size (a header slot the configured layout leaves
        // unplaced) draws nothing.
        if (!label->isVisible() || label->alpha() <= 0 || label->text().isEmpty() || !label->font() ||
            label->width() <= 0 || label->height() <= 0)
            continue;
        const QFontMetricsF metrics(*label->font());
        const QPointF baseline = QPointF(label->pos()) + label->textRect().topLeft() + QPointF(0, metrics.ascent());
        shown.push_back(
            {label->text(), metrics.tightBoundingRect(label->text()).translated(baseline), QRectF(label->geometry())});
    }
    return shown;
}

std::string Describe(const QRectF& r) {
    std::ostringstream out;
    out << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
    return out.str();
}
std::string Describe(const ShownText& t) { return '"' + t.text.toStdString() + "\" " + Describe(t.ink); }

void CheckTextsApartAndInside(const EKivBaseInfoView& panel, const std::string& what) {
    const std::vector<ShownText> shown = ShownTexts(panel);
    // Half a pixel of antialiasing is neither a cut nor an overlap.
    const auto within = [](const QRectF& outer, const QRectF& inner) {
        return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
    };
    const auto overlap = [](const QRectF& a, const QRectF& b) {
        const QRectF both = a.intersected(b);
        return both.width() > 0.5 && both.height() > 0.5;
    };
    const QRectF inside(0, 0, panel.width(), panel.height());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(within(inside, shown[i].ink)) << what << ": " << Describe(shown[i]) << " runs out of the panel "
                                                  << panel.width() << " x " << panel.height();
        EXPECT_TRUE(within(shown[i].label, shown[i].ink))
            << what << ": " << Describe(shown[i]) << " is cut by its label " << Describe(shown[i].label);
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(overlap(shown[i].ink, shown[j].ink))
                << what << ": " << Describe(shown[i]) << " overlaps " << Describe(shown[j]);
        }
    }
    EXPECT_GT(shown.size(), 6u) << what << ": the panel shows next to nothing";
}

// The relative luminance of a colour and the contrast of two, as the web's
// accessibility guidelines define them.
double Luminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of a rectangle of the panel as drawn has: the background
// a label's text stands on.
QColor BackgroundUnder(EKivBaseInfoView& panel, const QRect& rect) {
    const QImage image = panel.grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.rect().contains(x, y)) ++counts[image.pixel(x, y)];
        }
    }
    QRgb most = 0;
    int best = -1;
    for (const auto& [rgb, count] : counts) {
        if (count > best) std::tie(most, best) = std::tie(rgb, count);
    }
    return QColor::fromRgb(most);
}

TEST(BaseInfoGridFitMarket, EveryCaptionEndsASpaceBeforeItsValueInBothSkins) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    program.SetTime(10 * 3600 + 30 * 60);
    std::vector<truthtest::Pick> picks = truthtest::EveryKind(program.Market());
    for (const market::Security& s : program.Market().Universe().All()) {
        if (s.m_kind == market::Kind::kStock && s.m_strCode.rfind("83", 0) == 0) {
            picks.push_back({"北交所", &s});
            break;
        }
    }
    for (const bool white : {false, true}) {
        if (white) program.Delegate().OnSysSet_Whiteface();
        for (const truthtest::Pick& pick : picks) {
            if (!pick.security) continue;
            const market::Security& s = *pick.security;
            const std::string what = std::string(pick.kind) + (white ? " white" : " black");
            EKivBaseInfoView* panel = ShowOnPanel(program, s, what);
            ASSERT_NE(panel, nullptr);
            CheckGrid(*panel, what);
        }
    }
}

// The panel has the page's fixed height whatever the window: a grid row
// that reaches below it would be cut, or stand on the order book's first
// row.
TEST(BaseInfoRowsMarket, EveryShownTextStandsWholeInsideThePanelAndApartAtEveryWindowSize) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    program.SetTime(10 * 3600 + 30 * 60);
    std::vector<const market::Security*> picks;
    for (const char* kind : {"上证主板", "科创板", "港股", "指数"})
        picks.push_back(truthtest::FindKind(program.Market(), kind));
    for (const market::Security& s : program.Market().Universe().All()) {
        if (s.m_kind == market::Kind::kStock && s.m_strCode.rfind("83", 0) == 0) {
            picks.push_back(&s);
            break;
        }
    }
    // The smallest window the program opens (its screen here is smaller),
    // the pages' design size and a full-HD screen.
    const QSize sizes[] = {QSize(KivAppMainWindowController::kMinimumWidth, KivAppMainWindowController::kMinimumHeight),
                           QSize(1400, 900), QSize(1920, 1080)};
    for (const QSize& size : sizes) {
        program.Delegate().appMainWindowController()->window()->resize(size);
        for (const market::Security* s : picks) {
            ASSERT_NE(s, nullptr) << "the market lacks a kind of security";
            const std::string what =
                s->m_strCode + " at " + std::to_string(size.width()) + " x " + std::to_string(size.height());
            EKivBaseInfoView* panel = ShowOnPanel(program, *s, what);
            ASSERT_NE(panel, nullptr);
            CheckTextsApartAndInside(*panel, what);
            // The panel holds the six rows of an A-share's figures, through
            // its book value and share capital.
            if (s->IsAShareMarket() && s->m_kind == market::Kind::kStock) {
                const std::vector<ShownText> shown = ShownTexts(*panel);
                for (const char* caption : {"每股净资产", "流通股", "总股本"}) {
                    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                            [&](const ShownText& t) { return t.text == QString::fromUtf8(caption); }))
                        << what << ": " << caption << " is not shown";
                }
            }
        }
    }
}

TEST(BaseInfoDelayNoticeMarket, TheDelayNoticeReadsOnTheSkinSwitchedTo) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    program.SetTime(10 * 3600 + 30 * 60);
    const market::Security* hk = truthtest::FindKind(program.Market(), "港股");
    ASSERT_NE(hk, nullptr);
    program.Delegate().appMainWindowController()->SWitchGg(QString::fromStdString(hk->m_strCode), hk->m_nSetcode);
    KivGgComboController* gg = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (gg = program.Current<KivGgComboController>()) != nullptr; }, kWaitMs));
    EKivBaseInfoView* panel = PanelOf(*gg);
    ASSERT_NE(panel, nullptr);
    for (const bool white : {false, true}) {
        SCOPED_TRACE(white ? "white skin" : "black skin");
        if (white) program.Delegate().OnSysSet_Whiteface();
        const NSLabel* notice = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                notice = panel->labelWithTag(kiv::baseinfo::kTagStatus);
                return notice && notice->text().startsWith(QStringLiteral("行情延时最少"));
            },
            kWaitMs))
            << "no delay notice on " << hk->m_strCode;
        QTest::qWait(100);
        ASSERT_TRUE(notice->textColor1().has_value());
        const QColor back = BackgroundUnder(*panel, notice->geometry());
        EXPECT_GE(Contrast(*notice->textColor1(), back), 4.5)
            << "notice " << notice->textColor1()->name().toStdString() << " on " << back.name().toStdString();
    }
}

}  // namespace
