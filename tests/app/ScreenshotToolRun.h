// Runs the screenshot tool as its own process, offscreen.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace screenshot_tool {

constexpr int kWaitMs = 180000;

// Runs the tool on the screens into folder -> its exit status, -1 when it
// did not finish.
inline int Run(const QString& folder, const QStringList& screens) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(KIV_SCREENSHOTS), QStringList{"--out", folder} + screens);
    if (!tool.waitForFinished(kWaitMs)) {
        tool.kill();
        tool.waitForFinished();
        return -1;
    }
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

}  // namespace screenshot_tool
