// Yhxxmx: one bank link of the fund account, from the bank-information
// answer (currency 132, password flags 1121, 1120 and 1123, bank code
// 1101, bank name 1102, bank account 1103, fund account 121). Kept in
// keyed archives.
#pragma once

#include <cstdint>

#include <QString>

#include "ui/common/KivProperty.h"

namespace kiv::platform {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace kiv::platform

class Yhxxmx {
    KIV_PROPERTY(std::int32_t, nbz, Nbz, 0)              // 0 renminbi, 1 US dollar, 2 Hong Kong dollar
    KIV_PROPERTY(std::int32_t, nzcmmflag, Nzcmmflag, 0)  // transfer out needs the password
    KIV_PROPERTY(std::int32_t, nzrmmflag, Nzrmmflag, 0)  // transfer in needs the password
    KIV_PROPERTY(std::int32_t, nyemmflag, Nyemmflag, 0)  // bank balance query needs the password
    KIV_PROPERTY(QString, yhdm, Yhdm, QString())
    KIV_PROPERTY(QString, yhmc, Yhmc, QString())
    KIV_PROPERTY(QString, yhzh, Yhzh, QString())
    KIV_PROPERTY(QString, zjzh, Zjzh, QString())

public:
    // The currency's name: "美元", "港币", or "人民币" for any other value.
    QString GetBzStr() const;
    Yhxxmx deepcopy() const { return *this; }
    bool operator==(const Yhxxmx&) const = default;

    static QString archiveClassName() { return QStringLiteral("Yhxxmx"); }
    void encodeWithCoder(kiv::platform::KeyedArchiver& coder) const;
    void initWithCoder(const kiv::platform::KeyedUnarchiver& coder);
};
