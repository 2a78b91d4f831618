/*
 * Checks a layout that places each child by its own pinned edges, centre offsets and sizes. The
 * rules are first evaluated as plain rectangle arithmetic, then through a real widget whose size
 * changes.
 */
#include "ui/platform/widgets/PinLayout.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "support/ui/RenderProbe.h"

namespace kiv::platform {
namespace {

TEST(PinLayout, PlacesByItsRules) {
    const QRect parent(0, 0, 300, 200);
    const QSize hint(40, 20);
    using Pins = PinLayout::Pins;
    struct Row {
        const char* note;
        Pins pins;
        QRect placed;
    };
    // Right and bottom pins subtract inset and size: 300 - 10 - 100 = 190 and 200 - 5 - 24 = 171.
    // Centre offsets are added after centring: (300 - 32) / 2 + 10 = 144. Insets of 200 + 200 in a
    // width of 300 would leave -100, which is held at 0.
    const Row rows[] = {
        {"edges with insets", Pins().edges(QMargins(5, 30, 5, 10)), QRect(5, 30, 290, 160)},
        {"left and top with size", Pins().left(10).top(5).size(100, 24), QRect(10, 5, 100, 24)},
        {"right and bottom with size", Pins().right(10).bottom(5).size(100, 24), QRect(190, 171, 100, 24)},
        {"centred", Pins().centreX().centreY().size(32, 32), QRect(134, 84, 32, 32)},
        {"centred with offsets", Pins().centreX(10).centreY(-20).size(32, 32), QRect(144, 64, 32, 32)},
        {"stretched across, fixed height", Pins().left(0).right(0).top(0).height(30), QRect(0, 0, 300, 30)},
        {"size from the hint", Pins().right(0).centreY(), QRect(260, 90, 40, 20)},
        {"no rules", Pins(), QRect(0, 0, 40, 20)},
        {"insets larger than the parent", Pins().left(200).right(200).top(0).height(10), QRect(200, 0, 0, 10)},
    };
    for (const Row& row : rows) EXPECT_EQ(row.pins.place(parent, hint), row.placed) << row.note;
    EXPECT_EQ(Pins().place(QRect(10, 20, 100, 100), hint), QRect(10, 20, 40, 20)) << "relative to the parent's origin";
}

TEST(PinLayout, FollowsTheParentsSize) {
    QWidget panel;
    auto* layout = new PinLayout(&panel);
    auto* title = new QLabel("title");
    auto* badge = new QLabel("badge");
    layout->pin(title).left(10).right(10).top(5).height(24);
    layout->pin(badge).right(4).bottom(4).size(16, 16);
    EXPECT_EQ(layout->count(), 2);
    // pin() hands back the stored rules by reference, so a repeated call adds no second item.
    EXPECT_EQ(&layout->pin(title), &layout->pin(title)) << "pinning again edits the same rules";

    kivtest::renderWidget(panel, QSize(300, 100));
    EXPECT_EQ(title->geometry(), QRect(10, 5, 280, 24));
    EXPECT_EQ(badge->geometry(), QRect(280, 80, 16, 16));
    panel.resize(200, 60);
    // Runs the layout now instead of waiting for events. The badge moves to 200 - 4 - 16 = 180 and
    // 60 - 4 - 16 = 40.
    layout->activate();
    EXPECT_EQ(title->geometry(), QRect(10, 5, 180, 24));
    EXPECT_EQ(badge->geometry(), QRect(180, 40, 16, 16));
}

}  // namespace
}  // namespace kiv::platform
