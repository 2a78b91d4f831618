// The view's picture: drawn again only when what it shows has changed,
// not on every repaint the labels over it cause.
#include <gtest/gtest.h>

#include <QPixmap>

#include "ZstTestSupport.h"
#include "charts/timeshare/EKivZstView.h"

namespace {

using kiv::charts::EKivZstView;

TEST(ZstPaintGeometry, PictureIsDrawnAgainOnlyWhenStale) {
    kiv::charts::ZstConstruction args;
    args.width = 400;
    args.height = 300;
    args.zqdm = QStringLiteral("600000");
    args.setcode = 1;
    args.gglb = QStringLiteral("AGG");
    EKivZstView view(args, nullptr, nullptr, nullptr, nullptr);
    const auto paint = [&] { static_cast<void>(view.grab()); };
    paint();
    const int first = view.pictureBuilds();
    ASSERT_GE(first, 1);
    // Repaints with nothing changed reuse the picture.
    paint();
    view.update();
    paint();
    EXPECT_EQ(view.pictureBuilds(), first);
    // Fresh minutes, a relayout and a new size each draw it once more.
    const EKivSinHqInfo q = zsttest::quote(QStringLiteral("600000"), 1, 10);
    view.showMinute(zsttest::minutes({10, 10.1f, 10.2f}), &q);
    paint();
    paint();
    EXPECT_EQ(view.pictureBuilds(), first + 1);
    view.OnReSize();
    paint();
    EXPECT_EQ(view.pictureBuilds(), first + 2);
    view.resize(500, 300);
    paint();
    EXPECT_EQ(view.pictureBuilds(), first + 3);
}

// A chart hidden with its page keeps no picture; shown again it paints
// the same one.
TEST(ZstPaintGeometry, HiddenChartLetsItsPictureGo) {
    kiv::charts::ZstConstruction args;
    args.width = 400;
    args.height = 300;
    args.zqdm = QStringLiteral("600000");
    args.setcode = 1;
    args.gglb = QStringLiteral("AGG");
    EKivZstView view(args, nullptr, nullptr, nullptr, nullptr);
    const EKivSinHqInfo q = zsttest::quote(QStringLiteral("600000"), 1, 10);
    view.showMinute(zsttest::minutes({10, 10.1f, 10.2f}), &q);
    view.show();
    static_cast<void>(view.grab());
    const QImage shown = view.picture().copy();
    ASSERT_FALSE(shown.isNull());

    view.hide();
    EXPECT_TRUE(view.picture().isNull()) << "a hidden chart kept its picture";

    view.show();
    static_cast<void>(view.grab());
    EXPECT_TRUE(view.picture() == shown);
}

}  // namespace
