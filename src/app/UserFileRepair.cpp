/*
 * Checks the user's watch-list files and property lists and puts back what can still be read. A
 * watch-list file is split into units and judged against its ".bak" copy; a property list is
 * judged by whether it parses. In both, a good copy is preferred to salvaged pieces, and a good
 * file renews its copy. A damaged file is renamed aside before anything takes its place, and
 * renamed back if the new content cannot be written. Each completed repair gives one entry with a
 * technical reason and a Chinese text for the user.
 */
#include "app/UserFileRepair.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ui/config/CustomSetting.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/HomeFileCheck.h"
#include "ui/platform/PropertyList.h"

namespace kiv::app {
namespace {

using kiv::platform::HomeFileRepair;

constexpr char kCopySuffix[] = ".bak";
constexpr char kGroupList[] = "blocknew.cfg";
// A record is 120 bytes: the name field at 0 to 49, the key field at 50 to 99, the cloud id at 100
// to 107 and the reserved bytes at 108 to 119.
constexpr qsizetype kGroupRecord = 120;
constexpr qsizetype kGroupField = 50;

// Finds a free name, so an earlier damaged copy is never replaced: if "a.blk.damaged" is taken,
// "a.blk.damaged2" is tried next. exists() follows links and is false for a dangling one, hence
// the separate link test.
QString AsideName(const QString& path) {
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged%1").arg(n);
    return aside;
}

// A watch-list file read unit by unit: the lines of a group file, the
// records of the group list. sound: the whole file is in its form.
struct ListUnits {
    QList<QByteArray> units;
    bool sound = true;
};

// Collects the lines that read even when the file as a whole is not sound. With X, Y and Z valid
// lines, "X\r\nY\r\nZ" gives units X and Y and sound false, as Z has no line end and may be cut
// short. An empty file is sound and has no units.
ListUnits GroupFileUnits(const QByteArray& bytes) {
    ListUnits read;
    read.sound = bytes.isEmpty() || bytes.endsWith("\r\n");
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();  // after the last line end: nothing, or a line cut short
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        // Blank lines are skipped and repeated ones dropped without making the file unsound, so
        // there can be fewer units than lines.
        if (line.isEmpty()) continue;
        if (!kiv::platform::isWatchListLine(line)) {
            read.sound = false;
        } else if (!read.units.contains(line)) {
            read.units.append(line);
        }
    }
    return read;
}

// A record of the group list as the service writes it: a name and a key,
// each ended by a zero byte in its field, the key printable and not empty,
// the cloud id ended in its field, the reserved bytes zero.
bool IsGroupRecord(const QByteArray& record) {
    // True when the first zero byte at or after from lies inside the field; a zero found only in a
    // later field does not end this one.
    const auto endsIn = [&record](qsizetype from, qsizetype size) {
        return record.indexOf('\0', from) >= from && record.indexOf('\0', from) < from + size;
    };
    if (!endsIn(0, kGroupField) || !endsIn(kGroupField, kGroupField) || !endsIn(2 * kGroupField, 8)) return false;
    // Found for certain, since the check above has already required a zero byte in the key field.
    const qsizetype keyEnd = record.indexOf('\0', kGroupField);
    if (keyEnd == kGroupField) return false;
    for (qsizetype i = kGroupField; i < keyEnd; ++i) {
        // As a signed char, a byte from 0x80 up would be negative and fail the test as a control
        // character; unsigned, such bytes pass.
        const auto byte = static_cast<unsigned char>(record[i]);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    for (qsizetype i = 2 * kGroupField + 8; i < kGroupRecord; ++i) {
        if (record[i] != '\0') return false;
    }
    return true;
}

// Records sit at fixed steps, so a bad one is dropped without shifting those after it. A file of
// 250 bytes is not sound (250 % 120 is 10): the records at 0 and 120 are still read, and the last
// 10 bytes are ignored.
ListUnits GroupListUnits(const QByteArray& bytes) {
    ListUnits read;
    read.sound = bytes.size() % kGroupRecord == 0;
    for (qsizetype at = 0; at + kGroupRecord <= bytes.size(); at += kGroupRecord) {
        const QByteArray record = bytes.mid(at, kGroupRecord);
        if (IsGroupRecord(record)) read.units.append(record);
        else read.sound = false;
    }
    return read;
}

// One watch-list file together with its copy. The file's name decides whether the content is taken
// as fixed-size records or as lines; the shown path is used only in the repair entry.
class ListFile {
public:
    ListFile(const QString& folder, const QString& name, const QString& shownFolder)
        : m_path(folder + u'/' + name),
          m_shown(shownFolder + u'/' + name),
          m_groupList(name == QLatin1String(kGroupList)) {}

    // Decides in this order: no readable file, a sound file, a damaged file with a sound copy, and
    // last a damaged file without one. None means that nothing was repaired, which includes a
    // repair that could not be carried out.
    std::optional<HomeFileRepair> repair() {
        const std::optional<QByteArray> file = read(m_path);
        const std::optional<QByteArray> copy = read(copyPath());
        const std::optional<ListUnits> copyUnits = copy ? std::optional(units(*copy)) : std::nullopt;
        const bool copySound = copyUnits && copyUnits->sound;
        if (!file) {
            // A path that exists but could not be read is left alone; only a file that is really
            // gone is written anew from the copy.
            if (!copySound || QFileInfo::exists(m_path)) return std::nullopt;
            if (!write(m_path, *copy)) return std::nullopt;
            return HomeFileRepair{
                HomeFileRepair::Mended,
                m_shown,
                {},
                QStringLiteral("missing; its copy put back"),
                QStringLiteral("文件缺失，已从上次保存的副本恢复（%1）").arg(counted(copyUnits->units))};
        }
        const ListUnits fileUnits = units(*file);
        if (fileUnits.sound) {
            // Sound, yet holding only the first units of the copy: with X, Y, Z in the copy, a
            // file of X, Y counts as cut. A file of X, Z does not, as it is no leading part, and
            // the copy is then made to follow it. An empty file counts as cut whenever the copy
            // has units.
            const bool cut = copySound && fileUnits.units.size() < copyUnits->units.size() &&
                             copyUnits->units.mid(0, fileUnits.units.size()) == fileUnits.units;
            if (!cut) {
                // Another writer's file, or the last save's copy: the copy
                // follows the file.
                if (copy != file) write(copyPath(), *file);
                return std::nullopt;
            }
            return setAsideAndWrite(
                *copy,
                QStringLiteral("cut at a line end: %1 of the copy's %2 units left")
                    .arg(fileUnits.units.size())
                    .arg(copyUnits->units.size()),
                QStringLiteral("文件被截短，已从上次保存的副本恢复（%1）").arg(counted(copyUnits->units)));
        }
        if (copySound) {
            return setAsideAndWrite(*copy, QStringLiteral("out of its form; its copy put back"),
                                    QStringLiteral("已从上次保存的副本恢复（%1）").arg(counted(copyUnits->units)));
        }
        QByteArray kept;
        // Lines lost their ends when they were split and get them back here; records are whole and
        // are joined as they are.
        for (const QByteArray& unit : fileUnits.units) kept += m_groupList ? unit : unit + "\r\n";
        const QString reason =
            QStringLiteral("out of its form and no copy reads; %1 units kept").arg(fileUnits.units.size());
        if (fileUnits.units.isEmpty()) {
            // With nothing readable an empty file is still written, which reads as a sound, empty
            // list on the next start. The last argument renews the copy as well, since the old one
            // was unusable.
            return setAsideAndWrite(kept, reason,
                                    m_groupList
                                        ? QStringLiteral("文件中已没有能读出的分组，也没有可用的副本，分组列表现为空")
                                        : QStringLiteral("文件中已没有能读出的证券，也没有可用的副本，这个列表现为空"),
                                    true);
        }
        return setAsideAndWrite(kept, reason,
                                QStringLiteral("没有可用的副本：能读出的 %1已保留，其余内容已无法读出、已丢失")
                                    .arg(counted(fileUnits.units)),
                                true);
    }

private:
    QString copyPath() const { return m_path + QLatin1String(kCopySuffix); }
    ListUnits units(const QByteArray& bytes) const {
        return m_groupList ? GroupListUnits(bytes) : GroupFileUnits(bytes);
    }
    QString counted(const QList<QByteArray>& units) const {
        return m_groupList ? QStringLiteral("%1 个分组").arg(units.size())
                           : QStringLiteral("%1 只证券").arg(units.size());
    }

    // None both for a path that is no regular file and for a file that cannot be read; repair()
    // tells the two apart where it matters.
    static std::optional<QByteArray> read(const QString& path) {
        if (!QFileInfo(path).isFile()) return std::nullopt;
        kiv::platform::Outcome<QByteArray> bytes = kiv::platform::readWholeFile(path);
        if (!bytes) return std::nullopt;
        return bytes.value();
    }
    static bool write(const QString& path, const QByteArray& bytes) {
        return kiv::platform::writeFileAtomically(path, bytes).ok();
    }

    // The damaged file kept aside, bytes in its place; with renewCopy the
    // copy takes them too (its own content did not read).
    std::optional<HomeFileRepair> setAsideAndWrite(const QByteArray& bytes, const QString& reason,
                                                   const QString& outcome, bool renewCopy = false) {
        // The name is settled before the rename, which moves the damaged file out of the way
        // without changing its bytes. If the rename fails, nothing has been touched.
        const QString aside = AsideName(m_path);
        if (!QFile::rename(m_path, aside)) return std::nullopt;
        if (!write(m_path, bytes)) {
            // Puts the damaged file back under its own name, so a failed write does not leave the
            // user without a file.
            QFile::rename(aside, m_path);
            return std::nullopt;
        }
        // Only after the file itself is in place; if writing the copy fails, the repair still
        // stands.
        if (renewCopy) write(copyPath(), bytes);
        return HomeFileRepair{HomeFileRepair::Mended, m_shown, aside, reason, outcome};
    }

    QString m_path;
    QString m_shown;
    bool m_groupList;
};

// The names of the watch-list files of the folder, and of those that only
// a copy is left of.
QStringList ListFileNames(const QString& folder) {
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        QString name = entry;
        // sizeof counts the ending zero, so 4 characters are cut: "x.blk.bak" becomes "x.blk". A
        // file and its copy thus give the same name, which is listed once, and a copy whose file
        // is gone still brings it in. Names ending in ".damaged" match neither form.
        if (name.endsWith(QLatin1String(kCopySuffix))) name.chop(int(sizeof kCopySuffix) - 1);
        const bool listFile =
            name.endsWith(QLatin1String(".blk"), Qt::CaseInsensitive) || name == QLatin1String(kGroupList);
        if (listFile && !names.contains(name)) names.append(name);
    }
    return names;
}

QString ListOf(QStringList keys) { return keys.join(QStringLiteral("、")); }

mode_t ModeOf(const QString& path, mode_t otherwise) {
    struct stat st {};
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : otherwise;
}

// A property list that reads is what the user has, whoever wrote it last
// (a version of the program from before the copies writes none): its copy
// takes its bytes and its mode, so that a later repair never puts back
// anything older.
void RenewCopy(const QString& path) {
    const kiv::platform::Outcome<QByteArray> bytes = kiv::platform::readWholeFile(path);
    if (!bytes) return;
    const QString copyPath = kiv::platform::lastGoodCopyPath(path);
    // Equal bytes need no write, so an ordinary start leaves the copy untouched.
    if (kiv::platform::readWholeFile(copyPath).valueOr(QByteArray()) == bytes.value()) return;
    static_cast<void>(kiv::platform::writeFileAtomically(copyPath, bytes.value(), ModeOf(path, 0600)));
}

}  // namespace

