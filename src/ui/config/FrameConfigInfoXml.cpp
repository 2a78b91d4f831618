// The layout file's loader: the records of each list are built from the
// elements the list's XPath selects, in document order. Every list gets
// records of its own, so a frame tab exists as a tab record and, apart, as
// a full item, and the children of "StockTool" both in the stock-tool list
// and below the tool entry.
#include <QFile>
#include <QByteArrayView>

#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;

namespace {

// Child lookups below go through this one element name, so children with another name are ignored.
const QString kItem = QStringLiteral("Item");

// The file as a document: nothing when it is missing, unreadable, empty,
// not UTF-8 or not well-formed.
std::optional<XmlDocument> ReadLayoutFile(const QString& path) {
    // A failed open, a failed read and an empty file all end as nullopt, so callers have one
    // failure case to handle. The UTF-8 check runs on the raw bytes before they reach the parser.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || !QByteArrayView(bytes).isValidUtf8()) return std::nullopt;
    auto document = XmlDocument::parse(bytes);
    if (!document) return std::nullopt;
    // Moving the result before value() hands the parsed document over instead of copying it.
    return std::move(document).value();
}

// An attribute's text; "" (never null) when the element lacks it.
QString Text(const XmlNode& node, const char* name) {
    const QString value = GetAttributeStringValue(node, QString::fromLatin1(name));
    // Loaded fields must be non-null, because a null text marks a field the loader did not read.
    // An absent attribute is therefore turned into an empty, non-null string.
    return value.isNull() ? QStringLiteral("") : value;
}

// Empty pieces are kept: "A,,B" gives three pieces, and "" gives a list holding one empty string,
// not an empty list.
QStringList SplitCommas(const QString& text) { return text.split(u','); }

// An element without "Tool" still gets a set toolDes, with one empty piece.
FrameControllerInfo TabRecord(const XmlNode& node) {
    FrameControllerInfo record;
    record.setItemID(Text(node, "ID"));
    record.setImage(Text(node, "Image"));
    record.setTitle(Text(node, "Title"));
    record.setSubtitle(Text(node, "subTitle"));
    record.setType(Text(node, "Type"));
    record.setRunTag(Text(node, "RunTag"));
    record.setToolDes(SplitCommas(Text(node, "Tool")));
    return record;
}

// The text attributes a kind of item reads, each with its field's setter.
struct TextAttribute {
    const char* name;
    // A pointer to the member setter lets one loop in ItemWith fill different fields for different
    // kinds of item.
    void (KivItemInfo::*set)(const QString&);
};

// Fields whose attribute is not in the list keep their null start value. A new attribute for one
// kind of item needs only another pair in that caller's list.
KivItemInfoPtr ItemWith(const XmlNode& node, std::initializer_list<TextAttribute> attributes) {
    auto item = std::make_shared<KivItemInfo>();
    for (const TextAttribute& attribute : attributes) ((*item).*attribute.set)(Text(node, attribute.name));
    return item;
}

// Zones are set here even when the attribute is missing, as one empty piece, whereas
// GetItemFromXMLNode leaves them unset. Children are not read, so childItems stays unset.
KivItemInfoPtr MarketItem(const XmlNode& node) {
    KivItemInfoPtr item = ItemWith(
        node,
        {{"ID", &KivItemInfo::setItemID}, {"Title", &KivItemInfo::setTitle}, {"RunTag", &KivItemInfo::setRunTag}});
    item->setZones(SplitCommas(Text(node, "Zones")));
    item->setIshide(Text(node, "HideFlag") == QLatin1String("1"));
    return item;
}

// A flat menu entry: elements nested below it are not read, and it has no parent link.
KivItemInfoPtr MoreMenuItem(const XmlNode& node) {
    return ItemWith(node, {{"ID", &KivItemInfo::setItemID},
                           {"Image", &KivItemInfo::setImage},
                           {"Title", &KivItemInfo::setTitle},
                           {"Type", &KivItemInfo::setType},
                           {"RunTag", &KivItemInfo::setRunTag},
                           {"PreIf", &KivItemInfo::setPreIf}});
}

KivItemInfoPtr HomeTitleItem(const XmlNode& node) {
    return ItemWith(node, {{"ID", &KivItemInfo::setItemID},
                           {"Title", &KivItemInfo::setTitle},
                           {"Type", &KivItemInfo::setType},
                           {"Template", &KivItemInfo::setTemplateName}});
}

// "Tool" is kept only as written; toolbarUnit stays unset, unlike in items built by
// GetItemFromXMLNode.
KivItemInfoPtr GrzxHeadItem(const XmlNode& node) {
    return ItemWith(node, {{"Template", &KivItemInfo::setTemplateName},
                           {"ID", &KivItemInfo::setItemID},
                           {"Image", &KivItemInfo::setImage},
                           {"Title", &KivItemInfo::setTitle},
                           {"subTitle", &KivItemInfo::setSubtitle},
                           {"Type", &KivItemInfo::setType},
                           {"RunTag", &KivItemInfo::setRunTag},
                           {"Tool", &KivItemInfo::setTool}});
}

// A skin's folder must be one folder name inside the skin folder.
bool IsSafeSkinFolder(const QString& folderName) {
    // The ".." test matches anywhere in the name, so "a..b" is refused as well as "../a".
    return !folderName.contains(u'/') && !folderName.contains(QLatin1String(".."));
}

}  // namespace

