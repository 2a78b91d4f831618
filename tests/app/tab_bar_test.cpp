// The tab bar: one 70 x 70 button per page from the top, tags 1000 + i,
// pressing and pressing again, the skin images of the selected and other
// buttons.
#include <gtest/gtest.h>

#include <QImage>

#include "ShellFixture.h"
#include "app/KivAppDelegate.h"
#include "ui/common/KivUtil.h"

namespace {

using shelltest::RecordingTabDelegate;
using shelltest::ShellPages;

TEST(TabBar, StacksOneButtonPerPageAndSelectsTheFirst) {
    ShellPages pages;
    KivMacTabBar bar(&pages.host());
    ASSERT_EQ(bar.items().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bar.items()[i]->geometry(), QRect(0, static_cast<int>(70 * i), 70, 70)) << i;
        EXPECT_EQ(bar.items()[i]->tag, 1000 + static_cast<int>(i));
        EXPECT_EQ(bar.items()[i]->selected, i == 0);
    }
    // An item with an image shows the image; one without shows its title.
    EXPECT_FALSE(bar.items()[0]->titleLabel()->isVisibleTo(bar.items()[0]));
    EXPECT_TRUE(bar.items()[3]->titleLabel()->isVisibleTo(bar.items()[3]));
    EXPECT_EQ(bar.items()[3]->titleLabel()->text(), "资讯");
    // Every button names its page when pointed at, image or not.
    for (const KivMacTabBarItem* item : bar.items()) {
        EXPECT_FALSE(item->toolTip().isEmpty()) << item->tag;
        EXPECT_EQ(item->toolTip(), item->itemTitle);
    }
}

TEST(TabBar, PressingSelectsAndPressingAgainOnlyTells) {
    ShellPages pages;
    KivMacTabBar bar(&pages.host());
    RecordingTabDelegate delegate;
    bar.setDelegate(&delegate);
    bar.items()[2]->click();
    EXPECT_EQ(bar.selecteIndex(), 2u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(bar.items()[i]->selected, i == 2) << i;
    EXPECT_EQ(bar.items()[2]->background(), bar.items()[2]->bkgroundColorSel);
    bar.items()[2]->click();
    EXPECT_EQ(bar.selecteIndex(), 2u);
    const std::vector<std::pair<std::string, std::uint64_t>> expected{{"changed", 2}, {"again", 2}};
    EXPECT_EQ(delegate.calls, expected);
}

TEST(TabBar, AnEmptyLayoutGivesAnEmptyBar) {
    ShellPages pages(kivtest::layoutWith(""));
    KivMacTabBar bar(&pages.host());
    EXPECT_TRUE(bar.items().empty());
}

QImage Filled(QColor colour) {
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(TabBar, ButtonsShowTheSkinImageOfTheirState) {
    ShellPages pages;
    const QString folder = QString::fromStdString(pages.home().home()) + "skin/black/KivController_Resource/";
    pages.home().write("skin/black/KivController_Resource/.keep", "");
    ASSERT_TRUE(Filled(Qt::red).save(folder + "tab_hq.png"));
    ASSERT_TRUE(Filled(Qt::green).save(folder + "tab_hq_p.png"));
    // The 2x picture wins over the plain one.
    ASSERT_TRUE(Filled(Qt::blue).save(folder + "tab_gg.png"));
    ASSERT_TRUE(Filled(Qt::yellow).save(folder + "tab_gg@2x.png"));
    KivColorCfg black;
    black.folderName = "black";
    KivUtil::SetSkinCfg({black});
    KivUtil::SetSkinScheme(0);

    KivAppDelegate delegate;
    delegate.setFci(pages.host().fci());
    KivMacTabBar bar(&delegate);
    EXPECT_EQ(bar.items()[0]->shownImage().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(bar.items()[2]->shownImage().pixelColor(5, 5), QColor(Qt::yellow));
    bar.setSelecteIndex(2);
    EXPECT_EQ(bar.items()[0]->shownImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(bar.items()[1]->shownImage().isNull()) << "a missing image leaves the button empty";
    // Names never lead out of the skin's folder.
    for (const auto& [folder, name] : std::vector<std::pair<QString, QString>>{
             {"..", "KivController_Resource/tab_hq"}, {"KivController_Resource", "../tab_hq"}, {"", "tab_hq"}})
        EXPECT_FALSE(delegate.GetKivSkinImg2(folder, name).isValid()) << folder.toStdString() << name.toStdString();
}

}  // namespace