std::vector<HomeFileRepair> RepairWatchListFiles(const QString& userFolder, const QString& shownFolder) {
    std::vector<HomeFileRepair> repairs;
    // The names are collected before the first repair, so files that repairs create or rename do
    // not disturb the walk.
    for (const QString& name : ListFileNames(userFolder)) {
        if (auto repair = ListFile(userFolder, name, shownFolder).repair()) repairs.push_back(*std::move(repair));
    }
    return repairs;
}

// Takes each file through the same steps: one that parses renews its copy; otherwise the last good
// copy is used, then whatever can be salvaged, and with nothing to keep the file is only moved
// aside. A step that fails skips to the next file without an entry.
std::vector<HomeFileRepair> MendUnreadablePropertyLists(const std::vector<UserPropertyList>& files) {
    std::vector<HomeFileRepair> repairs;
    for (const UserPropertyList& file : files) {
        // A file that does not exist is not damage; it is passed over, and its copy is not put
        // back.
        if (!QFileInfo(file.path).isFile()) continue;
        const auto read = kiv::platform::readPropertyListFile(file.path);
        if (read) {
            RenewCopy(file.path);
            continue;
        }
        // Read now, while the damaged file still has its own name; the result is used only if the
        // copy does not serve.
        const std::optional<QByteArray> bytes = kiv::platform::readPropertyListBytes(file.path);
        const std::optional<QVariant> salvaged = bytes ? kiv::platform::salvagePropertyList(*bytes) : std::nullopt;
        const QString name = file.shown.isEmpty() ? QFileInfo(file.path).fileName() : file.shown;
        const QString aside = AsideName(file.path);
        QString reason = read.error();
        // Drops a leading path and the two characters after it, as the entry already names the
        // file: "/h/a.plist: bad" becomes "bad".
        if (reason.startsWith(file.path)) reason = reason.mid(file.path.size() + 2);

        // The file's own mode: the account history is private, and so is
        // what is written in its place.
        const mode_t mode = ModeOf(file.path, 0600);
        const QString copyPath = kiv::platform::lastGoodCopyPath(file.path);
        // The copy must parse as a property list, not merely be readable, or one damaged file
        // would replace another.
        if (kiv::platform::readPropertyListFile(copyPath)) {
            const kiv::platform::Outcome<QByteArray> copy = kiv::platform::readWholeFile(copyPath);
            // The copy's bytes are in hand before the damaged file is moved, so a copy that fails
            // to read changes nothing.
            if (!copy || !QFile::rename(file.path, aside)) continue;
            if (!kiv::platform::writeFileAtomically(file.path, copy.value(), mode)) {
                QFile::rename(aside, file.path);
                continue;
            }
            repairs.push_back({HomeFileRepair::Mended, name, aside,
                               reason + QStringLiteral("; its last good copy put back"),
                               QStringLiteral("已从上次保存的副本恢复")});
            continue;
        }

        const bool dictionary = salvaged && salvaged->typeId() == QMetaType::QVariantMap;
        // Counts top-level entries only: the keys of a dictionary or the items of a list.
        const qsizetype kept = !salvaged ? 0 : dictionary ? salvaged->toMap().size() : salvaged->toList().size();
        // Nothing is written in its place here, so the file is absent afterwards. The user's text
        // is empty for a file without a key list.
        if (kept == 0) {
            if (!QFile::rename(file.path, aside)) continue;
            repairs.push_back({HomeFileRepair::SetAside, name, aside, reason,
                               file.keys.isEmpty()
                                   ? QString()
                                   : QStringLiteral("全部 %1 项设置已恢复为默认值").arg(file.keys.size())});
            continue;
        }
        if (!QFile::rename(file.path, aside)) continue;
        const auto document = kiv::platform::serializePropertyList(*salvaged);
        if (!document || !kiv::platform::writeFileAtomically(file.path, document.value(), mode)) {
            // A failure to serialize or to write ends the same way: the damaged file returns to
            // its name and no repair is reported.
            QFile::rename(aside, file.path);
            continue;
        }
        QString outcome;
        // With known keys the user is told which ones were lost: for keys A, B, C and a salvaged A
        // and C, the text counts 1 and names B. Otherwise only the number of kept entries is
        // given.
        if (dictionary && !file.keys.isEmpty()) {
            QStringList reset;
            const QVariantMap held = salvaged->toMap();
            for (const QString& key : file.keys) {
                if (!held.contains(key)) reset.append(key);
            }
            outcome = reset.isEmpty() ? QStringLiteral("每一项设置都已读出并保留")
                                      : QStringLiteral("能读出的设置已保留，以下 %1 项已恢复为默认值：%2")
                                            .arg(reset.size())
                                            .arg(ListOf(reset));
        } else {
            outcome = QStringLiteral("能读出的 %1 %2已保留，其余内容已无法读出")
                          .arg(kept)
                          .arg(dictionary ? QStringLiteral("项") : QStringLiteral("条记录"));
        }
        repairs.push_back(
            {HomeFileRepair::Mended, name, aside, reason + QStringLiteral("; %1 kept").arg(kept), outcome});
    }
    return repairs;
}