// Builds the item and, through addFrameChildItem, the whole subtree under it. The parent is stored
// as a weak link, so the caller must hold the returned pointer or the tree is released.
KivItemInfoPtr FrameConfigInfo::GetItemFromXMLNode(const KivItemInfoPtr& parent, const XmlNode& node) {
    KivItemInfoPtr item = ItemWith(node, {{"Template", &KivItemInfo::setTemplateName},
                                          {"ID", &KivItemInfo::setItemID},
                                          {"Image", &KivItemInfo::setImage},
                                          {"Title", &KivItemInfo::setTitle},
                                          {"subTitle", &KivItemInfo::setSubtitle},
                                          {"Type", &KivItemInfo::setType},
                                          {"RunTag", &KivItemInfo::setRunTag},
                                          {"Tool", &KivItemInfo::setTool},
                                          {"TipInfo", &KivItemInfo::setTipInfo},
                                          {"PreIf", &KivItemInfo::setPreIf},
                                          {"RunParam", &KivItemInfo::setPreParam},
                                          {"ColorDomain", &KivItemInfo::setColorDomain},
                                          {"SizeDomain", &KivItemInfo::setSizeDomain},
                                          {"ImageRight", &KivItemInfo::setImageRight}});
    // Reads back the text ItemWith has just stored, so it must come after that call.
    item->setToolbarUnit(SplitCommas(item->tool()));
    const QString zones = Text(node, "Zones");
    // A missing or empty "Zones" leaves the field unset, which readers can tell apart from a list
    // of zones.
    if (!zones.isEmpty()) item->setZones(SplitCommas(zones));
    item->setIshide(Text(node, "HideFlag") == QLatin1String("1"));
    item->setParentItem(parent);
    // A leaf ends up with a set but empty child list. This has to precede addFrameChildItem, since
    // setting the list afterwards would drop the children just appended.
    item->setChildItems(KivItemInfoList());
    addFrameChildItem(item, node);
    return item;
}

// Calls back into GetItemFromXMLNode for each child, passing the item as parent, so parent links
// and child lists agree at every depth.
void FrameConfigInfo::addFrameChildItem(const KivItemInfoPtr& item, const XmlNode& node) {
    // libxml2 refuses documents nested deeper than its limit (256), which
    // bounds this recursion.
    for (const XmlNode& child : node.childElements(kItem)) item->appendChildItem(GetItemFromXMLNode(item, child));
}

