// When a file counts as settled, and what a stamp cache keeps of it: a
// file rewritten after it settled, to the same size, is made again.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

#include <QFile>

#include "support/temp_dir.h"
#include "ui/platform/FileStamp.h"
#include "ui/platform/FileStampCache.h"

namespace {

using kiv::platform::FileStamp;
using kiv::platform::IsSettled;

timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

FileStamp ModifiedAt(time_t seconds, long nanoseconds) {
    FileStamp stamp;
    stamp.modified = {seconds, nanoseconds};
    stamp.changed = stamp.modified;
    return stamp;
}

TEST(FileStamp, AWholeSecondTimeSettlesAfterTwoSecondsAFinerOneAtOnce) {
    const time_t now = Now().tv_sec;
    EXPECT_FALSE(IsSettled(ModifiedAt(now, 0))) << "a coarse clock may stamp the next write alike";
    EXPECT_FALSE(IsSettled(ModifiedAt(now, 500'000'000))) << "half seconds are whole milliseconds";
    EXPECT_TRUE(IsSettled(ModifiedAt(now - 5, 0)));
    EXPECT_TRUE(IsSettled(ModifiedAt(now - 1, 123'456'789)));
    EXPECT_FALSE(IsSettled(ModifiedAt(now + 60, 123'456'789))) << "a time ahead of the clock";
}

void Write(const std::string& path, const char* text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits (up to a minute) until the file's stamp counts as settled.
bool WaitSettled(const QString& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<FileStamp> stamp = kiv::platform::FileStampOf(path);
        if (stamp && IsSettled(*stamp)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(FileStampCache, AFileRewrittenAfterItSettledIsMadeAgain) {
    kivtest::TempDir dir;
    const std::string path = dir.file("settings.txt");
    const QString file = QString::fromStdString(path);
    kiv::platform::FileStampCache<QString> cache;

    Write(path, "one");
    EXPECT_EQ(cache.get(file, Read), QStringLiteral("one"));
    ASSERT_TRUE(WaitSettled(file));
    EXPECT_EQ(cache.get(file, Read), QStringLiteral("one"));
    EXPECT_EQ(cache.get(file, Read), QStringLiteral("one"));
    Write(path, "two");
    EXPECT_EQ(cache.get(file, Read), QStringLiteral("two"));
    ASSERT_TRUE(WaitSettled(file));
    EXPECT_EQ(cache.get(file, Read), QStringLiteral("two"));
    Write(path, "six");
    EXPECT_EQ(cache.get(file, Read), QStringLiteral("six"));

    QFile::remove(file);
    EXPECT_FALSE(cache.get(file, Read)) << "no file, nothing kept";
}

}  // namespace
