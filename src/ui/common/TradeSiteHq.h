// TradeSiteHq: one quote host the auxiliary socket client can connect to
// (address, port, name, host type, weight, branch ids) with the times its
// last probe measured. Kept in keyed archives, without the probe state.
#pragma once

#include <cstdint>

#include <QString>

#include "ui/common/KivProperty.h"

namespace kiv::platform {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace kiv::platform

class TradeSiteHq {
    KIV_PROPERTY(bool, tradever, Tradever, false)
    KIV_PROPERTY(bool, bfindbest, Bfindbest, false)  // the connection-time probe has started
    KIV_PROPERTY(std::int32_t, nport, Nport, 0)
    KIV_PROPERTY(std::int32_t, weight, Weight, 0)
    KIV_PROPERTY(std::int32_t, hosttype, Hosttype, 0)
    KIV_PROPERTY(QString, sname, Sname, QString())
    KIV_PROPERTY(QString, ip, Ip, QString())
    KIV_PROPERTY(QString, yybids, Yybids, QString())
    KIV_PROPERTY(double, ntime, Ntime, -1)  // seconds the probe's connect took; -1 until measured
    KIV_PROPERTY(double, stime, Stime, -1)  // seconds to the probe's first answer; -1 until measured

public:
    // A new host with the start values and the seven archived values.
    TradeSiteHq deepcopy() const;

    static QString archiveClassName() { return QStringLiteral("TradeSiteHq"); }
    void encodeWithCoder(kiv::platform::KeyedArchiver& coder) const;
    // A decoded host starts from zeroed probe state: bfindbest false,
    // ntime and stime 0.
    void initWithCoder(const kiv::platform::KeyedUnarchiver& coder);
};
