#include "charts/common/ChartBreed.h"

#include "SessionManager/bridge/text/BreedType.h"

namespace kiv::charts {

QString GetZBSys_BreedType(const QString& gglb, int setcode) {
    switch (GetBigSCType(setcode)) {
        case 2: return QStringLiteral("BREED_HK");
        case 3: return QStringLiteral("BREED_QH");
        case 4: return QStringLiteral("BREED_FE");
        case 5: return QStringLiteral("BREED_IDX");
        case 12: return QStringLiteral("BREED_QQ");
        default: break;
    }
    if (setcode != 0 && setcode != 1) {
        const int c = GetBigSCType(setcode);
        return c >= 8 && c <= 11 ? QStringLiteral("BREED_DAYLINE") : QStringLiteral("BREED_OT");
    }
    if (gglb == QStringLiteral("JYSZS") || gglb == QStringLiteral("BKZS") || gglb == QStringLiteral("HYBKZS"))
        return QStringLiteral("BREED_ZS");
    return QStringLiteral("BREED_SZSH");
}

}  // namespace kiv::charts
