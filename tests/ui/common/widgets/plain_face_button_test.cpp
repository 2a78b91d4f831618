// The flat button: press, release and leave sequences, the colours of each
// state and their fades, clicks through a disabled button, the menu on the
// press, and where image and title go.
#include <cmath>

#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/PlainFaceButton.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

// Sends synthetic mouse events and setter calls to a PlainFaceButton, then reads back its state,
// shown colours, fades and frames. The helper builds a button with four distinct colours, so a
// part drawn for the wrong state shows up in a plain comparison. Fades advance only while the
// event loop runs, so the tests that follow one wait through QTest instead of sleeping. The layout
// tests measure the title with the text helper and work out the expected positions from that,
// which keeps them independent of the installed font.
const QColor kOffBack(30, 30, 30), kOnBack(200, 40, 40), kOffTitle(180, 180, 180), kOnTitle(255, 255, 255);

// Sets no fade duration, so callers can expect a colour to be in place as soon as its setter or a
// press returns. A caller that passes a parent must release the pointer, because the parent then
// owns the button.
std::unique_ptr<PlainFaceButton> coloured(QWidget* parent = nullptr) {
    auto button = std::make_unique<PlainFaceButton>(QRect(0, 0, 80, 24), parent);
    button->setBackgroundNormalColor(kOffBack);
    button->setBackgroundHighlightColor(kOnBack);
    button->setTitleNormalColor(kOffTitle);
    button->setTitleHighlightColor(kOnTitle);
    button->setTitle(QString::fromUtf8("买入"));
    return button;
}

TEST(PlainFaceButton, APressSwitchesAtOnceAndTheReleaseSendsTheAction) {
    auto button = coloured();
    QSignalSpy clicks(button.get(), &QAbstractButton::clicked);
    EXPECT_EQ(button->shownColor(PlainFaceButton::Background), kOffBack);

    // The press alone flips the state and the colours. The signal has to wait for the release,
    // hence the zero count before it.
    QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button->state(), 1);
    EXPECT_TRUE(button->mouseDown());
    EXPECT_EQ(button->shownColor(PlainFaceButton::Background), kOnBack);
    EXPECT_EQ(button->shownColor(PlainFaceButton::Title), kOnTitle);
    EXPECT_EQ(clicks.count(), 0);

    QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
    // The button toggles: a release inside it keeps the state the press has set.
    EXPECT_EQ(button->state(), 1);
    EXPECT_FALSE(button->mouseDown());
    EXPECT_EQ(clicks.count(), 1);

    // This click starts from state 1, so its press flips back to 0 and the normal colours return,
    // while the click is still counted.
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button->state(), 0);
    EXPECT_EQ(button->shownColor(PlainFaceButton::Background), kOffBack);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(PlainFaceButton, LeavingBeforeTheReleaseRestoresTheStateAndSendsNothing) {
    auto button = coloured();
    QSignalSpy clicks(button.get(), &QAbstractButton::clicked);
    QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
    // The button is 80 wide, so x = 120 is outside it. The move itself undoes the press, and the
    // release that follows finds no press to complete.
    QTest::mouseMove(button.get(), QPoint(120, 10));
    EXPECT_EQ(button->state(), 0);
    EXPECT_FALSE(button->mouseDown());
    QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(120, 10));
    EXPECT_EQ(button->state(), 0);
    EXPECT_EQ(clicks.count(), 0);

    // Entering again after the press was cancelled changes nothing.
    button->mouseEntered();
    EXPECT_EQ(button->state(), 0);
}