// Appends to the member lists without clearing them, so it expects them to be empty; a second run
// on the same object would repeat the entries.
void FrameConfigInfo::loadxml() {
    const std::optional<XmlDocument> document =
        ReadLayoutFile(KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("syscfg/UIConfig.xml")));
    // Without a readable layout nothing is assigned, and the members keep the values they had.
    if (!document) return;
    const auto select = [&document](const char* xpath) { return document->select(QString::fromLatin1(xpath)); };

    for (const XmlNode& node : select("/Root/UI/Nav/Frame/Item")) {
        const FrameControllerInfo record = TabRecord(node);
        // A tab without an ID gets no record, but its children are still visited below.
        if (!record.itemID().isEmpty()) {
            m_fciDict.insert(record.itemID(), record);
            m_tabinfoArray.append(record);
        }
        // The children of "HQ" are sections, not tabs. Only the items under its "SC" section are
        // taken, as markets, and the continue keeps the sections out of the record dictionary.
        if (record.itemID() == QLatin1String("HQ")) {
            for (const XmlNode& section : node.childElements(kItem)) {
                if (Text(section, "ID") != QLatin1String("SC")) continue;
                for (const XmlNode& market : section.childElements(kItem)) m_marketArray.append(MarketItem(market));
            }
            continue;
        }
        for (const XmlNode& child : node.childElements(kItem)) {
            const FrameControllerInfo childRecord = TabRecord(child);
            // Child records go into the dictionary only; m_tabinfoArray holds the main tabs alone.
            if (!childRecord.itemID().isEmpty()) m_fciDict.insert(childRecord.itemID(), childRecord);
        }
    }

    const std::vector<XmlNode> frames = select("/Root/UI/Nav/Frame");
    // Only the first Frame element counts. Without one the member is left as it was; without the
    // attribute it becomes "".
    if (!frames.empty()) m_firstTabItemID = Text(frames.front(), "FirstItem");

    // This second pass also keeps items with an empty ID, so an index into m_frameItems need not
    // match one into m_tabinfoArray.
    for (const XmlNode& node : select("/Root/UI/Nav/Frame/Item"))
        m_frameItems.append(GetItemFromXMLNode(nullptr, node));

    for (const XmlNode& node : select("/Root/UI/Nav/LeftSide/Item")) {
        const QString itemID = Text(node, "ID");
        if (itemID == QLatin1String("GrzxCenter")) {
            m_grzxGroupInfoArray = GetItemFromXMLNode(nullptr, node);
            // The bottom panel found here is the same object as in the centre's tree, not a second
            // copy. A separate "GrzxBottom" element assigns the same member, so the one later in
            // the file decides it.
            m_grzxBottomParentItem = GetChildItem(m_grzxGroupInfoArray, QStringLiteral("GrzxBottom"));
            if (m_grzxBottomParentItem) m_bSettingInGrzxCenter = true;
        } else if (itemID == QLatin1String("GrzxHead")) {
            m_grzxHeadParentItem = GrzxHeadItem(node);
        } else if (itemID == QLatin1String("GrzxBottom")) {
            m_grzxBottomParentItem = GetItemFromXMLNode(nullptr, node);
        }
    }

    // Maps an ID to the member list it fills; the pointers let one loop serve all five menus.
    const QList<std::pair<QLatin1String, KivItemInfoList*>> moreMenus = {
        {QLatin1String("GGMore"), &m_ggMoreTool},   {QLatin1String("XXMore"), &m_xxMoreTool},
        {QLatin1String("ZXMore"), &m_zxMoreTool},   {QLatin1String("TWMore"), &m_twMoreTool},
        {QLatin1String("WebMore"), &m_webMoreTool},
    };
    for (const XmlNode& node : select("/Root/UI/Tool/Item")) {
        const QString itemID = Text(node, "ID");
        if (itemID == QLatin1String("StockTool") || itemID == QLatin1String("CreditTool")) {
            KivItemInfoList& list = itemID == QLatin1String("StockTool") ? m_stockTools : m_creditTool;
            // The parent is null because these items stand at the top of their own list; the
            // copies made below for m_toolItems do link to their tool entry.
            for (const XmlNode& child : node.childElements(kItem)) list.append(GetItemFromXMLNode(nullptr, child));
        } else if (itemID == QLatin1String("HomeTitle")) {
            m_hometitle = HomeTitleItem(node);
        } else {
            for (const auto& [moreID, list] : moreMenus) {
                if (itemID != moreID) continue;
                for (const XmlNode& child : node.childElements(kItem)) list->append(MoreMenuItem(child));
            }
        }
        // Runs for every tool element, whichever branch was taken above, so m_toolItems is
        // complete.
        m_toolItems.append(GetItemFromXMLNode(nullptr, node));
    }

    for (const XmlNode& node : select("/Root/UI/SecViewDef/Item"))
        m_openItems.append(GetItemFromXMLNode(nullptr, node));

    const std::vector<XmlNode> skins = select("/Root/UI/Skin");
    // No Skin element gives nullopt, and a Skin without the attribute gives ""; in both cases no
    // skin is matched below.
    const std::optional<QString> initSkin =
        skins.empty() ? std::nullopt : std::optional<QString>(Text(skins.front(), "initSkin"));
    for (const XmlNode& node : select("/Root/UI/Skin/Item")) {
        KivColorCfg skin;
        skin.folderName = Text(node, "ID");
        if (!IsSafeSkinFolder(skin.folderName)) continue;
        skin.name = Text(node, "Title");
        skin.webColor = Text(node, "webcolor");
        skin.kivCoreScheme = TextInt64Value(Text(node, "kivcore"));
        if (initSkin && !initSkin->isEmpty() && *initSkin == skin.folderName) {
            // The size before the append is the index this skin is about to get. Refused folders
            // are not counted: with "x/y", "a", "b" and initSkin "b", the index is 1.
            m_ninitskin = static_cast<std::uint64_t>(m_skinCfgArray.size());
        }
        m_skinCfgArray.append(std::move(skin));
    }
}

