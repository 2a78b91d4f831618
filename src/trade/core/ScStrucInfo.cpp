#include "trade/core/ScStrucInfo.h"

#include <QRegularExpression>

#include "trade/core/TextNumbers.h"

namespace {

constexpr int kColumns = 18;
const QString kArchivePrefix = QStringLiteral("ScStrucInfo");

std::int32_t ScLeadingInt(QStringView text) { return tradetext::LeadingInt32(text); }

float LeadingFloat(QStringView text) {
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text.toString());
    return match.hasMatch() ? match.captured(0).toFloat() : 0.0f;
}

QString KeyOf(int line) { return QStringLiteral("SC_%1=").arg(line, 4, 10, QLatin1Char('0')); }

void Fill(ScStrucInfo& record, int column, const QString& value) {
    switch (column) {
        case 0: record.setSetcode(ScLeadingInt(value)); break;
        case 1: record.setZqdm(value); break;
        case 2: record.setNtype(ScLeadingInt(value)); break;
        case 3: record.setNzhlb(ScLeadingInt(value)); break;
        case 4: record.setLbname(value); break;
        case 5: record.setNxsflag(ScLeadingInt(value)); break;
        case 6: record.setNbz(ScLeadingInt(value)); break;
        case 7: record.setNgzbz(ScLeadingInt(value)); break;
        case 8: record.setJldw(value); break;
        case 9: record.setNxsdw(ScLeadingInt(value)); break;
        case 10: record.setNzsdw(ScLeadingInt(value)); break;
        case 11: record.setNkcdw(ScLeadingInt(value)); break;
        case 12: record.setNsbdw(ScLeadingInt(value)); break;
        case 13: record.setNsbxx(ScLeadingInt(value)); break;
        case 14: record.setNsbsx(ScLeadingInt(value)); break;
        case 15: record.setFyj(LeadingFloat(value)); break;
        case 16: record.setFqbj(LeadingFloat(value)); break;
        case 17: record.setMcgz(value); break;
        default: break;
    }
}

// Values end at a comma; blanks inside a value are removed; a value that
// crosses a line break has passed the end of the line.
std::shared_ptr<ScStrucInfo> ParseLine(QStringView line) {
    auto record = std::make_shared<ScStrucInfo>();
    qsizetype pos = 0;
    for (int column = 0; column < kColumns; ++column) {
        const qsizetype comma = line.indexOf(u',', pos);
        if (comma < 0) break;
        const QStringView raw = line.mid(pos, comma - pos);
        if (raw.contains(u'\n') || raw.contains(u'\r')) break;
        QString value;
        for (QChar c : raw) {
            if (c != u' ' && c != u'\t') value.append(c);
        }
        Fill(*record, column, value);
        pos = comma + 1;
    }
    return record;
}

}  // namespace

QVariantMap ScStrucInfo::encodeWithCoder() const {
    QVariantMap coder;
    const auto put = [&](const char* name, const QVariant& value) {
        coder.insert(kArchivePrefix + QLatin1String(name), value);
    };
    put("setcode", setcode_);
    put("zqdm", zqdm_);
    put("ntype", ntype_);
    put("nzhlb", nzhlb_);
    put("lbname", lbname_);
    put("nxsflag", nxsflag_);
    put("nbz", nbz_);
    put("ngzbz", ngzbz_);
    put("jldw", jldw_);
    put("nxsdw", nxsdw_);
    put("nzsdw", nzsdw_);
    put("nkcdw", nkcdw_);
    put("nsbdw", nsbdw_);
    put("nsbxx", nsbxx_);
    put("nsbsx", nsbsx_);
    put("fyj", fyj_);
    put("fqbj", fqbj_);
    put("mcgz", mcgz_);
    return coder;
}

std::shared_ptr<ScStrucInfo> ScStrucInfo::initWithCoder(const QVariantMap& coder) {
    auto record = std::make_shared<ScStrucInfo>();
    const auto get = [&](const char* name) { return coder.value(kArchivePrefix + QLatin1String(name)); };
    record->setSetcode(get("setcode").toInt());
    record->setZqdm(get("zqdm").toString());
    record->setNtype(get("ntype").toInt());
    record->setNzhlb(get("nzhlb").toInt());
    record->setLbname(get("lbname").toString());
    record->setNxsflag(get("nxsflag").toInt());
    record->setNbz(get("nbz").toInt());
    record->setNgzbz(get("ngzbz").toInt());
    record->setJldw(get("jldw").toString());
    record->setNxsdw(get("nxsdw").toInt());
    record->setNzsdw(get("nzsdw").toInt());
    record->setNkcdw(get("nkcdw").toInt());
    record->setNsbdw(get("nsbdw").toInt());
    record->setNsbxx(get("nsbxx").toInt());
    record->setNsbsx(get("nsbsx").toInt());
    record->setFyj(get("fyj").toFloat());
    record->setFqbj(get("fqbj").toFloat());
    record->setMcgz(get("mcgz").toString());
    return record;
}

std::optional<std::vector<std::shared_ptr<ScStrucInfo>>> ParseScInfo(const QString& text) {
    const qsizetype countAt = text.indexOf(QLatin1String("SC_NUM="));
    if (countAt < 0 || text.indexOf(KeyOf(1)) < 0) return std::nullopt;
    const int count = ScLeadingInt(QStringView(text).mid(countAt + 7));
    if (count <= 0) return std::nullopt;
    std::vector<std::shared_ptr<ScStrucInfo>> records;
    for (int line = 1; line <= count; ++line) {
        const QString key = KeyOf(line);
        const qsizetype at = text.indexOf(key);
        if (at < 0) break;
        const qsizetype start = at + key.size();
        qsizetype end = text.size();
        if (line < count) {
            end = text.indexOf(KeyOf(line + 1), start);
            if (end < 0) break;
        }
        records.push_back(ParseLine(QStringView(text).mid(start, end - start)));
    }
    return records;
}
