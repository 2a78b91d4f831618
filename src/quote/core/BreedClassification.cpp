#include "quote/core/BreedClassification.h"

#include "SessionManager/bridge/text/KivQsCfg.h"

namespace kiv::quote {
namespace {

QChar At(const QString& code, qsizetype i) { return i < code.size() ? code.at(i) : QChar(); }

// Shenzhen: funds, indices, repurchases, A and B shares; the growth board
// runs from 300 into its second range, 301.
QString ClassifyShenzhen(const QString& code) {
    const QChar c0 = At(code, 0);
    const QChar c1 = At(code, 1);
    if (c0 == u'1' && (c1 == u'5' || c1 == u'6' || c1 == u'7' || c1 == u'8')) return QStringLiteral("JYSJJ");
    if (c0 == u'3' && c1 == u'9') return QStringLiteral("JYSZS");
    if (code.startsWith(u"131")) return QStringLiteral("ZQHG");
    if (code.startsWith(u"00") || code.startsWith(u"300") || code.startsWith(u"301")) return QStringLiteral("AGG");
    if (code.startsWith(u"20")) return QStringLiteral("BGG");
    return QStringLiteral("ABOTHER");
}

// The value of the code's leading decimal digits; 0 when it has none.
// Saturates instead of overflowing on a long run of digits.
qint64 LeadingNumber(const QString& code) {
    qint64 n = 0;
    for (const QChar c : code) {
        if (c < u'0' || c > u'9') break;
        n = n * 10 + (c.unicode() - u'0');
        if (n > 100000000) return n;
    }
    return n;
}

// Shanghai: funds (but the 58 range), industry and concept blocks,
// repurchases, indices, the science board, A and B shares.
QString ClassifyShanghai(const QString& code) {
    const QChar c0 = At(code, 0);
    const QChar c1 = At(code, 1);
    if (c0 == u'5' && c1 != u'8') return QStringLiteral("JYSJJ");
    if (code.startsWith(u"880")) {
        const QChar c3 = At(code, 3);
        return (c3 == u'3' || c3 == u'4') ? QStringLiteral("HYBKZS") : QStringLiteral("BKZS");
    }
    if (code.startsWith(u"20")) return QStringLiteral("ZQHG");
    const qint64 n = LeadingNumber(code);
    if (n < 1000 || n >= 990000) return QStringLiteral("JYSZS");
    for (const char16_t* prefix : {u"688", u"689", u"787", u"789"}) {
        if (code.startsWith(prefix)) return QStringLiteral("KCB");
    }
    if (c0 == u'6') return QStringLiteral("AGG");
    if (code.startsWith(u"900")) return QStringLiteral("BGG");
    return QStringLiteral("ABOTHER");
}

}  // namespace

QString ClassifyBreed(std::int16_t nSetcode, const QString& code, int nGgzzsFlag) {
    if (code.isEmpty()) return QStringLiteral("NONE");
    const bool bZzsIndex = nGgzzsFlag > 0 && code.startsWith(u"899");
    switch (nSetcode) {
        case 0: return ClassifyShenzhen(code);
        case 1: return ClassifyShanghai(code);
        case -2:
        case 22:
        case 31:
        case 43:
        case 48:
        case 49:
        case 71: return QStringLiteral("HKGG");
        case -1: return QStringLiteral("ABOTHER");
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: return QStringLiteral("QQGG");
        case 10:
        case 11: return QStringLiteral("FEGG");
        case 12: return QStringLiteral("FOREZS");
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 39:
        case 50:
        case 76: return QStringLiteral("OTHERQH");
        case 27: return QStringLiteral("HKZS");
        case 28:
        case 29:
        case 30:
        case 47:
        case 60: return code.contains(u"L9") ? QStringLiteral("QHZS") : QStringLiteral("MAINQH");
        case 32: return QStringLiteral("HKQZ");
        case 33: return QStringLiteral("FUND");
        case 34: return QStringLiteral("BFUND");
        case 37: return bZzsIndex ? QStringLiteral("JYSZS") : QStringLiteral("SIMPLE");
        case 38: return QStringLiteral("HGZB");
        case 40:
        case 41: return QStringLiteral("SIMPLEMG");
        case 42: return QStringLiteral("QHZS");
        case 44: return bZzsIndex ? QStringLiteral("JYSZS") : QStringLiteral("SBGG");
        case 46: return QStringLiteral("SIMPLEQH");
        case 56: return QStringLiteral("SMFUND");
        case 57: return QStringLiteral("QSFUND");
        case 58: return QStringLiteral("QSBFUND");
        case 62: return QStringLiteral("SIMPLE");
        case 70: return QStringLiteral("BKZS");
        case 74: return QStringLiteral("MGGG");
        default: return QStringLiteral("NONE");
    }
}

int ReadGgzzsFlag() {
    const std::optional<QString> value =
        KivQsCfg::sharedInstance().GetValue(QStringLiteral("HQ"), QStringLiteral("HQGGSUPGZZS"), TextEncoding::UTF8);
    if (!value) return 0;
    bool bOk = false;
    const int n = value->trimmed().toInt(&bOk);
    return bOk ? n : 0;
}

}  // namespace kiv::quote
