/*
 * Maps a market number and a code to a fixed breed text. Markets 0 and 1 are decided by code
 * prefixes in their own helpers, the others by the market number, in a few cases refined by the
 * code. The firm setting is read by a separate function and passed in as a number, which leaves
 * the classification itself free of configuration access. The prefix tests run in order and the
 * first match wins.
 */
#include "quote/core/BreedClassification.h"

#include <string_view>

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "SessionManager/bridge/text/SecurityCode.h"

namespace kiv::quote {
namespace {

using kiv::ui::code::Begins;
using std::string_view;

// Shenzhen: funds, indices, repurchases, A and B shares; the growth board
// runs from 300 into its second range, 301.
QString ClassifyShenzhen(string_view code) {
    // The fund test runs first, so a code it accepts is a fund whatever the prefixes below would
    // say.
    if (kiv::ui::code::IsShenzhenFund(code)) return QStringLiteral("JYSJJ");
    if (Begins(code, "39")) return QStringLiteral("JYSZS");
    if (Begins(code, "131")) return QStringLiteral("ZQHG");
    if (Begins(code, "00") || Begins(code, "300") || Begins(code, "301")) return QStringLiteral("AGG");
    if (Begins(code, "20")) return QStringLiteral("BGG");
    return QStringLiteral("ABOTHER");
}

// Shanghai: funds (but the 58 range; a lone "5" counts as a fund),
// industry and concept blocks, repurchases, indices, the science board, A
// and B shares.
QString ClassifyShanghai(string_view code) {
    if (Begins(code, "5") && !Begins(code, "58")) return QStringLiteral("JYSJJ");
    if (Begins(code, "880")) {
        // The fourth character splits the blocks: "880301" gives HYBKZS and "880201" gives BKZS. A
        // bare "880" has no fourth character and gives BKZS.
        const char c3 = code.size() > 3 ? code[3] : '\0';
        return (c3 == '3' || c3 == '4') ? QStringLiteral("HYBKZS") : QStringLiteral("BKZS");
    }
    if (Begins(code, "20")) return QStringLiteral("ZQHG");
    // Codes outside the share range end here as indices, so the tests below see only codes inside
    // it. The fund, block and repurchase tests must stay above this line to be decided by their
    // own prefixes.
    if (!kiv::ui::code::InShanghaiShareRange(code)) return QStringLiteral("JYSZS");
    // These prefixes must be tested before the plain "6", or "688001" would come out as AGG
    // instead of KCB.
    for (const char* prefix : {"688", "689", "787", "789"}) {
        if (Begins(code, prefix)) return QStringLiteral("KCB");
    }
    if (Begins(code, "6")) return QStringLiteral("AGG");
    if (Begins(code, "900")) return QStringLiteral("BGG");
    return QStringLiteral("ABOTHER");
}

}  // namespace

QString ClassifyBreed(std::int16_t nSetcode, const QString& code, int nGgzzsFlag) {
    if (code.isEmpty()) return QStringLiteral("NONE");
    // Codes are ASCII; another character matches no rule.
    const QByteArray bytes = code.toLatin1();
    // The view only points into bytes, so the array must stay a named local that lives until the
    // function returns.
    const string_view ascii(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const bool bZzsIndex = nGgzzsFlag > 0 && Begins(ascii, "899");
    switch (nSetcode) {
        case 0: return ClassifyShenzhen(ascii);
        case 1: return ClassifyShanghai(ascii);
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
        // "L9" counts at any position in the code but only in upper case: "XXL9" gives QHZS,
        // "XX2501" gives MAINQH.
        case 60: return ascii.find("L9") != string_view::npos ? QStringLiteral("QHZS") : QStringLiteral("MAINQH");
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
    // toInt refuses text with anything but a number in it, so " 1 " gives 1 after trimming, while
    // "1x" gives 0 and leaves the setting off.
    const int n = value->trimmed().toInt(&bOk);
    return bOk ? n : 0;
}

}  // namespace kiv::quote
