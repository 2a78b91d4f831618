#include "quote/core/timecfgInfo.h"

#include <optional>
#include <unordered_map>

#include <QLoggingCategory>

#include "quote/core/Gb18030Text.h"
#include "quote/core/MgRule.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/Clock.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlParseRules.h"

Q_LOGGING_CATEGORY(kivTimeCfg, "kiv.quote.timecfg")

namespace {

using kiv::quote::DaylightSavingMode;

// Times run from 00:00 to 48:00: a night session ends on the next day
// (2630 is 02:30 after midnight). Anything outside is a damaged line.
constexpr std::int32_t kLastHhmm = 4800;

// The loader reads at most this many bytes of a line at a time; the rest
// of a longer line is read as a line of its own.
constexpr qsizetype kLinePiece = 254;
// The most fields a line reads.
constexpr qsizetype kFieldsAtOnce = 12;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

QByteArrayView Trimmed(QByteArrayView bytes) {
    while (!bytes.isEmpty() && IsBlank(bytes.front())) bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && IsBlank(bytes.back())) bytes.chop(1);
    return bytes;
}

std::int32_t Minutes(QStringView field) { return timecfgInfo::transferFromNum(TextIntValue(field)); }

// The fields a line of this many fields reads its sections from (indexes
// from 0, in start and end pairs).
std::vector<int> SectionFields(qsizetype nFields) {
    std::vector<int> used = {2, 3};
    if (nFields >= 8) used.insert(used.end(), {6, 7});
    if (nFields == 10) used.insert(used.end(), {8, 9});
    if (nFields == 12) used.insert(used.end(), {8, 9, 10, 11});
    return used;
}

// Why a line's sections cannot be hours of a trading day, or none.
std::optional<QString> SectionFault(const QList<QStringView>& fields) {
    const std::vector<int> used = SectionFields(fields.size());
    for (std::size_t i = 0; i < used.size(); i += 2) {
        const std::int32_t nStart = TextIntValue(fields[used[i]]);
        const std::int32_t nEnd = TextIntValue(fields[used[i + 1]]);
        for (const std::int32_t nTime : {nStart, nEnd}) {
            if (nTime < 0 || nTime > kLastHhmm) return QStringLiteral("time %1 is outside 0000 to 4800").arg(nTime);
        }
        if (timecfgInfo::transferFromNum(nEnd) < timecfgInfo::transferFromNum(nStart))
            return QStringLiteral("a section ends at %1 before it begins at %2").arg(nEnd).arg(nStart);
    }
    return std::nullopt;
}

// Rows whose hours follow daylight saving, the file holding their summer
// hours.
bool FollowsDaylightSaving(const QList<QStringView>& fields, const QString& pzdm) {
    if (fields[0] == QLatin1String("'US'")) return true;
    if (fields[0] == QLatin1String("'UZ'")) return fields[1] == QLatin1String("US??");
    if (fields[0] == QLatin1String("'WI'"))
        return pzdm == QLatin1String("A11?") || pzdm == QLatin1String("A12?") || pzdm == QLatin1String("A13?");
    return false;
}

// The world index rows the file holds at winter hours: the US indexes
// follow the US switch dates, the European ones the European dates. In
// summer the whole day moves an hour earlier.
enum class WinterRow { None, Us, Europe };

WinterRow WinterHoursRow(const QList<QStringView>& fields) {
    if (fields[0] != QLatin1String("'WI'")) return WinterRow::None;
    const QStringView code = fields[1];
    if (code == QLatin1String("DJI") || code == QLatin1String("IXIC") || code == QLatin1String("SPX"))
        return WinterRow::Us;
    if (code == QLatin1String("FTSE") || code == QLatin1String("GDAXI")) return WinterRow::Europe;
    return WinterRow::None;
}

// The texts of the minutes of one load: the rows repeat a few minutes,
// each text made once and shared.
class MinuteTexts {
public:
    const QString& of(std::int32_t nMinutes) {
        const auto [it, bNew] = m_texts.try_emplace(nMinutes);
        if (bNew) it->second = QString::number(nMinutes);
        return it->second;
    }

private:
    std::unordered_map<std::int32_t, QString> m_texts;
};

void MoveAnHourEarlier(Timecfgmx& row, MinuteTexts& texts) {
    for (QString& minute : row.timeArray) minute = texts.of(minute.toInt() - 60);
}

void AppendMinutes(Timecfgmx& row, MinuteTexts& texts, std::int32_t nMinutes, int nTimes = 1) {
    for (int i = 0; i < nTimes; ++i) row.timeArray.append(texts.of(nMinutes));
}

// The comma-separated fields of a line, as QStringView::split gives them,
// into a list whose room is kept from line to line.
void SplitFields(QStringView line, QList<QStringView>& fields) {
    fields.clear();
    for (qsizetype from = 0;;) {
        const qsizetype comma = line.indexOf(u',', from);
        if (comma < 0) {
            fields.append(line.sliced(from));
            return;
        }
        fields.append(line.sliced(from, comma - from));
        from = comma + 1;
    }
}

