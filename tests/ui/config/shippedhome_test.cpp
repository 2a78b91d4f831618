// The configuration files shipped in the home folder load into their models
// and name only what the program has.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "support/ui/TempHome.h"
#include "ui/config/ControllerCustomSetting.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/Paths.h"

namespace {

// The path starts at the source tree, so the test reads the files as they are shipped and not an
// installed copy.
std::string Shipped(const char* relative) {
    QFile file(QStringLiteral(KIV_SOURCE_DIR "/home/") + QString::fromLatin1(relative));
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string. After a failed open the function goes on and returns an empty text, with
    // the failure already recorded.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    return file.readAll().toStdString();
}

// Each test gets its own temporary home with copies of the shipped files, so whatever a model
// might write does not reach the source tree.
class FrameConfigShippedHome : public ::testing::Test {
protected:
    // This runs before the test body, which matters because the models below are built without a
    // path and must find the files in place. A test that needs another shipped file has to add it
    // to this list.
    void SetUp() override {
        for (const char* file : {"syscfg/UIConfig.xml", "user/customsetting.plist", "config/zstoolbar.xml",
                                 "controllercustomsetting.plist"}) {
            home.write(file, Shipped(file));
        }
    }
    kivtest::TempHome home;
};

// Visits an item before its children, at any depth. An item without children may have a null list,
// so the pointer is tested before it is followed.
void Walk(const KivItemInfoList& items, const std::function<void(const KivItemInfo&)>& visit) {
    for (const KivItemInfoPtr& item : items) {
        visit(*item);
        if (item->childItems()) Walk(*item->childItems(), visit);
    }
}

TEST_F(FrameConfigShippedHome, TheLayoutHasTheShellsTabsAndSkins) {
    const FrameConfigInfo model;
    QStringList tabs;
    // The identifiers are gathered in layout order, so the comparison below fails for a moved tab
    // as well as for a missing or added one.
    for (const KivItemInfoPtr& item : model.frameItems()) tabs.append(item->itemID());
    EXPECT_EQ(tabs, QStringList({"HQCOMBO", "TAB", "GGCOMBO", "ZXCOMBO", "PTJYCOMBO", "XYJYCOMBO"}));
    EXPECT_EQ(model.firstTabItemID(), "HQCOMBO");
    EXPECT_EQ(model.GetFrameItem("TAB")->title(), "自选");
    EXPECT_EQ(model.GetFrameItem("TAB")->subtitle(), "ZXG");
    // This has to be an ASSERT, since the next two lines index the array and would go past its end
    // if a skin were missing.
    ASSERT_EQ(model.skinCfgArray().size(), 2);
    EXPECT_EQ(model.skinCfgArray()[0].folderName, "black");
    EXPECT_EQ(model.skinCfgArray()[1].folderName, "white");
    EXPECT_EQ(model.ninitskin(), 0u);
    EXPECT_TRUE(model.bSettingInGrzxCenter());
    EXPECT_NE(model.hometitle(), nullptr);
    EXPECT_FALSE(model.openItems().isEmpty());
    EXPECT_FALSE(model.stockTools().isEmpty());

    // Every tab's image exists in every skin.
    for (const KivItemInfoPtr& tab : model.frameItems()) {
        // With the two skins asserted above, each tab is looked for in skin/black/tab and in
        // skin/white/tab. The path leads to the source tree, because SetUp copies no images into
        // the temporary home.
        for (const KivColorCfg& skin : model.skinCfgArray()) {
            const QString image =
                QStringLiteral(KIV_SOURCE_DIR "/home/skin/%1/tab/%2.png").arg(skin.folderName, tab->image());
            EXPECT_TRUE(QFileInfo::exists(image)) << image.toStdString();
        }
    }
}

TEST_F(FrameConfigShippedHome, EveryItemIsOneTheViewFactoryBuilds) {
    // These names are written out here and not taken from the factory, so a new type in the
    // shipped layout must be added by hand before this test passes.
    const QStringList types = {"JyURL",      "LocalURL",        "NetURL", "HQGG", "HQMG", "ZXG",
                               "FXT",        "FXTZH",           "ZST",    "FSFX", "TICK", "MMP",
                               "GGBASEINFO", "GGRELATIONBLOCK", "Observe"};
    // A container item may have a type that is not in the list above; one of these templates is
    // then enough for it to pass.
    const QStringList templates = {"ViewLayout", "Tab", "VScroll"};
    // The composite and trading screens that answer a "Custom" template:
    // the quote composites, the F10 page among the information page's
    // tabs, the trading pages and the trading view names their tabs and
    // query tab sets use.
    const QStringList composites = {"PTJYCOMBO",
                                    "XYJYCOMBO",
                                    "ComboJY_Buy",
                                    "ComboJY_Sell",
                                    "ComboJY_XyBuy",
                                    "ComboJY_XySell",
                                    "ComboJY_XyBuy2",
                                    "ComboJY_XySell2",
                                    "ComboJY_Cancel",
                                    "ComboJY_DRWT",
                                    "ComboJY_Query",
                                    "ComboJY_Bank",
                                    "ComboJY_PassWord",
                                    "HQCOMBO",
                                    "ZXGCOMBO",
                                    "DGTLCOMBO",
                                    "GGCOMBO",
                                    "ZXCOMBO",
                                    "F10"};
    // Items no container builds: the unit the composites look up by
    // identifier and hand to their panels, and the zones of the
    // observation page.
    const QStringList units = {"ZXGUNIT", "OB_ZSFB", "OB_ZFPM", "OB_DFPM", "OB_CJEPM"};
    const FrameConfigInfo model;
    // The order of the checks matters. The listed units pass by identifier whatever their type;
    // then a Custom template must have a known identifier, and a known type does not excuse it;
    // the remaining items need a known type or a known template.
    const auto check = [&](const KivItemInfo& item) {
        SCOPED_TRACE(item.itemID().toStdString());
        // The return leaves the lambda and not the walk, so the children of a listed unit are
        // still checked.
        if (units.contains(item.itemID())) return;
        if (item.templateName() == "Custom") {
            EXPECT_TRUE(composites.contains(item.itemID()));
            return;
        }
        EXPECT_TRUE(types.contains(item.type()) || templates.contains(item.templateName()));
    };
    // The tabs and the separately opened items are two trees, and an item may stand in just one of
    // them, so both are walked with the same check.
    Walk(model.frameItems(), check);
    Walk(model.openItems(), check);
}

TEST_F(FrameConfigShippedHome, TheProductSwitchesLoad) {
    const CustomSetting settings;
    EXPECT_EQ(settings.m_qsjc(), "KIV");
    EXPECT_EQ(settings.btirbflag(), 0);
    EXPECT_EQ(settings.m_bzs3fxt_ydyflag(), 1);
    EXPECT_EQ(settings.npinchrate(), 6);
    // An absent toolbar group becomes an empty list and fails the expectation, where reading the
    // empty optional directly would throw.
    EXPECT_FALSE(settings.GetToolBarInfoDict("ZS").value_or(QVariantList()).isEmpty());
}

TEST_F(FrameConfigShippedHome, TheControllerSettingsLoad) {
    // The folder must be set before the settings object is built, so that it looks in the
    // temporary home. The setting outlives this test's objects, which is why the last line puts it
    // back.
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Data,
                                    QString::fromStdString(home.caches() + "/data"));
    const ControllerCustomSetting settings(0);
    // Both checks are EXPECT, so a failure does not leave the test before the data folder is
    // reset.
    EXPECT_FALSE(settings.bEnableShake());
    EXPECT_EQ(settings.clusterID(), "200");
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Data, {});
}

}  // namespace
