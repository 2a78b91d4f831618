/*
 * Scores a row's code pattern against a security code, and archives the row's fields under fixed
 * text keys.
 */
#include "quote/core/Timecfgmx.h"

#include "quote/core/ArchiveFields.h"
#include "ui/platform/KeyedArchive.h"

std::int32_t Timecfgmx::GetSameIndex(const QString& code) const {
    if (pzdm == QLatin1String("(null)")) return 0;
    const qsizetype nWild = pzdm.indexOf(QLatin1Char('?'));
    const qsizetype n = nWild < 0 ? pzdm.size() : nWild;
    if (n == 0) return 0;
    if (code.size() < n) return -1;
    return QStringView(pzdm).left(n) == QStringView(code).left(n) ? static_cast<std::int32_t>(n) : -1;
}

void Timecfgmx::setPzdms(const QString& text) {
    if (text != pzdm) pzdm = text;
}

void Timecfgmx::encodeWithCoder(kiv::platform::KeyedArchiver& coder) const {
    coder.encodeObject(QStringLiteral("strjc"), strjc);
    coder.encodeObject(QStringLiteral("pzdm"), pzdm);
    coder.encodeInt32(QStringLiteral("theSetcode"), theSetcode);
    coder.encodeInt32(QStringLiteral("secNum"), secNum);
    coder.encodeInt32(QStringLiteral("allMinNum"), allMinNum);
    coder.encodeObject(QStringLiteral("timeArray"), timeArray);
}

// The keys and types must stay in step with encodeWithCoder, or the fields of rows already stored
// are no longer found.
void Timecfgmx::initWithCoder(const kiv::platform::KeyedUnarchiver& coder) {
    strjc = kiv::quote::DecodeTextField(coder, QStringLiteral("strjc"));
    pzdm = kiv::quote::DecodeTextField(coder, QStringLiteral("pzdm"));
    theSetcode = coder.decodeInt32(QStringLiteral("theSetcode"));
    secNum = coder.decodeInt32(QStringLiteral("secNum"));
    allMinNum = coder.decodeInt32(QStringLiteral("allMinNum"));
    timeArray = kiv::quote::DecodeTextListField(coder, QStringLiteral("timeArray"));
}
