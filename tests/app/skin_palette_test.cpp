// The skin the application takes: a change of skin lets go of what the
// style drew in the skin left, which no control draws again.
#include <cstdint>

#include <QApplication>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/SkinPalette.h"

namespace {

TEST(SkinPaletteTest, ASkinChangeLetsGoOfThePiecesDrawnInTheSkinLeft) {
    for (const std::uint64_t left : {std::uint64_t{0}, std::uint64_t{1}}) {
        SCOPED_TRACE(left == 0 ? "black to white" : "white to black");
        ApplySkinPaletteToApplication(left);
        QPushButton button(QStringLiteral("确定"));
        button.resize(80, 24);
        ASSERT_FALSE(button.grab().isNull());
        // A piece kept as the style keeps its own, under a key of the skin left.
        QPixmap piece(16, 16);
        piece.fill(button.palette().color(QPalette::Button));
        const QString key = QStringLiteral("button-%1").arg(button.palette().cacheKey());
        ASSERT_TRUE(QPixmapCache::insert(key, piece));
        ApplySkinPaletteToApplication(1 - left);
        QPixmap kept;
        EXPECT_FALSE(QPixmapCache::find(key, &kept));
        EXPECT_NE(QApplication::palette().color(QPalette::Button), piece.toImage().pixelColor(0, 0));
    }
}

}  // namespace
