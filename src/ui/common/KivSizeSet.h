// KivSizeSet: row heights, font sizes and image sizes of the list and
// trading screens, looked up by group and item ("SCGrid", "Height") in the
// size file "syscfg/size_set.xml" of the home folder:
//
//   <Root>
//     <Nodes>
//       <Default> <Node name="Font" Ivalue="13" Bold="NO"/> ... </Default>
//       <SCGrid>  <Node name="Height" Ivalue="24"/> ... </SCGrid>
//     </Nodes>
//     <Rate><IOS>
//       <Font em0="0.9" em1="1" em2="1.1" em3="1" em4="1.2"/>
//       <Size .../> <ImgSize .../>
//     </IOS></Rate>
//   </Root>
//
// Every child element of a group is an item, whatever its element name;
// one without a name is skipped; a later item or group of the same name
// replaces an earlier one. Ivalue is a base value scaled by the rate em3 of
// its family (font, size or image size); Ivalue0 to Ivalue5 are values of
// the size levels, never scaled; Bold is a truth value ("YES", "1", ...).
// Rates missing from the file are 0.
//
// Scaled value: 0 when the group is absent; the item of the group, else
// the item of the same name in "Default", else 0; its Ivalue × em3 when it
// has an Ivalue, else its Ivalue3 (0 when absent).
//
// A missing or malformed file leaves an empty table: every size reads 0.
//
// Thread-safety: built once under a once-only guard, read-only after that;
// any thread may read.
#pragma once

#include <array>
#include <optional>

#include <QHash>
#include <QString>

// A font as the size table describes it: a size in points and a weight.
// Views make the font with kiv::platform::systemFont (toQFont in
// ui/common/widgets/KivStyleQt.h).
struct KivFontSpec {
    double pointSize = 0;
    bool bold = false;

    bool operator==(const KivFontSpec&) const = default;
};

class KivSizeSet {
public:
    // The one table, built on first use.
    static KivSizeSet& sharedInstance();

    // A table of the current home folder's size file (sharedInstance's own;
    // tests build theirs).
    KivSizeSet();

    // Reads the current home folder's size file again: the start-up, once
    // it has unpacked or repaired the home folder, so that a table first
    // asked for before (by another start in the same process) is not kept.
    void reload() { initialize(); }

    // The scaled value of the item with the rate em3 (em0 to em2 are
    // accepted and not used).
    double GetFValue(const QString& group, const QString& attr, double em0, double em1, double em2, double em3) const;
    // A font size in points, a size, an image size: scaled by their family.
    double GetFont(const QString& group, const QString& attr) const;
    double GetSize(const QString& group, const QString& attr) const;
    double GetImgSize(const QString& group, const QString& attr) const;
    // The system font of GetFont's size, bold when the item found (with the
    // "Default" fallback) has a true Bold.
    KivFontSpec GetBoldFont(const QString& group, const QString& attr) const;
    // The item's own Bold; false when the group or the item is missing (no
    // "Default" fallback).
    bool isFontBold(const QString& group, const QString& attr) const;
    // The item's Ivalue5, unscaled (with the "Default" fallback); 0 when
    // not found.
    double GetSizeByHeight(const QString& group, const QString& attr) const;

private:
    // One item: the attributes the file gives (absent ones stay empty).
    struct Item {
        std::optional<float> ivalue;
        std::array<std::optional<float>, 6> levels;  // Ivalue0 to Ivalue5
        bool bold = false;
    };
    using Group = QHash<QString, Item>;
    using Rates = std::array<double, 5>;  // em0 to em4

    void initialize();
    void initXML();
    // The group's item, else "Default"'s; null when the group is absent.
    const Item* FindItem(const QString& group, const QString& attr) const;

    QHash<QString, Group> m_IValueDict;
    Rates font_em{};
    Rates size_em{};
    Rates imgsize_em{};
};
