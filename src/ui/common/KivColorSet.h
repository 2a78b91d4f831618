// KivColorSet: the named colours of every skin, looked up by group and
// name ("SCGrid", "BackColor") for the current skin.
//
// Each skin of KivUtil's skin list has its colour file
// "skin/<folderName>/color_set.xml" in the home folder:
//
//   <Nodes>
//     <Default> <Node name="Up" R="255" G="0" B="0" Opacity="1"/> ... </Default>
//     <SCGrid>  <Node name="BackColor" R="20" G="20" B="20"/> ... </SCGrid>
//   </Nodes>
//
// Every child element of a group is a colour, whatever its element name;
// one without a name, R, G or B is skipped; Opacity defaults to 1. A later
// colour or group of the same name replaces an earlier one. Components are
// R/255, G/255, B/255 and Opacity, passed on as they are (a -1 component
// stays negative).
//
// The table is built once, for every skin of the list at that time, so a
// skin switch only changes the index used. A skin whose file is missing or
// malformed keeps its place in the table with no colours (every lookup
// answers white), so the skins after it keep their own colours.
//
// Lookup: white when the skin index has no entry or the group is absent
// (the group "Default" is not consulted then); the group's colour when it
// holds the name; else the "Default" group's colour of that name; else
// white.
//
// Thread-safety: built once under a once-only guard, read-only after that;
// any thread may read.
#pragma once

#include <cstdint>
#include <vector>

#include <QHash>
#include <QString>

#include "ui/common/KivRgba.h"

class KivColorSet {
public:
    // The one table, built on first use from the skin list (which must be
    // set before).
    static KivColorSet& sharedInstance();
    // A new skin list: the one table, if built already, is built again from
    // it, so that no colour of an earlier list outlives it.
    static void SkinListChanged();

    // A table of the current skin list and home folder (sharedInstance's
    // own; tests build theirs).
    KivColorSet();

    // The colour of the current skin (KivUtil::GetSkinScheme).
    KivRgba GetColor(const QString& group, const QString& attr) const;
    // The colour of the skin at nType.
    KivRgba GetColor(const QString& group, const QString& attr, std::uint64_t nType) const;
    // True when the skin's group holds the name (no "Default" fallback).
    bool ColorExist(const QString& group, const QString& attr) const;
    bool ColorExist(const QString& group, const QString& attr, std::uint64_t nType) const;

    // The number of skins the table holds.
    std::size_t SkinCount() const { return m_ColorDict.size(); }

private:
    using Group = QHash<QString, KivRgba>;
    using Scheme = QHash<QString, Group>;

    // Clears the table and loads every skin of the list.
    void initialize();
    // Appends the scheme of one skin folder (empty when its file fails).
    void initXML(const QString& folderName);
    const Scheme* SchemeAt(std::uint64_t nType) const;

    std::vector<Scheme> m_ColorDict;
};
