/*
 * Turns two files of the home folder into the float members of a PositionInfo, with member
 * pointers looked up by key text. The constructor sets the defaults first and the loads then write
 * over them. The position list goes through a quick streaming read, with a full parse as the
 * fallback. The size file is first collected whole by a stream handler, then applied group by
 * group. The rates must be stored before any group, and the Default group must come before the
 * others, because its results are kept as texts in m_pdefdict and serve as fallbacks for them.
 */
#include "ui/config/PositionInfo.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

#include "ui/common/KeyTable.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/AsciiBytes.h"
#include "ui/platform/ListDictionaryStream.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/XmlStream.h"

namespace {

// A position value: a number text read by its leading number (an empty
// text gives 0); a number as it is.
float PositionNumber(const QVariant& value) {
    // The text is read as a double and narrowed to float only here, the same way the streaming
    // read in FillPosList does it, so both ways of loading give the same value.
    if (value.typeId() == QMetaType::QString) return static_cast<float>(TextDoubleValue(value.toString()));
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A value that does not convert to a number becomes 0, and FillPosInfo stores that 0. This
    // differs from an unknown key, which changes nothing.
    return ok ? static_cast<float>(number) : 0.0f;
}

// The number of a text of the size file or the position list:
// TextDoubleValue of its characters, widened in place when they are ASCII.
double SizeNumber(std::string_view utf8) {
    // Numbers in these files are short, so up to 32 bytes are widened on the stack without
    // building a QString. A text of exactly 32 still fits, since the view carries its length and
    // needs no terminator.
    constexpr std::size_t kInPlace = 32;
    if (utf8.size() <= kInPlace && kiv::platform::isAscii(utf8)) {
        char16_t wide[kInPlace];
        // Copying byte by byte gives the right characters only for ASCII, where one byte is one
        // character. That is why isAscii is checked first and other texts are decoded by fromUtf8.
        std::copy(utf8.begin(), utf8.end(), wide);
        return TextDoubleValue(QStringView(wide, static_cast<qsizetype>(utf8.size())));
    }
    return TextDoubleValue(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// The result is used for IFem, where only zero or nonzero matters. When the byte reader gives no
// answer, the text is decoded and read by TextIntValue instead.
std::int32_t SizeInteger(std::string_view utf8) {
    // An empty optional means that the quick reader did not answer, not that the number is 0, so
    // the two must be kept apart here.
    const std::optional<std::int32_t> ascii = AsciiTextIntValue(utf8);
    return ascii ? *ascii : TextIntValue(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// Keys by their bytes, found without a string of their own.
struct BytesHash {
    using is_transparent = void;
    // A std::string and a string_view of the same characters hash alike, so a map with string keys
    // can be searched by a view. The lookup also needs the transparent std::equal_to<> given
    // beside this hash; without both, find would not accept a view.
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The size file as the loader applies it: the first /Root/Rate/IOS/<rate>
// element's rate attribute for each rate, and the nodes of /Root/Nodes
// by group.
class SizeReader : public kiv::platform::XmlStreamHandler {
public:
    // Both attribute names carry the rate index. With the default index 3 they are "em3" for the
    // rates and "Ivalue3" for the nodes.
    SizeReader(std::string rateAttribute, std::string currentAttribute)
        : m_rateAttribute(std::move(rateAttribute)), m_currentAttribute(std::move(currentAttribute)) {}

    // Tracks the place in the document by depth alone and does nothing when an element ends. This
    // works because a new element at depth 1 or 2 resets the state for its level before any of its
    // children arrive. For /Root/Nodes/ZXGrid/Node, depth 0 sets m_root, depth 1 m_section, depth
    // 2 m_group, and depth 3 adds the node. Deeper elements are ignored.
    void startElement(int depth, std::string_view name, const kiv::platform::XmlStreamAttributes& attributes) override {
        if (depth == 0) {
            // With a root of another name every section becomes None, so neither rates nor nodes
            // are collected.
            m_root = kiv::platform::isName(name, "Root");
        } else if (depth == 1) {
            m_section = !m_root                                ? Section::None
                        : kiv::platform::isName(name, "Rate")  ? Section::Rate
                        : kiv::platform::isName(name, "Nodes") ? Section::Nodes
                                                               : Section::None;
        } else if (depth == 2) {
            m_ios = m_section == Section::Rate && kiv::platform::isName(name, "IOS");
            // Every element under Nodes gets a group, also one whose name is not in
            // KIV_SIZE_GROUPS; such a group is collected but not asked for later. A group name
            // that appears twice returns to the same vector, so its nodes join in document order.
            m_group = m_section == Section::Nodes ? &groupOf(name) : nullptr;
        } else if (depth == 3 && m_ios) {
            std::optional<std::string>* rate = kiv::platform::isName(name, "Font")      ? &font
                                               : kiv::platform::isName(name, "Size")    ? &size
                                               : kiv::platform::isName(name, "ImgSize") ? &imgSize
                                                                                        : nullptr;
            // A rate that already holds a value is left alone, so a second Font element under IOS
            // does not replace the first.
            if (rate && !*rate) *rate = attributes.bytes(m_rateAttribute);
        } else if (depth == 3 && m_group && kiv::platform::isName(name, "Node")) {
            // Filled in place: a node moved in would move its five texts.
            readNode(attributes, m_group->emplace_back());
        }
    }

    // Gives null when the file has no such group, and an empty vector when the group is there
    // without nodes. The pointer leads into the reader and is good only while the reader lives.
    const std::vector<PositionInfo::SizeNode>* nodes(std::string_view group) const {
        const auto found = m_groups.find(group);
        return found == m_groups.end() ? nullptr : &found->second;
    }

    // An empty optional means the rate was not found, and FillSizeSet then keeps the rate it has.
    // A plain string could not tell that from an empty text, which reads as 0.
    std::optional<std::string> font, size, imgSize;

private:
    enum class Section { None, Rate, Nodes };

    // The node's five texts in one pass over its attributes instead of a
    // search for each; of a name given twice the first counts, as
    // XmlStreamAttributes::bytes takes it.
    void readNode(const kiv::platform::XmlStreamAttributes& attributes, PositionInfo::SizeNode& node) const {
        // One bit for each text, so that seen can hold any mix of them. After name and Ivalue it
        // is 1 + 2 * 2 = 5; a second name attribute finds bit 1 set and is dropped.
        enum : unsigned { kName = 1, kCurrent = 2, kBase = 4, kIfem = 8, kBold = 16 };
        unsigned seen = 0;
        const auto take = [&](int i, unsigned which, std::string& text) {
            // The bit is tested rather than the text, because an attribute may be present with an
            // empty value and must still count as the first.
            if (seen & which) return;
            seen |= which;
            text = attributes.bytesAt(i);
        };
        for (int i = 0; i < attributes.count(); ++i) {
            const char* name = attributes.nameAt(i);
            // Tested apart from the switch because its name is known only at run time. It starts
            // with 'I' as well, so "Ivalue3" also reaches that case, but the whole-name
            // comparisons there match neither "Ivalue" nor "IFem" and it is taken just once.
            if (name[0] == m_currentAttribute[0] && m_currentAttribute == name) take(i, kCurrent, node.current);
            // Told apart by their first letters, compared in place.
            switch (name[0]) {
                case 'n':
                    if (std::strcmp(name, "name") == 0) take(i, kName, node.name);
                    break;
                case 'I':
                    if (std::strcmp(name, "Ivalue") == 0) take(i, kBase, node.base);
                    else if (std::strcmp(name, "IFem") == 0) take(i, kIfem, node.ifem);
                    break;
                case 'B':
                    if (std::strcmp(name, "Bold") == 0) take(i, kBold, node.bold);
                    break;
                default: break;
            }
        }
    }

    // Looks the group up by its bytes first, so a string for the key is built only when the group
    // is new.
    std::vector<PositionInfo::SizeNode>& groupOf(std::string_view name) {
        const auto found = m_groups.find(name);
        if (found != m_groups.end()) return found->second;
        // Room for a group's nodes at once: the shipped groups hold a few
        // each.
        std::vector<PositionInfo::SizeNode>& group = m_groups[std::string(name)];
        // A group with more than eight nodes still works: the vector grows, and m_group stays good
        // because it points to the vector itself and not to its elements.
        group.reserve(kGroupNodes);
        return group;
    }

    static constexpr std::size_t kGroupNodes = 8;

    const std::string m_rateAttribute;
    const std::string m_currentAttribute;
    std::unordered_map<std::string, std::vector<PositionInfo::SizeNode>, BytesHash, std::equal_to<>> m_groups;
    bool m_root = false;
    Section m_section = Section::None;
    bool m_ios = false;
    // Points into m_groups. References to the values of an unordered_map survive a rehash, so
    // adding further groups does not disturb it; another kind of map might not keep this promise.
    // Null outside the Nodes section.
    std::vector<PositionInfo::SizeNode>* m_group = nullptr;
};

// The index is a float but is written without decimals, so 3.0 gives "Ivalue3". A fractional index
// is rounded: 2.6 also gives "Ivalue3".
std::string RateIndexed(const char* prefix, float rateIndex) {
    return prefix + QString::number(static_cast<double>(rateIndex), 'f', 0).toStdString();
}

}  // namespace

// The delegated constructor has set the home path and the defaults by the time FillPosScheme runs,
// so values from the files win over the defaults.
PositionInfo::PositionInfo(const QString& homePath) : PositionInfo(Unfilled{}, homePath) { FillPosScheme(); }

PositionInfo::PositionInfo(Unfilled, const QString& homePath)
    : m_homePath(homePath.isEmpty() ? KivUtil::GetHomePath() : homePath) {
    // The generated fields all start at 0, so the few defaults that differ are set here. Each is a
    // key of the size file and is replaced when the file has a node for it; otherwise the value
    // here stays.
    GGK_fst_xjx_ = GGK_fst_jjx_ = GGK_drfst_xjx_ = GGK_drfst_jjx_ = 1.5f;
    GGK_fxt_xxx_ = 0.75f;
    GGKPanKou_MMPSpanLine_ = 0.5f;
    HP_Width1_ = HP_Width2_ = 0.25f;
}

const QHash<QString, float PositionInfo::*>& PositionInfo::positionSlots() {
    // Each row pairs a key's text with the member of that name plus an underscore: EDGE_W becomes
    // {"EDGE_W", &PositionInfo::EDGE_W_}. The table holds member pointers rather than addresses,
    // so one table serves every PositionInfo.
    static constexpr KeyRow<float PositionInfo::*> kRows[] = {
#define KIV_POSITION_SLOT(name, Setter) {#name, &PositionInfo::name##_},
        KIV_POSITION_KEYS(KIV_POSITION_SLOT)
#undef KIV_POSITION_SLOT
    };
    // Built on the first call and shared by all objects. The language makes the first use of a
    // local static safe across threads, which matters when loads run at the same time.
    static const QHash<QString, float PositionInfo::*> table = HashOfRows(kRows);
    return table;
}

const std::unordered_map<std::string_view, float PositionInfo::*>& PositionInfo::positionSlotsOfBytes() {
    static constexpr KeyRow<float PositionInfo::*> kRows[] = {
#define KIV_POSITION_SLOT(name, Setter) {#name, &PositionInfo::name##_},
        KIV_POSITION_KEYS(KIV_POSITION_SLOT)
#undef KIV_POSITION_SLOT
    };
    // The views in this map own no text. They may be kept for the whole run because the keys they
    // refer to have static storage; keys built at run time could not be added this way.
    static const std::unordered_map<std::string_view, float PositionInfo::*> table = [] {
        std::unordered_map<std::string_view, float PositionInfo::*> keys;
        keys.reserve(std::size(kRows));
        // A key given twice keeps its last property, as in positionSlots.
        for (const KeyRow<float PositionInfo::*>& row : kRows) keys.insert_or_assign(row.key, row.value);
        return keys;
    }();
    return table;
}

const QHash<QString, PositionInfo::SizeSlot>& PositionInfo::sizeSlots() {
// These helpers are chosen by pasting the third column of a key row onto KIV_SIZE_BOLD_. Only Font
// yields a bold member; the other two yield null, which readers of the slot test before using it.
#define KIV_SIZE_BOLD_Size(name) nullptr
#define KIV_SIZE_BOLD_ImgSize(name) nullptr
#define KIV_SIZE_BOLD_Font(name) &PositionInfo::name##Bold_
// For X(Default_Font, Default_Font, Font) the row becomes "Default_Font" with &Default_Font_,
// &Default_FontBold_ and Rate::Font. For X(Default_Height, Default_Height, Size) the bold pointer
// is null.
#define KIV_SIZE_SLOT(name, Setter, rate) \
    {#name, SizeSlot{&PositionInfo::name##_, KIV_SIZE_BOLD_##rate(name), Rate::rate}},
    static constexpr KeyRow<SizeSlot> kRows[] = {KIV_SIZE_KEYS(KIV_SIZE_SLOT)};
#undef KIV_SIZE_SLOT
#undef KIV_SIZE_BOLD_Size
#undef KIV_SIZE_BOLD_ImgSize
#undef KIV_SIZE_BOLD_Font
    static const QHash<QString, SizeSlot> table = HashOfRows(kRows);
    return table;
}

// The answer points into a static table that does not change once built, so callers may keep it.
// Null means the key is not one of the size file's.
const PositionInfo::SizeSlot* PositionInfo::sizeSlotOf(std::string_view key) {
    static const auto table = [] {
        std::unordered_map<std::string, SizeSlot, BytesHash, std::equal_to<>> rows;
        // Copied from sizeSlots instead of being generated again, so the two tables cannot drift
        // apart.
        for (auto it = sizeSlots().constBegin(); it != sizeSlots().constEnd(); ++it)
            rows.emplace(it.key().toStdString(), it.value());
        return rows;
    }();
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

float PositionInfo::valueForKey(const QString& key) const {
    // Whole names are tried first, position keys before size keys, and only then the "Bold"
    // ending.
    if (const auto pos = positionSlots().constFind(key); pos != positionSlots().constEnd()) return this->*(*pos);
    if (const auto size = sizeSlots().constFind(key); size != sizeSlots().constEnd()) return this->*(size->value);
    if (key.endsWith(QLatin1String("Bold"))) {
        // Cutting the four letters of "Bold" leaves the font key: "Default_FontBold" finds
        // Default_Font and returns its bold value. "Default_HeightBold" finds Default_Height,
        // whose bold pointer is null, and so ends at 0 like an unknown name.
        const auto size = sizeSlots().constFind(key.chopped(4));
        if (size != sizeSlots().constEnd() && size->bold) return this->*(size->bold);
    }
    return 0;
}

float PositionInfo::rateOf(Rate rate) const {
    switch (rate) {
        case Rate::Size: return Rate_Size_;
        case Rate::Font: return Rate_Font_;
        case Rate::ImgSize: return Rate_ImgSize_;
    }
    // Reached only by a value that is none of the enumerators; a rate of 1 leaves sizes unscaled.
    return 1;
}

void PositionInfo::FillPosScheme() {
    FillPosList();
    FillSizeSet(QStringLiteral("white"));
}

void PositionInfo::FillPosList() {
    const std::optional<QByteArray> bytes =
        kiv::platform::readPropertyListBytes(KivUtil::JoinPath(m_homePath, QStringLiteral("syscfg/posinfo_6p.dict")));
    if (!bytes) return;
    // The positions of the document read as the parser goes, applied once
    // it is all read; one it does not read (a text beyond ASCII, values of
    // other kinds) is read through its dictionary.
    class Positions : public kiv::platform::ListDictionarySink {
    public:
        // Answers true to go on and false to give up the quick read. The key is looked up first,
        // so a text beyond ASCII under an unknown key is passed over and does not force the slower
        // parse.
        bool take(std::string_view key, std::string_view text) override {
            const auto slot = positionSlotsOfBytes().find(key);
            if (slot == positionSlotsOfBytes().end()) return true;
            if (!kiv::platform::isAscii(text)) return false;
            values.emplace_back(slot->second, static_cast<float>(SizeNumber(text)));
            return true;
        }

        // In document order: of a key given twice the last value stays,
        // as in the dictionary.
        std::vector<std::pair<float PositionInfo::*, float>> values;
    };
    Positions positions;
    if (kiv::platform::readListDictionary(*bytes, "posinfo", positions)) {
        // The members are written only after the whole read has succeeded. A document given up
        // halfway therefore leaves no partial values behind before the dictionary way starts.
        for (const auto& [slot, value] : positions.values) this->*slot = value;
        return;
    }
    // The same bytes are parsed again in full. Each level is checked for its type before it is
    // used, and a document of another shape leaves the properties as they were.
    const auto list = kiv::platform::parsePropertyList(*bytes);
    if (list && list.value().typeId() == QMetaType::QVariantMap) {
        const QVariant posinfo = list.value().toMap().value(QStringLiteral("posinfo"));
        if (posinfo.typeId() == QMetaType::QVariantList) {
            const QVariantList entries = posinfo.toList();
            // Only the first dictionary of the array is applied. The empty check must come first,
            // because front() may not be called on an empty list.
            if (!entries.isEmpty() && entries.front().typeId() == QMetaType::QVariantMap)
                FillPosInfo(entries.front().toMap());
        }
    }
}

void PositionInfo::FillPosInfo(const QVariantMap& dict) {
    for (auto it = dict.constBegin(); it != dict.constEnd(); ++it) addPosWithKey(it.key(), PositionNumber(it.value()));
}

bool PositionInfo::addPosWithKey(const QString& key, float pos) {
    const auto slot = positionSlots().constFind(key);
    if (slot != positionSlots().constEnd()) this->*(*slot) = pos;
    return true;
}

void PositionInfo::FillSizeSet(const QString& /*skinName*/) {
    // The attribute names are fixed when the load starts. A later setM_nrateindex has no effect on
    // the values until FillSizeSet is called again.
    SizeReader reader(RateIndexed("em", m_nrateindex_), RateIndexed("Ivalue", m_nrateindex_));
    // The reader gathers everything on its own, so a file that fails to read returns here before
    // any rate, size or default text has been touched.
    if (!kiv::platform::readXmlStreamFile(KivUtil::JoinPath(m_homePath, QStringLiteral("syscfg/size_set.xml")), reader))
        return;
    const auto readRate = [](const std::optional<std::string>& text, float& rate) {
        if (text) rate = static_cast<float>(SizeNumber(*text));
    };
    // The rates have to be in place before the groups are applied, since GetSizeValue takes them
    // through rateOf. A rate missing from the file keeps its earlier value, 1 unless it was set or
    // loaded.
    readRate(reader.font, Rate_Font_);
    readRate(reader.size, Rate_Size_);
    readRate(reader.imgSize, Rate_ImgSize_);

    // The fallback texts are dropped on each load so that they come from this file alone. The
    // float properties are not reset.
    m_pdefdict.clear();
#define KIV_SIZE_GROUP_NAME(name) name,
    static constexpr std::string_view kGroups[] = {KIV_SIZE_GROUPS(KIV_SIZE_GROUP_NAME)};
#undef KIV_SIZE_GROUP_NAME
    // Groups are applied in table order, not in the order of the file. A file that lists Default
    // last still has its values ready when ZXGrid needs them. Within a group the document order
    // holds, so of two nodes with the same name the later one is stored last.
    for (const std::string_view group : kGroups) {
        if (const std::vector<SizeNode>* nodes = reader.nodes(group)) GetSizeGroupInfo(group, *nodes);
    }
}

void PositionInfo::GetSizeGroupInfo(std::string_view groupName, const std::vector<SizeNode>& nodes) {
    std::string key(groupName);
    key += '_';
    const std::size_t nPrefix = key.size();
    for (const SizeNode& node : nodes) {
        // One buffer serves all keys of the group and is cut back to its prefix each time. For
        // ZXGrid the prefix "ZXGrid_" is 7 long: "ZXGrid_Height" is cut to 7 and then becomes
        // "ZXGrid_Edge".
        key.resize(nPrefix);
        key += node.name;
        GetSizeValue(key, node, groupName);
    }
}

void PositionInfo::GetSizeValue(std::string_view key, const SizeNode& node, std::string_view gname) {
    const SizeSlot* slot = sizeSlotOf(key);
    // A node whose key is not in the table is skipped whole. In the Default group this also means
    // it leaves no fallback text.
    if (!slot) return;
    const bool isDefault = gname == "Default";

    double value;
    if (!node.current.empty()) {
        // This value is final: with Ivalue3 "40" the property becomes 40, whatever Ivalue and IFem
        // say.
        value = SizeNumber(node.current);
    } else {
        // Outside Default, an empty Ivalue is replaced by the Default value of the same node name,
        // so ZXGrid's Height looks up "Default_Height". That text was stored after Default's own
        // rate was applied. When there is no such entry, as for FontHeightCode, the lookup gives
        // an empty text and the base is 0. An empty Ivalue within Default also gives 0.
        const double base =
            node.base.empty() && !isDefault
                ? TextDoubleValue(m_pdefdict.value(QStringLiteral("Default_") +
                                                   QString::fromUtf8(node.name.data(), qsizetype(node.name.size()))))
                : SizeNumber(node.base);
        // The rate is that of the key being filled, even when the base came from Default. With a
        // base of 40, a Size rate of 1.25 and IFem "1" the value is 50; with IFem "0" or absent it
        // stays 40.
        value = base * (SizeInteger(node.ifem) != 0 ? static_cast<double>(rateOf(slot->rate)) : 1.0);
    }
    this->*(slot->value) = static_cast<float>(value);
    // The bold value has no rate and no fallback. A font node without a Bold attribute reads as an
    // empty text and so sets it to 0, even where an earlier load had set it.
    if (slot->bold) this->*(slot->bold) = static_cast<float>(SizeNumber(node.bold));

    if (isDefault) {
        // The text is taken from the value just stored, scaling included, and rounded to two
        // decimals. A base of 13 with a rate of 1.111 keeps about 14.443 in the property, while
        // groups that fall back on it start from "14.44".
        m_pdefdict.insert(QString::fromUtf8(key.data(), qsizetype(key.size())),
                          QString::asprintf("%.2f", static_cast<double>(this->*(slot->value))));
        if (slot->bold && key == "Default_Font")
            m_pdefdict.insert(QStringLiteral("Default_FontBold"),
                              QString::asprintf("%.2f", static_cast<double>(this->*(slot->bold))));
    }
}
