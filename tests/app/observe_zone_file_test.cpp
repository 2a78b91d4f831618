// The zone file of the observation page as read for each page made: a
// changed, a freshly written or a removed file is what the next read sees,
// however often it was read before.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/ObservePageModel.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Writes one zone, its column set named kind, dated age back (none: now).
void WriteZone(const std::string& path, const std::string& kind, std::optional<std::chrono::minutes> age) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProfileOfSystem><Zone ID=\"ZFPM\" ColType=\"" << kind
        << "\" shownum=\"6\"/></ProfileOfSystem>\n";
    if (age) fs::last_write_time(path, fs::file_time_type::clock::now() - *age);
}

QString KindOf(const std::optional<ObserveZoneFile>& zones) {
    const std::optional<KivStockSectionCell> cell = zones ? zones->find(QStringLiteral("ZFPM")) : std::nullopt;
    return cell ? cell->name : QStringLiteral("<none>");
}

TEST(ObserveZoneFile, TheNextReadSeesTheFileAsItIsNow) {
    kivtest::TempDir dir;
    const std::string path = dir.file("hqzoneinfo2.xml");
    const QString file = QString::fromStdString(path);

    WriteZone(path, "KIND_A", std::chrono::minutes(90));
    EXPECT_EQ(KindOf(ObserveZoneFile::Read(file)), QStringLiteral("KIND_A"));
    EXPECT_EQ(KindOf(ObserveZoneFile::Read(file)), QStringLiteral("KIND_A"));
    // The same size, another time.
    WriteZone(path, "KIND_B", std::chrono::minutes(80));
    EXPECT_EQ(KindOf(ObserveZoneFile::Read(file)), QStringLiteral("KIND_B"));
    // Written now, and again within the same second.
    WriteZone(path, "KIND_C", std::nullopt);
    EXPECT_EQ(KindOf(ObserveZoneFile::Read(file)), QStringLiteral("KIND_C"));
    WriteZone(path, "KIND_D", std::nullopt);
    EXPECT_EQ(KindOf(ObserveZoneFile::Read(file)), QStringLiteral("KIND_D"));

    fs::remove(path);
    EXPECT_FALSE(ObserveZoneFile::Read(file));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "<ProfileOfSystem>";
    EXPECT_FALSE(ObserveZoneFile::Read(file)) << "no document";
}

}  // namespace
