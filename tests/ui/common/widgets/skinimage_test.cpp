// Skin images and the conversions of the models' colours and fonts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <QImage>
#include <QPixmap>

#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/SkinImage.h"

namespace {

// Runs first in its program: no skin list has been set yet.
TEST(KivUtilSkinImage, BeforeTheSkinListIsSetThereIsNoImage) {
    kivtest::TempHome home;
    // The skin list is shared by the whole program and the other tests fill it, so this guards the
    // order the test depends on.
    ASSERT_FALSE(KivUtil::GetAllSkinCfg().has_value());
    EXPECT_TRUE(GetKivSkinImg2("KivCore", "vtria").isNull());
}

TEST(KivUtilSkinImage, TheCurrentSkinsImageIsReadFromItsFile) {
    kivtest::TempHome home;
    // The two images differ in size as well as colour, so the size alone tells which skin was
    // read.
    QImage red(4, 3, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(2, 2, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    // The home path is joined without a separator, so it has to end with one.
    std::filesystem::create_directories(home.home() + "skin/black/KivCore");
    std::filesystem::create_directories(home.home() + "skin/white/KivCore");
    ASSERT_TRUE(red.save(QString::fromStdString(home.home() + "skin/black/KivCore/vtria.png")));
    ASSERT_TRUE(blue.save(QString::fromStdString(home.home() + "skin/white/KivCore/vtria.png")));
    // The scheme is an index into this list: 0 is black and 1 is white. Each record's first value
    // is also the name of the skin's directory.
    KivUtil::SetSkinCfg({KivColorCfg{"black", "dark", {}, 0}, KivColorCfg{"white", "light", {}, 0}});

    KivUtil::SetSkinScheme(0);
    const QImage image = GetKivSkinImg2("KivCore", "vtria");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    KivUtil::SetSkinScheme(1);
    EXPECT_EQ(GetKivSkinImg2("KivCore", "vtria").size(), QSize(2, 2));
    EXPECT_TRUE(GetKivSkinImg2("KivCore", "absent").isNull());
    // From the white skin this path would lead to the black skin's existing file, so a null image
    // means the name was refused, not that the file was missing.
    EXPECT_TRUE(GetKivSkinImg2("KivCore", "../../black/KivCore/vtria").isNull());
    // The list has two records, so index 5 has none.
    KivUtil::SetSkinScheme(5);
    EXPECT_TRUE(GetKivSkinImg2("KivCore", "vtria").isNull()) << "no skin record at the index";
    // The scheme outlives the test, so it is put back to a valid index.
    KivUtil::SetSkinScheme(0);
}

TEST(KivUtilSkinImage, AChangedFileIsReadAfresh) {
    kivtest::TempHome home;
    std::filesystem::create_directories(home.home() + "skin/black/KivCore");
    KivUtil::SetSkinCfg({KivColorCfg{"black", "dark", {}, 0}});
    KivUtil::SetSkinScheme(0);
    const std::string path = home.home() + "skin/black/KivCore/flag.png";
    // An image of one colour, its file last written an hour ago unless
    // written just now.
    const auto save = [](Qt::GlobalColor colour, const std::string& to, bool old) {
        QImage image(3, 3, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(to)));
        // An old write time sets the file apart from one written just now, whose time a second
        // write could share.
        if (old)
            std::filesystem::last_write_time(to, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    // Asks for the image anew on each call. One pixel is enough because the images have a single
    // colour.
    const auto colour = [] { return GetKivSkinImg2("KivCore", "flag").pixelColor(0, 0); };

    save(Qt::red, path, true);
    const QImage first = GetKivSkinImg2("KivCore", "flag");
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
    // QImage copies share their pixels, so equal addresses mean the same decoded image. The first
    // copy stays alive, which keeps its address from being used again.
    EXPECT_EQ(GetKivSkinImg2("KivCore", "flag").constBits(), first.constBits())
        << "an unchanged file is not decoded again";

    // Written in place, same size, just now: and again within the same
    // tick of the file times.
    save(Qt::green, path, false);
    EXPECT_EQ(colour(), QColor(Qt::green));
    save(Qt::blue, path, false);
    EXPECT_EQ(colour(), QColor(Qt::blue));

    // Its times set back, or another file renamed over it with the same times.
    save(Qt::green, path, true);
    EXPECT_EQ(colour(), QColor(Qt::green));
    const std::string other = home.home() + "skin/black/KivCore/flag-new.png";
    save(Qt::red, other, true);
    // With the write time copied and the name taken over, neither the path nor the time tells the
    // new file from the old one.
    std::filesystem::last_write_time(other, std::filesystem::last_write_time(path));
    std::filesystem::rename(other, path);
    EXPECT_EQ(colour(), QColor(Qt::red));

    // The image read earlier must not outlive its file.
    std::filesystem::remove(path);
    EXPECT_TRUE(GetKivSkinImg2("KivCore", "flag").isNull()) << "a removed file has no image";
    save(Qt::blue, path, true);
    EXPECT_EQ(colour(), QColor(Qt::blue)) << "and one put back is read";
}

TEST(KivUtilSkinImage, ThePixmapIsTheImageConvertedOnceUntilTheImageChanges) {
    kivtest::TempHome home;
    std::filesystem::create_directories(home.home() + "skin/black/KivCore");
    std::filesystem::create_directories(home.home() + "skin/white/KivCore");
    KivUtil::SetSkinCfg({KivColorCfg{"black", "dark", {}, 0}, KivColorCfg{"white", "light", {}, 0}});
    KivUtil::SetSkinScheme(0);
    // Every file here is dated an hour back, so the check for a repeated conversion deals with a
    // settled file.
    const auto save = [](QColor colour, const std::string& to) {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(to)));
        std::filesystem::last_write_time(to, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const std::string black = home.home() + "skin/black/KivCore/mark.png";
    // Half transparent: the pixmap's own format differs from the file's.
    save(QColor(255, 0, 0, 128), black);
    // The same image name in both skins, so a pixmap kept by name alone would show the wrong skin
    // after a switch.
    save(Qt::blue, home.home() + "skin/white/KivCore/mark.png");

    const QPixmap first = GetKivSkinPixmap("KivCore", "mark");
    ASSERT_FALSE(first.isNull());
    // The expected image takes the same way through a pixmap, so both sides have undergone the
    // same change of format.
    EXPECT_EQ(first.toImage(), QPixmap::fromImage(GetKivSkinImg2("KivCore", "mark")).toImage());
    // Copies of one pixmap share a cache key, while a new conversion would get another.
    EXPECT_EQ(GetKivSkinPixmap("KivCore", "mark").cacheKey(), first.cacheKey()) << "not converted again";

    KivUtil::SetSkinScheme(1);
    EXPECT_EQ(GetKivSkinPixmap("KivCore", "mark").toImage().pixelColor(0, 0), QColor(Qt::blue)) << "the new skin's";
    // Going back must bring the first skin's pixmap again, with its transparency.
    KivUtil::SetSkinScheme(0);
    EXPECT_EQ(GetKivSkinPixmap("KivCore", "mark").toImage().pixelColor(0, 0), QColor(255, 0, 0, 128));

    // Removed and written again under the same name, so the kept pixmap has to give way to the new
    // file.
    std::filesystem::remove(black);
    save(Qt::green, black);
    EXPECT_EQ(GetKivSkinPixmap("KivCore", "mark").toImage().pixelColor(0, 0), QColor(Qt::green))
        << "the changed file's";
    EXPECT_TRUE(GetKivSkinPixmap("KivCore", "absent").isNull());
    std::filesystem::remove(black);
    EXPECT_TRUE(GetKivSkinPixmap("KivCore", "mark").isNull()) << "a removed file has none";
}

TEST(KivUtilSkinImage, ColoursAndFontsForTheViews) {
    EXPECT_EQ(toQColor(KivRgba::fromRgb255(255, 128, 0)), QColor::fromRgbF(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(toQColor(KivRgba::fromRgb255(255, 128, 0)).red(), 255);
    // The value 128 survives the way through fractions: 128 / 255 is turned back into 128.
    EXPECT_EQ(toQColor(KivRgba::fromRgb255(255, 128, 0)).green(), 128);
    // Parts outside 0 to 1 are clamped: -1/255 becomes 0 and 2.0 becomes 1, while 0.5 and 0.25
    // pass unchanged.
    EXPECT_EQ(toQColor(KivRgba{-1 / 255.0, 2.0, 0.5, 0.25}), QColor::fromRgbF(0.0f, 1.0f, 0.5f, 0.25f));
    const QFont bold = toQFont(KivFontSpec{14, true});
    // The size is taken as pixels, not points.
    EXPECT_EQ(bold.pixelSize(), 14);
    EXPECT_TRUE(bold.bold());
    EXPECT_FALSE(toQFont(KivFontSpec{12, false}).bold());
}

}  // namespace
