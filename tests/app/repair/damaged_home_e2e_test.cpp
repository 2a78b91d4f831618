// End to end: the program started over a home folder one of whose files a
// crash or a disk fault damaged (cut to half, overwritten with bytes that
// are no text, or emptied) still reaches its main window with every page
// built. A shipped file that no longer loads is back as shipped, its
// damaged copy beside it, and the message centre names it beside the login
// window, before the user logs in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextEdit>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivMacTabBar.h"
#include "app/MainFrameWindow.h"
#include "app/MessageCenter.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "support/bundle_version.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/common/QuoteLinkState.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/HomeArchive.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

namespace paths = kiv::platform::paths;

constexpr int kDamagedHomeWaitMs = 60000;

enum class Damage { Cut, Garbage, Empty };

struct DamageCase {
    const char* file;
    Damage damage;
};

std::string NameOf(const ::testing::TestParamInfo<DamageCase>& info) {
    std::string name = info.param.file;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    const char* damage[] = {"cut", "garbage", "empty"};
    return name + "_" + damage[static_cast<int>(info.param.damage)];
}

QByteArray Damaged(const QByteArray& shipped, Damage damage) {
    switch (damage) {
        case Damage::Cut: return shipped.left(shipped.size() / 2);
        case Damage::Garbage: {
            QByteArray bytes(shipped.size(), '\0');
            for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 151 + 7) & 0xFF);
            return bytes;
        }
        case Damage::Empty: return {};
    }
    return {};
}

// Each case is a start of its own: the quote session, the trading core and
// the alert presenter it leaves are gone before the next begins, whether
// or not the case got through.
class DamagedHome : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override { kiv::platform::AlertPresenter::install(&alerts); }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        KivJyCoreV2::ResetSharedInstanceForTesting();
        QuoteLinkState::shared().reset();
        kiv::platform::AlertPresenter::install(nullptr);
    }

    kiv::platform::RecordingAlertPresenter alerts;
};

TEST_P(DamagedHome, TheProgramReachesItsMainWindowWithEveryPage) {
    // The home is unpacked under the version the program then starts with:
    // the start finds its own version recorded and only mends.
    const QString version = kivtest::FreshBundleVersion();
    const QString caches = paths::cachesFolder();
    QDir(caches).removeRecursively();
    ASSERT_EQ(kiv::platform::unpackHomeArchive(kiv::platform::homeArchivePath(), caches, version).kind,
              kiv::platform::HomeUnpackResult::Unpacked);
    const QString path = paths::homeFolder() + QString::fromLatin1(GetParam().file);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray shipped = file.readAll();
    file.close();
    const QByteArray damaged = Damaged(shipped, GetParam().damage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(damaged), damaged.size());
    file.close();

    bridgetest::MarketRig rig;
    {
        marketrig::MarketDelegate delegate(rig->QuotePort());
        delegate.setBundleVersion(version);
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return delegate.GetTradeLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
            kDamagedHomeWaitMs))
            << "the login window did not show";
        if (!delegate.homeRepairNotice().isEmpty()) {
            // The notice is read before the user logs in: the message
            // centre opens with the login window.
            MessageCenter* centre = delegate.m_pMsgCenter();
            ASSERT_NE(centre, nullptr);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return centre->m_window() != nullptr && centre->m_window()->myWindow()->isVisible(); }, 5000))
                << "the message centre did not open with the login window";
            EXPECT_TRUE(centre->m_texttip()->toPlainText().contains(QString::fromLatin1(GetParam().file)))
                << centre->m_texttip()->toPlainText().toStdString();
        }
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kDamagedHomeWaitMs)) << "the main window did not show";

        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1400, 900);
        const qsizetype pages = FrameConfigInfo::sharedInstance().frameItems().size();
        EXPECT_GE(pages, 4) << "the layout's pages";
        for (qsizetype i = 0; i < pages; ++i) {
            main->OnTabChanged(main->tabBar(), static_cast<std::uint64_t>(i));
            KivMacBaseViewController* page = main->screenAt(static_cast<std::size_t>(i));
            ASSERT_NE(page, nullptr) << "page " << i;
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->isViewLoaded() && !page->view()->size().isEmpty(); },
                                        kDamagedHomeWaitMs))
                << "page " << i << " has no size";
        }

        const QString aside = path + QStringLiteral(".damaged");
        const bool versionFile = QString::fromLatin1(GetParam().file) == QLatin1String("syscfg/version.plist");
        if (versionFile) {
            EXPECT_EQ(kiv::platform::recordedHomeVersion(caches), version) << "recorded anew";
        }
        // The rig points the engine configuration at its market once the
        // home is mended: that file is the shipped one with other ports.
        const bool repointed = QString::fromLatin1(GetParam().file) == QLatin1String("syscfg/taapi.xml");
        if (QFile::exists(aside) && !versionFile) {
            QFile restored(path);
            ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
            if (!repointed) {
                EXPECT_EQ(restored.readAll(), shipped) << "the archive's copy is back";
            }
            QFile kept(aside);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), damaged) << "the damaged copy is kept";
            EXPECT_TRUE(delegate.homeRepairNotice().contains(QString::fromLatin1(GetParam().file)))
                << delegate.homeRepairNotice().toStdString();
        }
        if (GetParam().damage == Damage::Empty) {
            EXPECT_TRUE(QFile::exists(aside)) << "an emptied file no longer loads";
        }
        main->window()->close();
    }
}

// The files the start-up reads: the screen layout, sizes and colours, the
// engine and host configuration, the market tables, the trading sites,
// the settings and the user's seeds.
const char* const kFiles[] = {
    "syscfg/UIConfig.xml",
    "syscfg/size_set.xml",
    "syscfg/taapi.xml",
    "syscfg/timecfg.ini",
    "syscfg/qscfg.ini",
    "syscfg/version.plist",
    "syscfg/webbridge.json",
    "syscfg/ixdict.xml",
    "syscfg/posinfo_6p.dict",
    "syscfg.json",
    "controllercustomsetting.plist",
    "config/breedhq.xml",
    "config/breedconst.xml",
    "config/hqzoneinfo.xml",
    "config/mgrule.xml",
    "config/colorset.xml",
    "config/zbtype.dict",
    "jycfg/eTrade.xml",
    "jycfg/KivJyCoreV2.plist",
    "jycfg/scinfo2.ini",
    "skin/black/color_set.xml",
    "skin/white/color_set.xml",
    "user/customsetting.plist",
    "user/zxg.plist",
    "user/user_guest/zxg.blk",
    "misc/FT2JT.dat",
};

std::vector<DamageCase> Cases() {
    std::vector<DamageCase> cases;
    for (const char* file : kFiles) {
        for (Damage damage : {Damage::Cut, Damage::Garbage, Damage::Empty}) cases.push_back({file, damage});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStartUpFile, DamagedHome, ::testing::ValuesIn(Cases()), NameOf);

}  // namespace
