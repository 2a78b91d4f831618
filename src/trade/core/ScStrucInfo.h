// ScStrucInfo: one market section of scinfo2.ini (code prefix, decimals,
// quantity limits, name rule), and the reader of that file's text.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QVariantMap>

#include "ui/common/KivProperty.h"

class ScStrucInfo {
public:
    std::shared_ptr<ScStrucInfo> deepcopy() const { return std::make_shared<ScStrucInfo>(*this); }
    // The keyed-archive form: "ScStrucInfo" and the field name per field.
    QVariantMap encodeWithCoder() const;
    static std::shared_ptr<ScStrucInfo> initWithCoder(const QVariantMap& coder);

    KIV_PROPERTY(std::int32_t, setcode, Setcode, 0)
    KIV_PROPERTY(QString, zqdm, Zqdm, QString())
    KIV_PROPERTY(std::int32_t, ntype, Ntype, 0)
    KIV_PROPERTY(std::int32_t, nzhlb, Nzhlb, 0)
    KIV_PROPERTY(QString, lbname, Lbname, QString())
    KIV_PROPERTY(std::int32_t, nxsflag, Nxsflag, 0)
    KIV_PROPERTY(std::int32_t, nbz, Nbz, 0)
    KIV_PROPERTY(std::int32_t, ngzbz, Ngzbz, 0)
    KIV_PROPERTY(QString, jldw, Jldw, QString())
    KIV_PROPERTY(std::int32_t, nxsdw, Nxsdw, 0)
    KIV_PROPERTY(std::int32_t, nzsdw, Nzsdw, 0)
    KIV_PROPERTY(std::int32_t, nkcdw, Nkcdw, 0)
    KIV_PROPERTY(std::int32_t, nsbdw, Nsbdw, 0)
    KIV_PROPERTY(std::int32_t, nsbxx, Nsbxx, 0)
    KIV_PROPERTY(std::int32_t, nsbsx, Nsbsx, 0)
    KIV_PROPERTY(float, fyj, Fyj, 0)
    KIV_PROPERTY(float, fqbj, Fqbj, 0)
    KIV_PROPERTY(QString, mcgz, Mcgz, QString())
};

// The sections of an scinfo2.ini text: none (the table stays as it was)
// when "SC_NUM=" or "SC_0001=" is missing or the count is not above 0;
// otherwise the records up to the first missing key (a missing key k stops
// the reading before line k-1 is taken).
std::optional<std::vector<std::shared_ptr<ScStrucInfo>>> ParseScInfo(const QString& text);
