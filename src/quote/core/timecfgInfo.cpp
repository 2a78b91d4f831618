#include "quote/core/timecfgInfo.h"

#include <QFile>

#include "quote/core/Gb18030Text.h"
#include "quote/core/MgRule.h"
#include "ui/common/KivUtil.h"
#include "ui/common/NumberText.h"
#include "ui/platform/Clock.h"
#include "ui/platform/KeyedArchive.h"

namespace {

using kiv::quote::DaylightSavingMode;

// The loader reads at most this many bytes of a line at a time; the rest
// of a longer line is read as a line of its own.
constexpr qsizetype kLinePiece = 254;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

QByteArrayView Trimmed(QByteArrayView bytes) {
    while (!bytes.isEmpty() && IsBlank(bytes.front())) bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && IsBlank(bytes.back())) bytes.chop(1);
    return bytes;
}

std::int32_t Minutes(const QString& field) { return timecfgInfo::transferFromNum(TextIntValue(field)); }

// Rows whose hours follow daylight saving.
bool FollowsDaylightSaving(const QStringList& fields, const QString& pzdm) {
    if (fields[0] == QLatin1String("'US'")) return true;
    if (fields[0] == QLatin1String("'UZ'")) return fields[1] == QLatin1String("US??");
    if (fields[0] == QLatin1String("'WI'"))
        return pzdm == QLatin1String("A11?") || pzdm == QLatin1String("A12?") || pzdm == QLatin1String("A13?");
    return false;
}

void AppendMinutes(Timecfgmx& row, std::int32_t nMinutes, int nTimes = 1) {
    for (int i = 0; i < nTimes; ++i) row.timeArray.append(QString::number(nMinutes));
}

// The row of one line's fields (at least four).
Timecfgmx MakeRow(const QStringList& fields, DaylightSavingMode mode) {
    Timecfgmx row;
    row.setPzdms(fields[1]);
    row.strjc = fields[0];
    const bool bShifts = FollowsDaylightSaving(fields, row.pzdm);
    std::int32_t nStart = TextIntValue(fields[2]);
    if (bShifts && mode == DaylightSavingMode::Winter) nStart += 100;
    const std::int32_t nStartMinutes = timecfgInfo::transferFromNum(nStart);
    std::int32_t nFirstSection = Minutes(fields[3]) - nStartMinutes;
    if (bShifts && mode == DaylightSavingMode::Summer) nFirstSection -= 60;
    AppendMinutes(row, nStartMinutes);
    AppendMinutes(row, Minutes(fields[3]));

    const qsizetype nFields = fields.size();
    std::int32_t nTotal = nFirstSection;
    if (nFields >= 8) {
        AppendMinutes(row, Minutes(fields[6]));
        AppendMinutes(row, Minutes(fields[7]));
        nTotal += Minutes(fields[7]) - Minutes(fields[6]);
    }
    row.allMinNum = nTotal;
    row.secNum = 2;
    if (nFields == 8) {
        AppendMinutes(row, Minutes(fields[7]), 4);
    } else if (nFields == 10) {
        AppendMinutes(row, Minutes(fields[8]));
        AppendMinutes(row, Minutes(fields[9]));
        row.allMinNum += Minutes(fields[9]) - Minutes(fields[8]);
        row.secNum = 3;
        AppendMinutes(row, Minutes(fields[9]), 2);
    } else if (nFields == 12) {
        for (int i = 8; i < 12; ++i) AppendMinutes(row, Minutes(fields[i]));
        row.allMinNum += (Minutes(fields[9]) - Minutes(fields[8])) + (Minutes(fields[11]) - Minutes(fields[10]));
        row.secNum = 4;
        AppendMinutes(row, Minutes(fields[11]), 2);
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
    const DaylightSavingMode mode = kiv::quote::DaylightSavingModeOn(
        kiv::quote::LoadMgRule(KivUtil::JoinPath(home, QStringLiteral("config/mgrule.xml"))), Today());

    QFile file(KivUtil::JoinPath(home, QStringLiteral("syscfg/timecfg.ini")));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray text = file.readAll();
    for (QByteArrayView rest(text); !rest.isEmpty();) {
        const qsizetype nEnd = rest.indexOf('\n');
        QByteArrayView line = nEnd < 0 ? rest : rest.first(nEnd);
        rest = nEnd < 0 ? QByteArrayView() : rest.sliced(nEnd + 1);
        for (; !line.isEmpty(); line = line.sliced(std::min(line.size(), kLinePiece))) {
            const QByteArrayView piece = Trimmed(line.first(std::min(line.size(), kLinePiece)));
            if (piece.isEmpty()) continue;
            const std::optional<QString> decoded = kiv::quote::DecodeGb18030Bytes(piece);
            if (!decoded) continue;
            const QStringList fields = decoded->split(QLatin1Char(','));
            if (fields.size() < 4) continue;
            m_timecfgs.push_back(MakeRow(fields, mode));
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
