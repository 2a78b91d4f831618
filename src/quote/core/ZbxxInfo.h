// ZbxxInfo: the indicator catalogue. One Zbxxmx per formula of the formula
// store (in store order), the user's saved parameter values, and the
// default-indicator table: which indicator each chart pane shows by
// default per breed, and the charts' quick lists.
//
// Files, in the folder that holds the home folder (KivUtil::GetUnZipPath):
// - "zbparam.dict": { "zbinfo": [ paramdicts ] }, paramdicts mapping
//   "<name>_PARAM<i>" (i from 1) to the value as decimal text;
// - "zbtype.dict": { "zbtype": [ zbtypeDicts ] }; while it is absent the
//   shipped "config/zbtype.dict" of the home folder is read instead, but
//   writes always go to the first.
// Both are XML property lists, rewritten whole and atomically on every
// change; a failed write is reported by the result, the change in memory
// stays.
//
// Saved values win over the formula's defaults; a parameter that has no
// saved value (a formula whose parameter count grew since) takes its
// default. loadZbxxFromFile may run again at any time (after a user
// formula is imported or deleted) and rebuilds every description from the
// store, so the description under an index always belongs to the formula
// now at that index.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include "quote/core/Zbxxmx.h"

class CMainCalcInterface;
struct tag_INDEXINFO;

namespace kiv::platform {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace kiv::platform

class ZbxxInfo {
public:
    // Builds the catalogue from list 0 of the store and the two files.
    // False, with nothing changed, for a null store or an empty list 0.
    bool loadZbxxFromFile(const CMainCalcInterface* calc);
    // The same over any list of formula records: nCount records, formulaAt
    // answering the record at an index (null to skip it).
    bool loadZbxxFromList(int nCount, const std::function<const tag_INDEXINFO*(int)>& formulaAt);
    // The first description of that type; none when there is none.
    std::optional<Zbxxmx> getZbmxfromZbType(std::int16_t nType) const;
    // Replaces the description of m's type (the new one goes to the end),
    // stores its current values in paramdicts and writes "zbparam.dict":
    // the result of the write.
    bool SetZbmx(const Zbxxmx& m);
    // Stores value under key in zbtypeDicts and writes "zbtype.dict": the
    // result of the write. A null value is refused (false, nothing stored).
    bool SetCyZb(const QString& value, const QString& key);
    void releaseZbxxs() { zbmxs.clear(); }

    // Default indicators of the panes, per breed: the K-line chart's main
    // pane (FXTZB0_<breed>) and sub-panes 1 to 5, the time-share chart's
    // main pane (ZSTZBZT_) and sub-panes 1 to 5 (ZSTZB1_ ... ZSTZB5_; the
    // multi-day chart shares the keys). None when unset.
    std::optional<QString> GetFxtZtZb_Def(const QString& breed) const { return Value("FXTZB0_", breed); }
    std::optional<QString> GetFxtFt1Zb_Def(const QString& breed) const { return Value("FXTZB1_", breed); }
    std::optional<QString> GetFxtFt2Zb_Def(const QString& breed) const { return Value("FXTZB2_", breed); }
    std::optional<QString> GetFxtFt3Zb_Def(const QString& breed) const { return Value("FXTZB3_", breed); }
    std::optional<QString> GetFxtFt4Zb_Def(const QString& breed) const { return Value("FXTZB4_", breed); }
    std::optional<QString> GetFxtFt5Zb_Def(const QString& breed) const { return Value("FXTZB5_", breed); }
    std::optional<QString> GetZstZtZb_Def(const QString& breed) const { return Value("ZSTZBZT_", breed); }
    std::optional<QString> GetDrZstZtZb_Def(const QString& breed) const { return GetZstZtZb_Def(breed); }
    std::optional<QString> GetZstFt1Zb_Def(const QString& breed) const { return Value("ZSTZB1_", breed); }
    std::optional<QString> GetDrZstFt1Zb_Def(const QString& breed) const { return GetZstFt1Zb_Def(breed); }
    std::optional<QString> GetZstFtZb_Def(const QString& breed) const { return Value("ZSTZB2_", breed); }
    std::optional<QString> GetDrZstFtZb_Def(const QString& breed) const { return GetZstFtZb_Def(breed); }
    std::optional<QString> GetZstFt3Zb_Def(const QString& breed) const { return Value("ZSTZB3_", breed); }
    std::optional<QString> GetZstFt4Zb_Def(const QString& breed) const { return Value("ZSTZB4_", breed); }
    std::optional<QString> GetZstFt5Zb_Def(const QString& breed) const { return Value("ZSTZB5_", breed); }
    // The quick lists (names joined by ","); the breed is not used.
    std::optional<QString> GetFxtZtCyZb(const QString&) const { return Value("FXTZTCYZB"); }
    std::optional<QString> GetFxtFtCyZb(const QString&) const { return Value("FXTFTCYZB"); }
    std::optional<QString> GetZstFtCyZb(const QString&) const { return Value("ZSTFTCYZB"); }

    void SetFxtZtZb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("FXTZB0_", breed)); }
    void SetFxtFt1Zb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("FXTZB1_", breed)); }
    void SetFxtFt2Zb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("FXTZB2_", breed)); }
    void SetFxtFt3Zb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("FXTZB3_", breed)); }
    void SetFxtFt4Zb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("FXTZB4_", breed)); }
    void SetFxtFt5Zb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("FXTZB5_", breed)); }
    void SetZstZtZb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("ZSTZBZT_", breed)); }
    void SetDrZstZtZb_Def(const QString& value, const QString& breed) { SetZstZtZb_Def(value, breed); }
    void SetZstFt1Zb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("ZSTZB1_", breed)); }
    void SetDrZstFt1Zb_Def(const QString& value, const QString& breed) { SetZstFt1Zb_Def(value, breed); }
    void SetZstFtZb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("ZSTZB2_", breed)); }
    void SetDrZstFtZb_Def(const QString& value, const QString& breed) { SetZstFtZb_Def(value, breed); }
    void SetZstFt3Zb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("ZSTZB3_", breed)); }
    void SetZstFt4Zb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("ZSTZB4_", breed)); }
    void SetZstFt5Zb_Def(const QString& value, const QString& breed) { SetCyZb(value, Key("ZSTZB5_", breed)); }
    bool SetFxtZtCyZb(const QString& value, const QString&) { return SetCyZb(value, Key("FXTZTCYZB")); }
    bool SetFxtFtCyZb(const QString& value, const QString&) { return SetCyZb(value, Key("FXTFTCYZB")); }
    bool SetZstFtCyZb(const QString& value, const QString&) { return SetCyZb(value, Key("ZSTFTCYZB")); }

    // Kept for callers; the catalogue does not use them.
    bool bqueryqhflag = false;
    std::optional<QDateTime> saveDate;
    std::vector<Zbxxmx> zbmxs;
    QVariantMap paramdicts;
    QVariantMap zbtypeDicts;

    // Keyed archiving: zbmxs under "ZbxxInfomxs".
    static QString archiveClassName() { return QStringLiteral("ZbxxInfo"); }
    void encodeWithCoder(kiv::platform::KeyedArchiver& coder) const;
    void initWithCoder(const kiv::platform::KeyedUnarchiver& coder);

private:
    static QString Key(const char* prefix, const QString& breed = {}) { return QLatin1String(prefix) + breed; }
    std::optional<QString> Value(const char* prefix, const QString& breed = {}) const;
    Zbxxmx Describe(const tag_INDEXINFO& record) const;
};