// Lists the files to check. Only customsetting.plist comes with keys, so only its repair can name
// the settings that were reset; rows marked File::Home are left out of them. The third field is
// the name shown to the user, and where it is empty the bare file name is used.
std::vector<UserPropertyList> UserPropertyLists(const QString& cachesFolder, const QString& dataFolder) {
    QStringList settingKeys;
    for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable()) {
        if (row.file != custom_setting::File::Home) settingKeys.append(QString::fromUtf8(row.key));
    }
    return {{cachesFolder + QStringLiteral("/customsetting.plist"), settingKeys, {}},
            {cachesFolder + QStringLiteral("/zxg_local.plist"), {}, {}},
            {cachesFolder + QStringLiteral("/controllercustomsetting_userdata.plist"), {}, {}},
            {dataFolder + QStringLiteral("/controllercustomsetting_userdata.plist"), {}, {}},
            {dataFolder + QStringLiteral("/tradehisacc.plist"), {}, {}},
            {cachesFolder + QStringLiteral("/home/user/zjll.plist"), {}, QStringLiteral("user/zjll.plist")},
            {cachesFolder + QStringLiteral("/home/user/tabPersistent.plist"),
             {},
             QStringLiteral("user/tabPersistent.plist")},
            {cachesFolder + QStringLiteral("/home/user/hqunitviewclosestat.plist"),
             {},
             QStringLiteral("user/hqunitviewclosestat.plist")}};
}

}  // namespace kiv::app
