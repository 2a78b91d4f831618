// The user's property lists mended at start-up: a damaged settings file,
// saved by the settings object itself, comes back with every setting that
// still reads and the rest at their defaults, the notice naming exactly
// those; a list that reads is never touched, and none is lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/UserFileRepair.h"
#include "file_damage.h"
#include "support/ui/TempHome.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/PropertyList.h"

namespace {

using custom_setting::File;
using custom_setting::Kind;

// A value of the row other than its default, as a user leaves it.
QVariant ChangedSetting(const CustomSetting::KeyRow& row) {
    switch (row.kind) {
        case Kind::Flag:
        case Kind::RealFlag: return row.defaultValue.toInt() == 0 ? 1 : 0;
        case Kind::Text: return QStringLiteral("00700");
        case Kind::Float: return row.defaultValue.toDouble() + 1.5;
        case Kind::Int32:
        case Kind::UInt64: return row.clamp == custom_setting::Clamp::AdjustMode ? 2 : row.defaultValue.toInt() + 7;
    }
    return {};
}

QString UserSettingsFile(const kivtest::TempHome& home) {
    return QString::fromStdString(home.caches() + "/customsetting.plist");
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The settings the user saved, damaged four ways, with the last good copy
// the save keeps and without it (a home saved before the copies): with
// the copy every setting comes back as saved; without it each comes back
// as saved or at its default, never another value, what the notice names
// as reset is exactly what came back at its default, and what was read
// whole before the damage is kept.
TEST(UserSettingsRepair, EachSettingThatReadsIsKeptAndTheNoticeNamesTheRest) {
    const struct {
        kivtest::FileDamage damage;
        const char* note;
        int atLeastKept;  // of the 39
        int atMostKept;
    } cases[] = {
        {kivtest::FileDamage::Truncated, "cut to half", 5, 38},
        {kivtest::FileDamage::Zeroed, "zeroed", 0, 0},
        {kivtest::FileDamage::RandomBytes, "random bytes", 0, 0},
        {kivtest::FileDamage::Reencoded, "re-encoded", 39, 39},
    };
    for (const bool copy : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.note) + (copy ? ", with its copy" : ", without a copy"));
            kivtest::TempHome home;
            QVariantMap had;
            {
                CustomSetting settings;
                for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable()) {
                    if (row.file != File::Home) row.set(settings, ChangedSetting(row));
                }
                settings.flush();
                had = settings.UserSettings();
            }
            ASSERT_EQ(had.size(), 39);
            const QByteArray saved = ReadBytes(UserSettingsFile(home));
            ASSERT_EQ(ReadBytes(UserSettingsFile(home) + ".bak"), saved) << "the save keeps its copy";
            if (!copy) ASSERT_TRUE(QFile::remove(UserSettingsFile(home) + ".bak"));
            const QByteArray damaged = QByteArray::fromStdString(kivtest::DamagedBytes(saved.toStdString(), c.damage));
            WriteBytes(UserSettingsFile(home), damaged);

            const QString caches = QString::fromStdString(home.caches());
            const auto repairs =
                kiv::app::MendUnreadablePropertyLists(kiv::app::UserPropertyLists(caches, caches + "/data"));
            const QString notice = kiv::platform::homeRepairNotice(repairs);

            const CustomSetting next;
            const QVariantMap back = next.UserSettings();
            QStringList kept;
            QStringList reset;
            for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable()) {
                if (row.file == File::Home) continue;
                const QString key = QString::fromUtf8(row.key);
                if (back.value(key) == had.value(key)) {
                    kept.append(key);
                } else {
                    EXPECT_EQ(row.get(next), row.defaultValue) << row.key << " is neither the user's nor the default";
                    reset.append(key);
                }
            }
            if (copy) {
                EXPECT_EQ(kept.size(), 39) << "reset: " << reset.join(u' ').toStdString();
                if (c.damage != kivtest::FileDamage::Reencoded) {
                    ASSERT_EQ(repairs.size(), 1u);
                    EXPECT_TRUE(notice.contains(QStringLiteral("已从上次保存的副本恢复"))) << notice.toStdString();
                    EXPECT_EQ(ReadBytes(repairs[0].keptAs), damaged) << "the damaged file is kept whole";
                }
                continue;
            }
            EXPECT_GE(kept.size(), c.atLeastKept);
            EXPECT_LE(kept.size(), c.atMostKept);
            if (c.damage == kivtest::FileDamage::Truncated) EXPECT_TRUE(kept.contains("HQReflushTime"));
            if (reset.isEmpty()) {
                EXPECT_TRUE(repairs.empty() || notice.contains(QStringLiteral("每一项设置都已读出并保留")))
                    << notice.toStdString();
                continue;
            }
            ASSERT_EQ(repairs.size(), 1u);
            EXPECT_EQ(repairs[0].name, "customsetting.plist");
            EXPECT_EQ(ReadBytes(repairs[0].keptAs), damaged) << "the damaged file is kept whole";
            if (kept.isEmpty()) {
                EXPECT_TRUE(notice.contains(QStringLiteral("全部 39 项设置已恢复为默认值"))) << notice.toStdString();
            } else {
                const QString named = notice.section(QStringLiteral("项已恢复为默认值："), 1).section(u'，', 0, 0);
                QStringList listed = named.split(QStringLiteral("、"));
                listed.sort();
                reset.sort();
                EXPECT_EQ(listed, reset) << notice.toStdString();
                EXPECT_TRUE(notice.contains(QStringLiteral("以下 %1 项").arg(reset.size()))) << notice.toStdString();
            }
        }
    }
}

