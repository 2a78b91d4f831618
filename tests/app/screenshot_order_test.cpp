// The screenshot tool, run as its own process: a screen drawn after others
// in the same run looks as it does drawn alone. The chart's bar detail box
// asks for skin colours before any screen sets the program's skins.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "ScreenshotToolRun.h"

namespace {

TEST(ScreenshotTool, TheWhiteMainWindowLooksTheSameAfterAChartPart) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString alone = root.filePath("alone");
    const QString after = root.filePath("after");
    ASSERT_EQ(screenshot_tool::Run(alone, {"main-window-white"}), 0);
    ASSERT_EQ(screenshot_tool::Run(after, {"chart-detail-boxes", "main-window-white"}), 0);
    for (const char* name : {"/main-window-white.png", "/main-window-white@2x.png"}) {
        SCOPED_TRACE(name);
        const QImage expected(alone + name);
        const QImage drawn(after + name);
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(drawn.size(), expected.size());
        EXPECT_TRUE(drawn == expected);
    }
}

}  // namespace
