// PositionInfo: the layout metrics of the quote and trading screens (row
// and bar heights, margins, spacings, font sizes with their bold flags,
// icon positions, line widths and side-panel shares), each a named float.
//
// Filled once when made, from two files of the home folder:
//   syscfg/posinfo_6p.dict  a property list whose "posinfo" array's first
//                           dictionary maps position keys to number texts;
//   syscfg/size_set.xml     the size file: the rates under /Root/Rate/IOS
//                           and the groups under /Root/Nodes, one Node per
//                           item (name, Ivalue, Ivalue<rate index>, IFem,
//                           Bold).
// A size node's value is its Ivalue3 when present, used as it stands;
// otherwise its Ivalue (or, outside "Default", the Default group's value
// of the same name as stored with two decimals), scaled by the key's rate
// when IFem is nonzero. Loads never clear: what a file does not name keeps
// its value. Nothing is reported; what cannot be read changes nothing.
//
// Thread-safety: built on one thread (or its two loads on two, see
// Unfilled), read-only after that.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>
#include <QVariantMap>

#include "ui/config/PositionInfoKeys.h"

class PositionInfo {
public:
    // A Node of a group of the size file, its attributes in UTF-8; absent
    // attributes read empty.
    struct SizeNode {
        std::string name;
        std::string current;  // Ivalue<rate index>
        std::string base;     // Ivalue
        std::string ifem;
        std::string bold;
    };

    // Loads the files of the home folder homePath (KivUtil::GetHomePath()
    // by default).
    explicit PositionInfo(const QString& homePath = QString());
    // Holds the defaults alone, for a caller that runs the two loads
    // itself. FillPosList and FillSizeSet write properties of their own
    // and read none the other writes: they may run at once, on two threads.
    struct Unfilled {};
    PositionInfo(Unfilled, const QString& homePath);

    // Reads the position list, then the size file (skin "white").
    void FillPosScheme();
    // Reads the position list alone.
    void FillPosList();
    // Applies a position dictionary: every value, a number text (or a
    // number), goes to addPosWithKey.
    void FillPosInfo(const QVariantMap& dict);
    // Stores pos into the position property named key; any other key
    // changes nothing. Answers true in every case.
    bool addPosWithKey(const QString& key, float pos);
    // Reads the size file: the rates, then every group in table order. The
    // skin name is not used: every skin shares the size file.
    void FillSizeSet(const QString& skinName);
    // Applies the nodes of one group of the size file, in document order.
    void GetSizeGroupInfo(std::string_view groupName, const std::vector<SizeNode>& nodes);
    // Works out and stores the value of one node (key: the group, "_" and
    // the node's name).
    void GetSizeValue(std::string_view key, const SizeNode& node, std::string_view gname);

    // The Default group's values as the fallbacks see them ("Default_Font"
    // -> "18.00"), from the last size load.
    const QHash<QString, QString>& defaultTexts() const { return m_pdefdict; }

    float m_nrateindex() const { return m_nrateindex_; }
    void setM_nrateindex(float v) { m_nrateindex_ = v; }
    float Rate_Font() const { return Rate_Font_; }
    void setRate_Font(float v) { Rate_Font_ = v; }
    float Rate_Size() const { return Rate_Size_; }
    void setRate_Size(float v) { Rate_Size_ = v; }
    float Rate_ImgSize() const { return Rate_ImgSize_; }
    void setRate_ImgSize(float v) { Rate_ImgSize_ = v; }
    float SP_Width1() const { return SP_Width1_; }
    void setSP_Width1(float v) { SP_Width1_ = v; }
    float SP_Width2() const { return SP_Width2_; }
    void setSP_Width2(float v) { SP_Width2_ = v; }

#define KIV_POSITION_ACCESSORS(name, Setter) \
    float name() const { return name##_; }   \
    void set##Setter(float v) { name##_ = v; }
    KIV_POSITION_KEYS(KIV_POSITION_ACCESSORS)
#undef KIV_POSITION_ACCESSORS

#define KIV_SIZE_ACCESSORS(name, Setter, rate) \
    float name() const { return name##_; }     \
    void set##Setter(float v) { name##_ = v; }
#define KIV_SIZE_BOLD_ACCESSORS_Size(name, Setter)
#define KIV_SIZE_BOLD_ACCESSORS_ImgSize(name, Setter)
#define KIV_SIZE_BOLD_ACCESSORS_Font(name, Setter)   \
    float name##Bold() const { return name##Bold_; } \
    void set##Setter##Bold(float v) { name##Bold_ = v; }
#define KIV_SIZE_BOLD_ACCESSORS(name, Setter, rate) KIV_SIZE_BOLD_ACCESSORS_##rate(name, Setter)
    KIV_SIZE_KEYS(KIV_SIZE_ACCESSORS)
    KIV_SIZE_KEYS(KIV_SIZE_BOLD_ACCESSORS)
#undef KIV_SIZE_ACCESSORS
#undef KIV_SIZE_BOLD_ACCESSORS
#undef KIV_SIZE_BOLD_ACCESSORS_Size
#undef KIV_SIZE_BOLD_ACCESSORS_ImgSize
#undef KIV_SIZE_BOLD_ACCESSORS_Font

    // The property of a position or size key (a bold value by its name
    // "<key>Bold"), for readers that hold the name as text; 0 for an
    // unknown name.
    float valueForKey(const QString& key) const;

private:
    enum class Rate { Size, Font, ImgSize };
    struct SizeSlot {
        float PositionInfo::*value;
        float PositionInfo::*bold;  // null unless a font key
        Rate rate;
    };
    static const QHash<QString, float PositionInfo::*>& positionSlots();
    // The position keys in UTF-8, for a reader of the bytes.
    static const std::unordered_map<std::string_view, float PositionInfo::*>& positionSlotsOfBytes();
    static const QHash<QString, SizeSlot>& sizeSlots();
    // The same table by the keys' bytes, for the size file's reader.
    static const SizeSlot* sizeSlotOf(std::string_view key);
    float rateOf(Rate rate) const;

    QString m_homePath;
    QHash<QString, QString> m_pdefdict;
    float m_nrateindex_ = 3;
    float Rate_Font_ = 1;
    float Rate_Size_ = 1;
    float Rate_ImgSize_ = 1;
    float SP_Width1_ = 0.33f;
    float SP_Width2_ = 0.33f;

#define KIV_POSITION_FIELD(name, Setter) float name##_ = 0;
    KIV_POSITION_KEYS(KIV_POSITION_FIELD)
#undef KIV_POSITION_FIELD
#define KIV_SIZE_FIELD(name, Setter, rate) float name##_ = 0;
#define KIV_SIZE_BOLD_FIELD_Size(name)
#define KIV_SIZE_BOLD_FIELD_ImgSize(name)
#define KIV_SIZE_BOLD_FIELD_Font(name) float name##Bold_ = 0;
#define KIV_SIZE_BOLD_FIELD(name, Setter, rate) KIV_SIZE_BOLD_FIELD_##rate(name)
    KIV_SIZE_KEYS(KIV_SIZE_FIELD)
    KIV_SIZE_KEYS(KIV_SIZE_BOLD_FIELD)
#undef KIV_SIZE_FIELD
#undef KIV_SIZE_BOLD_FIELD
#undef KIV_SIZE_BOLD_FIELD_Size
#undef KIV_SIZE_BOLD_FIELD_ImgSize
#undef KIV_SIZE_BOLD_FIELD_Font
};
