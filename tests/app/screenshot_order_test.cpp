// The screenshot tool, run as its own process: a screen drawn after others
// in the same run looks as it does drawn alone. The chart's bar detail box
// asks for skin colours before any screen sets the program's skins.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kScreenshotOrderWaitMs = 180000;

// Runs the tool on the screens into folder -> its exit status, -1 when it
// did not finish.
int RunTool(const QString& folder, const QStringList& screens) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(KIV_SCREENSHOTS), QStringList{"--out", folder} + screens);
    if (!tool.waitForFinished(kScreenshotOrderWaitMs)) {
        tool.kill();
        tool.waitForFinished();
        return -1;
    }
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

TEST(ScreenshotTool, TheWhiteMainWindowLooksTheSameAfterAChartPart) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString alone = root.filePath("alone");
    const QString after = root.filePath("after");
    ASSERT_EQ(RunTool(alone, {"main-window-white"}), 0);
    ASSERT_EQ(RunTool(after, {"chart-detail-boxes", "main-window-white"}), 0);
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