TEST(PlainFaceButton, AMomentaryButtonTurnsBackOnTheRelease) {
    auto button = coloured();
    button->setMomentary(true);
    QSignalSpy clicks(button.get(), &QAbstractButton::clicked);
    QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
    // The pressed state looks the same as for a toggling button; only the release differs, by
    // going back to 0.
    EXPECT_EQ(button->state(), 1);
    QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button->state(), 0);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(PlainFaceButton, ADisabledButtonIsHalfTransparentAndLetsClicksThrough) {
    QWidget window;
    window.resize(120, 60);
    auto* below = new QWidget(&window);
    below->setGeometry(0, 0, 120, 60);
    // A Qt child made under a disabled parent starts out disabled, which is how the button is
    // already disabled inside its constructor.
    window.setEnabled(false);
    auto* button = new PlainFaceButton(QRect(10, 10, 80, 24), &window);
    window.setEnabled(true);
    // Enabling the window also enabled its children, so the button has to be disabled again by
    // itself.
    button->setEnabled(false);
    EXPECT_EQ(kiv::platform::alphaValue(button), 0.5) << "disabled when made";
    // The point (20, 20) lies inside the button's rectangle, so finding the widget behind it shows
    // that hit testing skips the button.
    EXPECT_EQ(window.childAt(20, 20), below) << "the click goes to the view below";
    // The event is sent straight to the button and bypasses hit testing, so the button has to
    // ignore it on its own.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button->state(), 0) << "a press is ignored";

    // Made under an enabled window and disabled afterwards: letting clicks through follows the
    // enabled state both ways, while the alpha stays at 1.0.
    auto* later = new PlainFaceButton(QRect(10, 40, 80, 16), &window);
    later->setEnabled(false);
    EXPECT_EQ(kiv::platform::alphaValue(later), 1.0) << "only the state at construction sets the alpha";
    EXPECT_EQ(window.childAt(20, 45), below);
    later->setEnabled(true);
    EXPECT_EQ(window.childAt(20, 45), later);
}

TEST(PlainFaceButton, AColourEqualToTheOneShownStartsNoFade) {
    // Built without the helper, so no background colour is set yet and the first one has something
    // to fade from.
    PlainFaceButton button(QRect(0, 0, 80, 24));
    button.setOffAnimateDuration(0.3);
    button.setBackgroundNormalColor(kOffBack);
    EXPECT_TRUE(button.isAnimating()) << "from no colour to the new one";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button.isAnimating(); }, 10000));
    EXPECT_EQ(button.shownColor(PlainFaceButton::Background), kOffBack);
    button.setBackgroundNormalColor(kOffBack);
    EXPECT_FALSE(button.isAnimating());
    // The state is 0 here, so a highlight colour is stored for later and is not a target now.
    button.setBorderHighlightColor(Qt::yellow);
    EXPECT_FALSE(button.isAnimating()) << "a colour of the other state changes nothing shown";
}

TEST(PlainFaceButton, AFadeRunsBetweenTheTwoColours) {
    auto button = coloured();
    // The duration for turning on is the one that counts here, as the state goes from 0 to 1.
    button->setOnAnimateDuration(1.0);
    button->setState(1);
    EXPECT_TRUE(button->isAnimating());
    // The target is the end colour from the start; only the shown colour lags behind it.
    EXPECT_EQ(button->targetColor(PlainFaceButton::Background), kOnBack);
    // Sample the shown colour until the fade ends: some sample lies between.
    bool between = false;
    while (button->isAnimating()) {
        const QColor shown = button->shownColor(PlainFaceButton::Background);
        // Red runs from 30 to 200. Both comparisons are strict, so neither end colour counts as a
        // sample in between.
        between = between || (shown.red() > kOffBack.red() && shown.red() < kOnBack.red());
        // Waiting runs the event loop, without which the fade would not advance and this loop
        // would not end.
        QTest::qWait(10);
    }
    EXPECT_TRUE(between);
    EXPECT_EQ(button->shownColor(PlainFaceButton::Background), kOnBack);
}

TEST(PlainFaceButton, WithTheMenuFlagTheMenuOpensOnThePress) {
    QWidget window;
    window.resize(200, 100);
    // The window deletes the button as its child, so the unique pointer gives it up.
    auto* button = coloured(&window).release();
    QMenu menu;
    menu.addAction(QString::fromUtf8("限价委托"));
    menu.addAction(QString::fromUtf8("市价委托"));
    button->setMenu(&menu);
    button->setM_bmenuflag(true);
    window.show();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    // Checked before any release is sent, so the press must open the menu and return without
    // waiting for it to close.
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));

    auto* plain = coloured(&window).release();
    QMenu other;
    other.addAction(QStringLiteral("x"));
    plain->setMenu(&other);
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(other.isVisible()) << "no menu without the flag";
}

