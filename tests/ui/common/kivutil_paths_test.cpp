// KivUtil's folders, cache clearing, skin list, skin index and skin image
// paths.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "SessionManager/bridge/text/ClearCache.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/Paths.h"

namespace {

using kiv::platform::paths::Folder;

QList<KivColorCfg> Skins(std::initializer_list<const char*> folders) {
    QList<KivColorCfg> skins;
    for (const char* folder : folders) skins.append(KivColorCfg{folder, QStringLiteral("skin"), {}, 0});
    return skins;
}

TEST(KivUtilPaths, TheHomeFolderLiesInTheUnpackFolder) {
    kivtest::TempHome home;
    const QString caches = QString::fromStdString(home.caches());
    EXPECT_EQ(KivUtil::GetUnZipPath(), caches + "/");
    EXPECT_EQ(KivUtil::GetHomePath(), caches + "/home/");
}

TEST(KivUtilPaths, JoinPathPutsExactlyOneSeparator) {
    struct Row {
        const char* base;
        const char* relative;
        const char* joined;
    };
    const Row rows[] = {
        {"/a/home/", "syscfg/qscfg.ini", "/a/home/syscfg/qscfg.ini"},
        {"/a/home", "syscfg/", "/a/home/syscfg/"},
        {"/a/home//", "/user/user_guest/", "/a/home/user/user_guest/"},
        {"/a/home", "", "/a/home/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.joined);
        EXPECT_EQ(KivUtil::JoinPath(row.base, row.relative), row.joined);
    }
}

TEST(KivUtilPaths, SkinAndWebFoldersFollowTheUseHomeFolderSwitch) {
    kivtest::TempHome home;
    kiv::platform::paths::setFolder(Folder::Resources, "/opt/kiv");
    const QString homePath = KivUtil::GetHomePath();
    EXPECT_EQ(KivUtil::GetSkinPath(), homePath + "skin");
    EXPECT_EQ(KivUtil::GetWebPath(), homePath + "webApp/app");
    KivUtil::SetUseDocumentPath(false);
    EXPECT_EQ(KivUtil::GetSkinPath(), "/opt/kiv/home/skin");
    EXPECT_EQ(KivUtil::GetWebPath(), "/opt/kiv/home/webApp/app");
    KivUtil::SetUseDocumentPath(true);
    kiv::platform::paths::setFolder(Folder::Resources, {});
}

TEST(KivUtilPaths, CreatePathMakesMissingFoldersOnly) {
    kivtest::TempHome home;
    const QString path = KivUtil::JoinPath(KivUtil::GetHomePath(), "user/user_guest/");
    EXPECT_TRUE(KivUtil::CreatePath(path));
    EXPECT_TRUE(QFileInfo(path).isDir());
    home.write("user/user_guest/zxg.blk", "600000\n");
    EXPECT_FALSE(KivUtil::CreatePath(path)) << "an existing folder";
    EXPECT_EQ(home.read("user/user_guest/zxg.blk"), "600000\n") << "left untouched";
    EXPECT_FALSE(KivUtil::CreatePath(QString()));
}

int g_nBridgeClears = 0;
int g_nWebClears = 0;

TEST(KivUtilPaths, DeleteCacheClearsTheScratchFolderTheWebStoresAndTheAnswerCache) {
    kivtest::TempHome home;
    g_nBridgeClears = g_nWebClears = 0;
    SetClearCacheHandler([] { ++g_nBridgeClears; });
    KivUtil::SetWebCacheClearer([] { ++g_nWebClears; });

    KivUtil::deleteCache();  // no scratch folder yet
    EXPECT_EQ(g_nWebClears, 1);
    EXPECT_EQ(g_nBridgeClears, 1);

    home.write("tmp/f10/page.html", "<html/>");
    home.write("config/ahblock.xml", "<profileOfsystem/>");
    KivUtil::deleteCache();
    EXPECT_FALSE(QFileInfo::exists(KivUtil::GetHomePath() + "tmp"));
    EXPECT_TRUE(QFileInfo::exists(KivUtil::GetHomePath() + "config/ahblock.xml")) << "only the scratch folder goes";
    EXPECT_EQ(g_nWebClears, 2);
    EXPECT_EQ(g_nBridgeClears, 2);

    KivUtil::SetWebCacheClearer({});
    SetClearCacheHandler(nullptr);
    KivUtil::deleteCache();
    EXPECT_EQ(g_nWebClears, 2);
}

TEST(KivUtilSkins, TheSkinListIsACopyAndOutOfRangeIndexesGiveNil) {
    QList<KivColorCfg> skins = Skins({"black", "white"});
    KivUtil::SetSkinCfg(skins);
    skins[0].folderName = "changed";
    ASSERT_TRUE(KivUtil::GetAllSkinCfg().has_value());
    EXPECT_EQ(KivUtil::GetAllSkinCfg()->size(), 2);
    EXPECT_EQ(KivUtil::GetSkinCfg(0)->folderName, "black");
    EXPECT_EQ(KivUtil::GetSkinCfg(1)->folderName, "white");
    EXPECT_EQ(KivUtil::GetSkinCfg(2), std::nullopt) << "an index equal to the count";
    EXPECT_EQ(KivUtil::GetSkinCfg(static_cast<std::uint64_t>(-1)), std::nullopt);
}

TEST(KivUtilSkins, TheSkinIndexKeepsThirtyTwoBitsAndItsSign) {
    struct Row {
        std::uint64_t nSet;
        std::uint64_t nRead;
    };
    const Row rows[] = {
        {0, 0},
        {1, 1},
        {static_cast<std::uint64_t>(-1), static_cast<std::uint64_t>(-1)},
        {0x100000002ULL, 2},
        {0x80000000ULL, 0xFFFFFFFF80000000ULL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nSet);
        KivUtil::SetSkinScheme(row.nSet);
        EXPECT_EQ(KivUtil::GetSkinScheme(), row.nRead);
    }
    KivUtil::SetSkinScheme(0);
}

TEST(KivUtilSkins, SkinImagesLieInTheCurrentSkinsFolder) {
    kivtest::TempHome home;
    KivUtil::SetSkinCfg(Skins({"black", "white"}));
    KivUtil::SetSkinScheme(0);
    const QString homePath = KivUtil::GetHomePath();
    EXPECT_EQ(KivUtil::GetKivSkinImgPath("KivCore", "vtria"), homePath + "skin/black/KivCore/vtria.png");
    KivUtil::SetSkinScheme(1);
    EXPECT_EQ(KivUtil::GetKivSkinImgPath("KivCore/small", "vtria"), homePath + "skin/white/KivCore/small/vtria.png");
    KivUtil::SetSkinScheme(2);
    EXPECT_EQ(KivUtil::GetKivSkinImgPath("KivCore", "vtria"), std::nullopt) << "no record at the index";
    KivUtil::SetSkinScheme(0);
}

TEST(KivUtilSkins, NamesThatWouldLeaveTheSkinFolderGiveNoPath) {
    kivtest::TempHome home;
    KivUtil::SetSkinCfg(Skins({"black", "..", "a/b"}));
    struct Row {
        std::uint64_t nSkin;
        const char* subFolder;
        const char* name;
    };
    const Row rows[] = {
        {0, "KivCore", "../../secret"}, {0, "KivCore", "a/b"},   {0, "..", "vtria"},
        {0, "KivCore/../..", "vtria"},  {0, "/etc", "passwd"},   {0, "KivCore", ""},
        {0, "KivCore", ".."},           {1, "KivCore", "vtria"}, {2, "KivCore", "vtria"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.subFolder) + " " + row.name);
        KivUtil::SetSkinScheme(row.nSkin);
        EXPECT_EQ(KivUtil::GetKivSkinImgPath(row.subFolder, row.name), std::nullopt);
    }
    EXPECT_EQ(KivUtil::GetSkinFolder(".."), std::nullopt);
    EXPECT_EQ(KivUtil::GetSkinFolder(""), std::nullopt);
    EXPECT_EQ(KivUtil::GetSkinFolder("black"), KivUtil::GetHomePath() + "skin/black/");
    KivUtil::SetSkinScheme(0);
}

}  // namespace
