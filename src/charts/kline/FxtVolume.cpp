/*
 * Scales chart volumes by the security's volume unit and writes them as text, falling back to 1
 * wherever a unit is not positive.
 */
#include "charts/kline/FxtVolume.h"

#include "formula/vol_unit.h"

namespace kiv::charts {

float FxtVolumeUnit(int setcode, const QString& code) {
    if (code.isEmpty()) return 1;
    const float unit = GetVolUnit(static_cast<std::int16_t>(setcode), code.toUtf8().constData());
    return unit > 0 ? unit : 1;
}

QString FxtVolumeText(double v) {
    if (v >= 100000000.0) return QString::asprintf("%.1f亿", v / 100000000.0);
    if (v >= 100000.0) return QString::asprintf("%.1f万", v / 10000.0);
    if (v > 0) return QString::asprintf("%.0f", v);
    return QStringLiteral("0");
}

double FxtBarShares(float barVolume, float unit) {
    const double u = unit > 0 ? unit : 1;
    // A bar of 5000 with unit 100 gives 50 hands, hence 5000 shares.
    return barVolume / u * 100.0;
}

}  // namespace kiv::charts
