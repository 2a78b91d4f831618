// ZbEditModel: the indicator parameter editor without a window. It holds
// the formula being edited (the store's record), its description in the
// indicator catalogue (or a new one when the catalogue has none), and the
// text of every parameter's value field, whether or not its row is on
// screen.
//
// Saving reads each text as an integer (leading blanks and a sign allowed,
// the digits up to the first other character; a text that does not start
// with a number reads 0), brings it into the catalogue's bounds and, only
// when a value changed, stores the values in the catalogue and writes them
// into "syscfg/zstZbParam.ini" and "syscfg/fxtZbParam.ini" of the home
// folder: section the indicator's name, key "TOALL", the values each
// followed by a comma ("12,26,9,"), lines ending in CR LF. A name that would
// break the INI form ("]", "=", CR or LF) is left out of the two files; the
// catalogue still takes the values.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "quote/core/Zbxxmx.h"

class ZbxxInfo;
struct tag_INDEXINFO;

namespace kiv::charts {

class ZbEditModel {
public:
    // The record of the formula (null: nothing to edit) and the catalogue
    // (null: none; the description is new and a save stores nothing in it).
    ZbEditModel(const tag_INDEXINFO* record, ZbxxInfo* catalogue);

    // min(nParaNum, 16); 0 without a record.
    int parameterCount() const;
    const tag_INDEXINFO* record() const { return m_pgsinfo; }
    const Zbxxmx& m_zbmx() const { return zbmx_; }
    bool m_bnewzbflag() const { return newzb_; }

    // The value field of parameter i.
    const QString& valueText(int i) const { return values_[static_cast<std::size_t>(i)]; }
    void setValueText(int i, const QString& text);
    // "恢复默认值": every field takes the formula's default; nothing is
    // stored.
    void ReturnDefault();

    // The integer a field's text counts as.
    static std::int32_t readValue(const QString& text);

    struct SaveResult {
        bool changed = false;
        bool catalogueWritten = false;     // when changed: the catalogue's file was written
        bool iniWritten = false;           // when changed: both INI files took the entry
        std::vector<std::int32_t> values;  // the values as saved
    };
    SaveResult OnSaveParam();

    // Writes the description's current values into both parameter files of
    // the home folder: whether both took them (false, nothing written, for
    // a name that the INI form cannot hold).
    static bool FlushUserParamToIniFile(const Zbxxmx& zbmx);
    // The value text of the entry: "12,26,9,".
    static QString iniValue(const Zbxxmx& zbmx);
    static bool iniSafeName(const QString& name);

private:
    const tag_INDEXINFO* m_pgsinfo;
    ZbxxInfo* catalogue_;
    Zbxxmx zbmx_;
    bool newzb_ = false;
    std::vector<QString> values_;
};

}  // namespace kiv::charts
