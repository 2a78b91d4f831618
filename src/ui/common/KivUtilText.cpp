// KivUtil's Chinese text and string helpers.
#include "ui/common/KivUtil.h"

#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "feature/jtfttable.h"
#include "feature/marketdes.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/Paths.h"
#include "ui/platform/Pinyin.h"

namespace {

// The long keys of a signal record and their short forms.
constexpr std::pair<const char*, const char*> kSignalKeys[] = {
    {"BkType", "BT"},   {"SignalDesc", "SD"}, {"Bkzscode", "BC"}, {"SignalType", "TY"}, {"SignalTime", "TI"},
    {"Name", "N"},      {"Data", "D"},        {"SetCode1", "S1"}, {"Code1", "C1"},      {"Name1", "N1"},
    {"Zaf1", "Z1"},     {"SetCode2", "S2"},   {"Code2", "C2"},    {"Name2", "N2"},      {"Zaf2", "Z2"},
    {"SetCode3", "S3"}, {"Code3", "C3"},      {"Name3", "N3"},    {"Zaf3", "Z3"},
};

}  // namespace

void KivUtil::InitJTFTDict() {
    QString path = JoinPath(GetHomePath(), QStringLiteral("misc/FT2JT.dat"));
    if (!QFileInfo::exists(path)) path = JoinPath(kiv::platform::paths::resourceFolder(), QStringLiteral("FT2JT.dat"));
    LoadJTFTTable(QFile::encodeName(path).constData());
    InitExtMarketNames();
}

int KivUtil::GetGBKStr(const QString& text, char* pBuf, int nBufSize) {
    if (!pBuf || nBufSize < 1) return 0;
    std::memset(pBuf, 0, static_cast<std::size_t>(nBufSize));
    const QByteArray gbk = UTF8ToGBK(text);
    qsizetype nCopied = 0;
    while (nCopied < gbk.size()) {
        const qsizetype nChar = static_cast<unsigned char>(gbk[nCopied]) >= 0x81 ? 2 : 1;
        if (nCopied + nChar > nBufSize - 1) break;
        nCopied += nChar;
    }
    std::memcpy(pBuf, gbk.constData(), static_cast<std::size_t>(nCopied));
    return static_cast<int>(nCopied);
}

bool KivUtil::WriteFileAsGBK(const QString& path, const QString& text) {
    if (path.isEmpty() || text.isEmpty()) return false;
    return kiv::platform::writeFileAtomically(path, UTF8ToGBK(text) + '\n').ok();
}

QString KivUtil::transform(const QString& text, bool bMandarinLatin, bool bMarks) {
    const QString latin = kiv::platform::transformMandarinLatin(text, bMandarinLatin);
    // Stripping marks has no reverse: reversed, it leaves the text alone.
    return bMarks ? latin : kiv::platform::stripCombiningMarks(latin);
}

std::optional<QString> KivUtil::GetRunParamValue(const QString& key, const QString& runParam) {
    for (QStringView pair : QStringView(runParam).split(u';')) {
        const QList<QStringView> parts = pair.split(u':');
        if (parts.size() == 2 && parts[0] == key) return parts[1].toString();
    }
    return std::nullopt;
}

void KivUtil::Copy2Dict(const QString& sourceKey, const QString& targetKey, const QVariantMap& source,
                        QVariantMap& target) {
    const auto it = source.constFind(sourceKey);
    if (it != source.constEnd()) target.insert(targetKey, it.value());
}

QVariantList KivUtil::DPYDTransform(const QVariantList& records) {
    QVariantList shortened;
    shortened.reserve(records.size());
    for (const QVariant& record : records) {
        const QVariantMap source = record.toMap();
        QVariantMap target;
        for (const auto& [longKey, shortKey] : kSignalKeys) {
            Copy2Dict(QLatin1String(longKey), QLatin1String(shortKey), source, target);
        }
        shortened.append(target);
    }
    return shortened;
}

QString KivUtil::FormatAccountTitle(const QString& account, int nFirstShow, int nStarLength) {
    const qsizetype nLength = account.size();
    const qsizetype nFirst = std::max(nFirstShow, 0);
    const qsizetype nStars = std::max(nStarLength, 0);
    if (nLength < nFirst) return account;
    QString tail = nFirst + nStars < nLength ? account.mid(nFirst + nStars) : QString();
    const QString lastShow = KivQsCfg::sharedInstance().GetValue(
        QStringLiteral("Frame"), QStringLiteral("JYACCSTARLASTSHOW"), QString(), TextEncoding::UTF8);
    const std::int32_t nLast = TextIntValue(lastShow);
    if (nLast > 0 && nLast < nLength) tail = account.right(nLast);
    return account.left(nFirst) + QString(nStars, u'*') + tail;
}
