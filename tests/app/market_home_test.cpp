// Pointing an unpacked home at a local market on another port.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "marketrig/MarketHome.h"

namespace {

// A file that can't be opened reads as empty bytes, which the failure test uses to show that no
// file was created.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    // Opening a file for writing does not create missing directories, and the temporary home
    // starts without syscfg.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
    // failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(AppDelegateMarketHome, EveryHostOnTheShippedPortMovesAndOthersStay) {
    QTemporaryDir home;
    const QString path = home.filePath("syscfg/taapi.xml");
    Write(path,
          "<TAAPI><TAEngine><ClusterGroup>"
          "<Cluster ID=\"100\"><Host ID=\"1\" Port=\"17709\"/><Host ID=\"2\" Port=\"17709\"/></Cluster>"
          "<Cluster ID=\"200\"><Host ID=\"1\" Port=\"17710\"/></Cluster>"
          "</ClusterGroup></TAEngine></TAAPI>");
    // The home path is passed with a trailing slash, and an empty string means success.
    EXPECT_EQ(marketrig::PointHomeAtQuotePort(home.path() + "/", 40123), QString());
    const QByteArray xml = ReadAll(path);
    // Both hosts of cluster 100 move from 17709 to 40123, so changing only the first match would
    // fail here.
    EXPECT_EQ(xml.count("Port=\"40123\""), 2);
    EXPECT_FALSE(xml.contains("Port=\"17709\""));
    EXPECT_TRUE(xml.contains("Port=\"17710\"")) << "the trading port is not the quote port";
}

// On failure the error text names the file, and the home is left as it was found.
TEST(AppDelegateMarketHome, AHomeItCannotPointSaysWhyAndKeepsTheFile) {
    struct Case {
        const char* name;
        const char* xml;  // null: no file at all
    };
    const Case cases[] = {
        {"no engine configuration", nullptr},
        {"no host on the shipped port", "<TAAPI><Cluster ID=\"100\"><Host Port=\"9000\"/></Cluster></TAAPI>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString path = home.filePath("syscfg/taapi.xml");
        if (c.xml) Write(path, c.xml);
        const QString error = marketrig::PointHomeAtQuotePort(home.path() + "/", 40123);
        EXPECT_TRUE(error.contains("taapi.xml")) << error.toStdString();
        // With no file to start from, the expected content is empty, so the call must not leave a
        // file with content behind.
        EXPECT_EQ(ReadAll(path), QByteArray(c.xml ? c.xml : ""));
    }
}

}  // namespace
