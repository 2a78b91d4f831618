// Records of the older order form: InputSave, what the form remembers of
// the current order (in memory only), and Tradeccf, the form's fixed
// trading settings with the test for the codes it trades as outbound and
// inbound orders.
//
// Main thread.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

struct InputSave {
    std::int16_t accoutType = 0;  // account type of the current shareholder code
    std::int32_t kivbranchid = 0;
    std::int32_t authtype = 0;
    QString gddm;  // shareholder code of the current order
    QString branchId;
    QString accout;
    QString wtfs;
    QString yhdm;
    QString dbphz_gddm;
    QString dbphz_mm;

    bool operator==(const InputSave&) const = default;
};

struct Tradeccf {
    bool bweaktip = false;
    // Quantity unit of bond and repo orders on markets 0 and 1: nonzero
    // hands ("手"), 0 pieces ("张").
    std::int32_t nszgzdw = 0;
    std::int32_t nshgzdw = 1;
    bool m_bjjzndtex = true;
    std::int32_t nLSWTJGTS = 31;
    std::int32_t m_bAllowBjnull = 0;
    std::optional<QStringList> lcgsdm;
    std::optional<QStringList> exceptlcgsdm;
    std::optional<QStringList> zyckgpdms;  // further prefixes of IsZyckgpdm
    std::optional<QStringList> gsdm_selgds;

    // The form's fixed settings; reads no file.
    void loadTradeccf();
    // 1 when the code is longer than one of the prefixes "09", "104",
    // "105", "106", "107" (then those of zyckgpdms) and begins with it;
    // else 0 (also for an empty code).
    std::int32_t IsZyckgpdm(const QString& code) const;
};
