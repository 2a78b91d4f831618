/*
 * Turns a formula's parameters into editable texts and, on save, back into whole numbers within
 * bounds. The constructor settles where the numbers come from: the catalogue's description if
 * there is one, else the record's defaults. The texts then change freely until OnSaveParam parses,
 * clamps and compares them. A save that changes nothing stops there; any other goes to the
 * catalogue first and then to the INI files.
 */
#include "charts/indicators/ZbEditModel.h"

#include <algorithm>
#include <limits>

#include "charts/indicators/ZbFormulaStore.h"
#include "formula/indexinfo.h"
#include "quote/core/ZbxxInfo.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "ui/common/KivUtil.h"

namespace kiv::charts {

namespace {

// A float as "%.0f" writes it, read back.
float wholeNumber(float v) { return QString::asprintf("%.0f", static_cast<double>(v)).toFloat(); }

// Joins without adding a separator, so the home path has to end in one.
QString iniPath(const char* name) { return KivUtil::GetHomePath() + QLatin1String(name); }

}  // namespace

ZbEditModel::ZbEditModel(const tag_INDEXINFO* record, ZbxxInfo* catalogue) : m_pgsinfo(record), catalogue_(catalogue) {
    if (!record) return;
    // No catalogue and no entry in it both end as nullopt, and so as a new description.
    std::optional<Zbxxmx> stored = catalogue ? catalogue->getZbmxfromZbType(record->nIndexNo) : std::nullopt;
    if (stored) {
        zbmx_ = *stored;
    } else {
        newzb_ = true;
        zbmx_.nzbType = record->nIndexNo;
        zbmx_.zbName = formulaName(*record);
    }
    // The size is fixed here once; the setters and the save index by parameterCount(), so the
    // record's count must not grow while the model lives.
    values_.resize(static_cast<std::size_t>(parameterCount()));
    for (int i = 0; i < parameterCount(); ++i)
        values_[static_cast<std::size_t>(i)] =
            newzb_ ? QString::asprintf("%.0f", static_cast<double>(record->aPara[i].nDefault))
                   : QString::asprintf("%.0f", static_cast<double>(zbmx_.GetParam(i)));
}

int ZbEditModel::parameterCount() const {
    // The cap keeps the loops over aPara at 16 entries: a record stating 20 parameters is edited
    // as 16.
    return m_pgsinfo ? std::min<int>(m_pgsinfo->nParaNum, kMaxFormulaParams) : 0;
}

void ZbEditModel::setValueText(int i, const QString& text) {
    if (i >= 0 && i < parameterCount()) values_[static_cast<std::size_t>(i)] = text;
}

// Takes the record's defaults, not the catalogue's. Without a record the count is 0, so the null
// pointer is not touched.
void ZbEditModel::ReturnDefault() {
    for (int i = 0; i < parameterCount(); ++i)
        values_[static_cast<std::size_t>(i)] =
            QString::asprintf("%.0f", static_cast<double>(m_pgsinfo->aPara[i].nDefault));
}

// For example " -12.7" skips the blank, notes the sign, collects 12, stops at the point and gives
// -12.
std::int32_t ZbEditModel::readValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        // The value is at most 2147483647 before each step, so ten times that plus a digit still
        // fits 64 bits.
        value = value * 10 + (text[i].unicode() - u'0');
        // Saturates as the largest integer does.
        if (value > std::numeric_limits<std::int32_t>::max()) {
            // The negative range reaches one further: "3000000000" gives 2147483647, "-3000000000"
            // gives -2147483648.
            value = std::numeric_limits<std::int32_t>::max() + std::int64_t{negative ? 1 : 0};
            break;
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

ZbEditModel::SaveResult ZbEditModel::OnSaveParam() {
    SaveResult result;
    if (!m_pgsinfo) return result;
    if (newzb_) {
        // A save without changes leaves newzb_ set and comes through here again; without clearing,
        // the bounds would be appended twice.
        zbmx_.nDefaultarr.clear();
        zbmx_.nMaxarr.clear();
        zbmx_.nMinarr.clear();
        for (int i = 0; i < std::min<int>(m_pgsinfo->nParaNum, kMaxFormulaParams); ++i) {
            zbmx_.nMaxarr.append(wholeNumber(m_pgsinfo->aPara[i].nMax));
            zbmx_.nMinarr.append(wholeNumber(m_pgsinfo->aPara[i].nMin));
            zbmx_.nDefaultarr.append(wholeNumber(m_pgsinfo->aPara[i].nDefault));
        }
    }
    for (int i = 0; i < parameterCount(); ++i) {
        const std::int32_t old = zbmx_.GetParam(i);
        std::int32_t v = readValue(values_[static_cast<std::size_t>(i)]);
        if (v > zbmx_.GetMax(i)) v = zbmx_.GetMax(i);
        else if (v < zbmx_.GetMin(i)) v = zbmx_.GetMin(i);
        result.values.push_back(v);
        // Compares after clamping: with a maximum of 250 and an old value of 250, a typed 500
        // counts as no change.
        if (v != old) result.changed = true;
    }
    if (!result.changed) return result;
    zbmx_.nParamarr.clear();
    for (std::int32_t v : result.values) zbmx_.nParamarr.append(static_cast<float>(v));
    // A failed catalogue write is only reported; the INI files are written all the same.
    result.catalogueWritten = catalogue_ && catalogue_->SetZbmx(zbmx_);
    // The description is the catalogue's from now on.
    newzb_ = false;
    result.iniWritten = FlushUserParamToIniFile(zbmx_);
    return result;
}

QString ZbEditModel::iniValue(const Zbxxmx& zbmx) {
    QString text;
    for (float v : zbmx.nParamarr) text += QStringLiteral("%1,").arg(static_cast<std::int32_t>(v));
    return text;
}

// An empty name is refused too, as it would give a section without a name.
bool ZbEditModel::iniSafeName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char(']')) && !name.contains(QLatin1Char('=')) &&
           !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n'));
}

bool ZbEditModel::FlushUserParamToIniFile(const Zbxxmx& zbmx) {
    if (!iniSafeName(zbmx.zbName)) return false;
    const QString value = iniValue(zbmx);
    const KivQsCfg& cfg = KivQsCfg::sharedInstance();
    // Both results are taken before they are combined, so a failure on the first file does not
    // skip the second.
    const bool zst = cfg.SetValue(IniFilePath(iniPath("syscfg/zstZbParam.ini")), zbmx.zbName, QStringLiteral("TOALL"),
                                  value, TextEncoding::UTF8);
    const bool fxt = cfg.SetValue(IniFilePath(iniPath("syscfg/fxtZbParam.ini")), zbmx.zbName, QStringLiteral("TOALL"),
                                  value, TextEncoding::UTF8);
    return zst && fxt;
}

}  // namespace kiv::charts