// Variants 0 and 1 both read UIConfigHQ.xml; variant 3 reads UIConfigHQ3.xml.
bool FrameConfigInfo::ReloadHQConfig(std::uint64_t nVariant) {
    const QString name = nVariant > 1 ? QStringLiteral("syscfg/UIConfigHQ%1.xml").arg(nVariant)
                                      : QStringLiteral("syscfg/UIConfigHQ.xml");
    return ReloadFrameItem(KivUtil::JoinPath(KivUtil::GetHomePath(), name), QStringLiteral("/HQ/Item"),
                           QStringLiteral("HQ"));
}

bool FrameConfigInfo::ReloadTradeConfig(std::uint64_t nQsid) {
    return ReloadFrameItem(
        KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("syscfg/qs%1/UIConfigTrade.xml").arg(nQsid)),
        QStringLiteral("/Trade/Item"), QStringLiteral("Trade"));
}

// Swaps one main tab for the first element the XPath selects in another file. False means the
// file, the element or the tab was not found, and the list is then unchanged.
bool FrameConfigInfo::ReloadFrameItem(const QString& path, const QString& xpath, const QString& itemID) {
    const std::optional<XmlDocument> document = ReadLayoutFile(path);
    if (!document) return false;
    const XmlNode node = document->selectFirst(xpath);
    if (node.isNull()) return false;
    // The loop variable is a reference, so the assignment replaces the list's own pointer and the
    // tab keeps its position. Screens holding the old item keep that one, and the tab records are
    // not touched.
    for (KivItemInfoPtr& item : m_frameItems) {
        if (item && item->itemID() == itemID) {
            item = GetItemFromXMLNode(nullptr, node);
            return true;
        }
    }
    return false;
}