// A user's property list that no longer reads is set aside (or mended)
// before a model reads it as empty and writes over it; one that reads stays.
TEST(UserPropertyLists, TheUnreadableAreSetAsideTheOthersStay) {
    QTemporaryDir dir;
    const auto files = kiv::app::UserPropertyLists(dir.path() + "/caches", dir.path() + "/data");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/caches"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/data"));
    ASSERT_TRUE(kiv::platform::writePropertyListFile(files[0].path, QVariantMap{{"HQReflushTime", 1}}));
    const QByteArray cut = "<?xml version=\"1.0\"?><plist><dict><key>acc";
    WriteBytes(files[1].path, cut);
    WriteBytes(files[4].path, cut);
    const auto repairs = kiv::app::MendUnreadablePropertyLists(files);
    ASSERT_EQ(repairs.size(), 2u);
    EXPECT_EQ(repairs[0].name, "zxg_local.plist");
    EXPECT_EQ(repairs[1].name, "tradehisacc.plist");
    for (const auto& repair : repairs) {
        EXPECT_EQ(repair.kind, kiv::platform::HomeFileRepair::SetAside);
        EXPECT_EQ(ReadBytes(repair.keptAs), cut) << "set aside whole";
        EXPECT_FALSE(repair.reason.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(files[1].path));
    EXPECT_TRUE(kiv::platform::readPropertyListFile(files[0].path)) << "a list that reads stays";
    EXPECT_TRUE(kiv::app::MendUnreadablePropertyLists(files).empty()) << "nothing more to set aside";
}

// The copy follows the file whoever wrote it last: a settings file written
// over without its copy (by a version of the program from before the
// copies), then damaged, comes back as that writer left it, never as the
// older copy; an account history without a copy gets one, as private as
// itself, at the first start.
TEST(UserPropertyLists, TheCopyFollowsTheFileWhoeverWroteIt) {
    kivtest::TempHome home;
    const QString path = UserSettingsFile(home);
    {
        CustomSetting settings;
        settings.setNHQReflushTime(9);
        settings.flush();
    }
    auto read = kiv::platform::readPropertyListFile(path);
    ASSERT_TRUE(read);
    QVariantMap rewritten = read.value().toMap();
    rewritten.insert(QStringLiteral("HQReflushTime"), 12);
    ASSERT_TRUE(kiv::platform::writePropertyListFile(path, rewritten));
    const QString caches = QString::fromStdString(home.caches());
    const QString data = caches + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(data));
    const QString history = data + QStringLiteral("/tradehisacc.plist");
    const auto bytes = kiv::platform::serializePropertyList(QVariantMap{{"broker-1", QVariantList{"3100001"}}});
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(kiv::platform::writeFileAtomically(history, bytes.value(), 0600));

    const auto files = kiv::app::UserPropertyLists(caches, data);
    EXPECT_TRUE(kiv::app::MendUnreadablePropertyLists(files).empty()) << "sound files are no repair";
    EXPECT_EQ(ReadBytes(history + ".bak"), bytes.value());
    EXPECT_EQ(QFile::permissions(history + ".bak"),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    WriteBytes(path, ReadBytes(path).left(ReadBytes(path).size() / 2));
    ASSERT_EQ(kiv::app::MendUnreadablePropertyLists(files).size(), 1u);
    EXPECT_EQ(CustomSetting().nHQReflushTime(), 12u) << "the later writer's setting";
}

}  // namespace