TEST(PlainFaceButton, ImageAndTitleSitAtOppositeEdgesWithoutHugging) {
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(Qt::black);
    auto button = coloured();
    button->setGeometry(0, 0, 120, 30);
    button->setImage(image);
    button->setSpacing(6);
    button->setImagePosition(PlainFaceButton::ImageLeft);
    const QSizeF title = sizeWithMyFont2(button->title(), button->font(), 0);
    ASSERT_TRUE(button->imageFrame().has_value());
    ASSERT_TRUE(button->titleFrame().has_value());
    // The image is one spacing from the left edge and centred in height: (30 - 12) / 2 = 9.
    EXPECT_EQ(*button->imageFrame(), QRectF(6, 9, 16, 12));
    EXPECT_NEAR(button->titleFrame()->x(), 120 - title.width() - 6, 0.5);

    button->setImageHugsTitle(true);
    // Hugging centres the pair with one spacing on each side of the middle gap. With a title 40
    // wide the image starts at 26 and ends at 42, the title runs from 54 to 94, and 26 remain free
    // on both sides.
    EXPECT_NEAR(button->imageFrame()->x(), (120 - 16 - title.width()) / 2 - 6, 0.5);
    EXPECT_NEAR(button->titleFrame()->x(), (120 + 16 - title.width()) / 2 + 6, 0.5);

    button->setImagePosition(PlainFaceButton::ImageOnly);
    EXPECT_FALSE(button->titleFrame().has_value());
    // Alone, the image is centred and the spacing plays no part: (120 - 16) / 2 = 52.
    EXPECT_EQ(*button->imageFrame(), QRectF(52, 9, 16, 12));
    button->setImagePosition(PlainFaceButton::NoImage);
    EXPECT_FALSE(button->imageFrame().has_value());
    EXPECT_NEAR(button->titleFrame()->x(), (120 - title.width()) / 2, 0.5);
}

TEST(PlainFaceButton, TheTitleIsPlacedByTheTextAndFontItShowsNow) {
    auto button = coloured();
    button->setFrame(QRect(0, 0, 120, 30));
    // Measures again on each call, so every step is compared with the text and font of that
    // moment.
    const auto expectCentred = [&](const char* step) {
        const QSizeF title = sizeWithMyFont2(button->title(), button->font(), 0);
        ASSERT_TRUE(button->titleFrame().has_value()) << step;
        EXPECT_NEAR(button->titleFrame()->x(), (120 - title.width()) / 2, 0.5) << step;
        // The frame's size is rounded up to whole units, while the position is worked out from the
        // unrounded width. The tolerance of 0.5 covers that difference.
        EXPECT_NEAR(button->titleFrame()->width(), std::ceil(title.width()), 0.5) << step;
        EXPECT_NEAR(button->titleFrame()->height(), std::ceil(title.height()), 0.5) << step;
    };
    expectCentred("first title");
    const double first = button->titleFrame()->width();
    button->setTitle(QString::fromUtf8("卖出全部"));
    expectCentred("longer title");
    // Strict growth shows that the frame was worked out anew and not kept from the shorter title.
    EXPECT_GT(button->titleFrame()->width(), first);
    const double longer = button->titleFrame()->width();
    QFont bigger = button->font();
    bigger.setPixelSize(30);
    button->setFont(bigger);
    expectCentred("bigger font");
    EXPECT_GT(button->titleFrame()->width(), longer);
    // Only the size changes now, which must move the title's left edge by (200 - 120) / 2 = 40.
    button->setFrame(QRect(0, 0, 200, 40));
    const QSizeF title = sizeWithMyFont2(button->title(), button->font(), 0);
    EXPECT_NEAR(button->titleFrame()->x(), (200 - title.width()) / 2, 0.5) << "resized";
}

}  // namespace