// The row of one line's fields (at least four).
Timecfgmx MakeRow(const QList<QStringView>& fields, DaylightSavingMode mode, MinuteTexts& texts) {
    Timecfgmx row;
    // The most times a row holds: four sections and their last end twice.
    row.timeArray.reserve(10);
    row.setPzdms(fields[1].toString());
    row.strjc = fields[0].toString();
    const bool bShifts = FollowsDaylightSaving(fields, row.pzdm);
    std::int32_t nStart = TextIntValue(fields[2]);
    if (bShifts && mode == DaylightSavingMode::Winter) nStart += 100;
    const std::int32_t nStartMinutes = timecfgInfo::transferFromNum(nStart);
    std::int32_t nFirstSection = Minutes(fields[3]) - nStartMinutes;
    if (bShifts && mode == DaylightSavingMode::Summer) nFirstSection -= 60;
    AppendMinutes(row, texts, nStartMinutes);
    AppendMinutes(row, texts, Minutes(fields[3]));

    const qsizetype nFields = fields.size();
    std::int32_t nTotal = nFirstSection;
    if (nFields >= 8) {
        AppendMinutes(row, texts, Minutes(fields[6]));
        AppendMinutes(row, texts, Minutes(fields[7]));
        nTotal += Minutes(fields[7]) - Minutes(fields[6]);
    }
    row.allMinNum = nTotal;
    row.secNum = 2;
    if (nFields == 8) {
        AppendMinutes(row, texts, Minutes(fields[7]), 4);
    } else if (nFields == 10) {
        AppendMinutes(row, texts, Minutes(fields[8]));
        AppendMinutes(row, texts, Minutes(fields[9]));
        row.allMinNum += Minutes(fields[9]) - Minutes(fields[8]);
        row.secNum = 3;
        AppendMinutes(row, texts, Minutes(fields[9]), 2);
    } else if (nFields == 12) {
        for (int i = 8; i < 12; ++i) AppendMinutes(row, texts, Minutes(fields[i]));
        row.allMinNum += (Minutes(fields[9]) - Minutes(fields[8])) + (Minutes(fields[11]) - Minutes(fields[10]));
        row.secNum = 4;
        AppendMinutes(row, texts, Minutes(fields[11]), 2);
    }
    return row;
}

std::int32_t Today() {
    const QDate date = kiv::platform::Clock::current().now().date();
    return date.year() * 10000 + date.month() * 100 + date.day();
}

}  // namespace

void timecfgInfo::loadTimeCfgFromFile() {
    releasetiemcfgs();
    const QString home = KivUtil::GetHomePath();
    const QString mgrule = KivUtil::JoinPath(home, QStringLiteral("config/mgrule.xml"));
    const kiv::quote::MgRules rules = kiv::quote::LoadMgRules(mgrule);
    const std::int32_t nToday = Today();
    const DaylightSavingMode mode = kiv::quote::DaylightSavingModeOn(rules.us, nToday);
    const DaylightSavingMode europeMode = kiv::quote::DaylightSavingModeOn(rules.europe, nToday);

    const std::optional<QByteArray> text =
        kiv::platform::xmlrules::readWholeFile(KivUtil::JoinPath(home, QStringLiteral("syscfg/timecfg.ini")));
    if (!text) return;
    MinuteTexts texts;
    QList<QStringView> fields;
    fields.reserve(kFieldsAtOnce);
    for (QByteArrayView rest(*text); !rest.isEmpty();) {
        const qsizetype nEnd = rest.indexOf('\n');
        QByteArrayView line = nEnd < 0 ? rest : rest.first(nEnd);
        rest = nEnd < 0 ? QByteArrayView() : rest.sliced(nEnd + 1);
        for (; !line.isEmpty(); line = line.sliced(std::min(line.size(), kLinePiece))) {
            const QByteArrayView piece = Trimmed(line.first(std::min(line.size(), kLinePiece)));
            if (piece.isEmpty()) continue;
            const std::optional<QString> decoded = kiv::quote::DecodeGb18030Bytes(piece);
            if (!decoded) continue;
            // The fields as views of the line: only the row keeps texts.
            SplitFields(*decoded, fields);
            if (fields.size() < 4) continue;
            if (const std::optional<QString> fault = SectionFault(fields)) {
                qCWarning(kivTimeCfg, "syscfg/timecfg.ini: line \"%s\" skipped: %s", qPrintable(decoded->left(80)),
                          qPrintable(*fault));
                continue;
            }
            Timecfgmx row = MakeRow(fields, mode, texts);
            const WinterRow winterRow = WinterHoursRow(fields);
            if ((winterRow == WinterRow::Us && mode == DaylightSavingMode::Summer) ||
                (winterRow == WinterRow::Europe && europeMode == DaylightSavingMode::Summer))
                MoveAnHourEarlier(row, texts);
            m_timecfgs.push_back(std::move(row));
        }
    }
}

std::int32_t timecfgInfo::transferFromNum(std::int32_t nHHMM) { return nHHMM % 100 + nHHMM / 100 * 60; }

QString timecfgInfo::stringTransferFromNum(std::int32_t nHHMM) { return QString::number(transferFromNum(nHHMM)); }

const Timecfgmx* timecfgInfo::FindRow(const QString& strjc, const QString& code) const {
    const Timecfgmx* pBest = nullptr;
    std::int32_t nBest = -1;
    for (const Timecfgmx& row : m_timecfgs) {
        if (row.strjc != strjc) continue;
        const std::int32_t nMatch = row.GetSameIndex(code);
        if (nMatch > nBest) {
            nBest = nMatch;
            pBest = &row;
        }
    }
    return pBest;
}

void timecfgInfo::encodeWithCoder(kiv::platform::KeyedArchiver& coder) const {
    coder.encodeRecords(QStringLiteral("timecfgInfoArray"), m_timecfgs);
}

void timecfgInfo::initWithCoder(const kiv::platform::KeyedUnarchiver& coder) {
    m_timecfgs = coder.decodeRecords<Timecfgmx>(QStringLiteral("timecfgInfoArray"));
}
