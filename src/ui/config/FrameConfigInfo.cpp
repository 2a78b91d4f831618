/*
 * Answers lookups on trees of layout items and refills those trees on request. Each search by ID
 * or run tag is turned into a small test, which two recursive helpers apply to a list or to the
 * items below one item; the public methods differ in which lists they walk, in what order, and
 * whether top-level items count. ReLoad empties the lists before the layout and the persisted
 * state are read, so lookups made before it and after it can give different items for the same ID.
 */
#include "ui/config/FrameConfigInfo.h"

#include <functional>

namespace {

// Exact text comparison where a null text on either side matches nothing.
bool Matches(const QString& field, const QString& wanted) {
    // Qt's == treats a null and an empty string as equal, so without the null checks a lookup for
    // QString() would hit the first item that lacks the attribute. An empty but non-null text
    // still matches an equally empty field.
    return !field.isNull() && !wanted.isNull() && field == wanted;
}

using ItemTest = std::function<bool(const KivItemInfo&)>;

// Depth-first, parents before their children, in file order; the item
// itself is not tested.
KivItemInfoPtr FindBelow(const KivItemInfoPtr& item, const ItemTest& test) {
    // A null item and an item without a child list both end the descent here, so callers need no
    // check of their own.
    if (!item || !item->childItems()) return nullptr;
    for (const KivItemInfoPtr& child : *item->childItems()) {
        if (!child) continue;
        if (test(*child)) return child;
        // The descent comes before the next sibling. With children A and B, where A holds an X and
        // B is itself X, the result is the X under A.
        if (KivItemInfoPtr hit = FindBelow(child, test)) return hit;
    }
    return nullptr;
}

// Unlike FindBelow, this tests the top-level items themselves before going into their subtrees.
KivItemInfoPtr FindInList(const KivItemInfoList& list, const ItemTest& test) {
    for (const KivItemInfoPtr& item : list) {
        if (!item) continue;
        if (test(*item)) return item;
        if (KivItemInfoPtr hit = FindBelow(item, test)) return hit;
    }
    return nullptr;
}

ItemTest ByID(const QString& itemID) {
    // The text is captured by value, so the test does not depend on the caller's string staying
    // alive.
    return [itemID](const KivItemInfo& item) { return Matches(item.itemID(), itemID); };
}

ItemTest ByRunTag(const QString& runTag) {
    return [runTag](const KivItemInfo& item) { return Matches(item.runTag(), runTag); };
}

// A case-sensitive prefix test: "Trade" and "Trade2" pass, "trade" and a null ID do not.
bool IsTradeTab(const KivItemInfoPtr& item) { return item && item->itemID().startsWith(QLatin1String("Trade")); }

// The pieces of a run-parameter text that split into exactly a key and a
// value, in order.
QList<QStringList> RunParamPairs(const QString& runParam) {
    QList<QStringList> pairs;
    for (const QString& piece : runParam.split(u';')) {
        QStringList parts = piece.split(u':');
        // For "a:1;b;c:2:3;d:" the pieces have 2, 1, 3 and 2 parts, so a with "1" and d with an
        // empty value remain. The check also guarantees that pair[0] and pair[1] exist for the two
        // callers, whose results therefore line up by index.
        if (parts.size() == 2) pairs.append(std::move(parts));
    }
    return pairs;
}

}  // namespace

const QString FrameConfigInfo::kHistoryStockKey = QStringLiteral("KIV_HISTORY_STOCK");

FrameConfigInfo& FrameConfigInfo::sharedInstance() {
    // The first call runs the whole load inside this initialisation, so nothing the load calls may
    // call sharedInstance() again: re-entering the initialisation of a local static is undefined
    // behaviour.
    static FrameConfigInfo instance;
    return instance;
}

FrameConfigInfo::FrameConfigInfo() { initialize(); }

void FrameConfigInfo::initialize() { ReLoad(); }

void FrameConfigInfo::ReLoad() {
    m_fciDict.clear();
    m_tabinfoArray.clear();
    m_marketArray.clear();
    m_frameItems.clear();
    m_openItems.clear();
    m_stockTools.clear();
    m_creditTool.clear();
    m_ggMoreTool.clear();
    m_xxMoreTool.clear();
    m_zxMoreTool.clear();
    m_twMoreTool.clear();
    m_webMoreTool.clear();
    m_toolItems.clear();
    m_skinCfgArray.clear();
    // An index into the skin list just emptied; an old value could point past the end of a shorter
    // new list.
    m_ninitskin = 0;
    m_bSettingInGrzxCenter = false;
    loadxml();
    // Rereads the store from disk, so values set but not yet flushed are lost on a reload.
    loadtabPersistents();
}

KivItemInfoPtr FrameConfigInfo::GetFrameItem(const QString& itemID) const {
    return FindInList(m_frameItems, ByID(itemID));
}

KivItemInfoPtr FrameConfigInfo::GetOpenItem(const QString& itemID) const {
    return FindInList(m_openItems, ByID(itemID));
}

KivItemInfoPtr FrameConfigInfo::GetToolItem(const QString& itemID) const {
    return FindInList(m_toolItems, ByID(itemID));
}

KivItemInfoPtr FrameConfigInfo::GetFrameItemByRunTag(const QString& runTag) const {
    return FindInList(m_frameItems, ByRunTag(runTag));
}

KivItemInfoPtr FrameConfigInfo::GetOpenItemByRunTag(const QString& runTag) const {
    return FindInList(m_openItems, ByRunTag(runTag));
}

KivItemInfoPtr FrameConfigInfo::GetToolItemByRunTag(const QString& runTag) const {
    return FindInList(m_toolItems, ByRunTag(runTag));
}

KivItemInfoPtr FrameConfigInfo::GetChildItem(const KivItemInfoPtr& item, const QString& itemID) {
    return FindBelow(item, ByID(itemID));
}

KivItemInfoPtr FrameConfigInfo::GetChildItem(const KivItemInfoPtr& item, const ItemRunTag& runTag) {
    // The wrapper type exists to select this overload, as a run tag and an ID are both plain
    // QString.
    return FindBelow(item, ByRunTag(runTag.text));
}

KivItemInfoPtr FrameConfigInfo::GetFrameClildItem(const QString& itemID) const {
    for (const KivItemInfoPtr& item : m_frameItems) {
        // Only descendants count, so asking for a main tab's own ID gives null unless a nested
        // item shares it.
        if (KivItemInfoPtr hit = GetChildItem(item, itemID)) return hit;
    }
    return nullptr;
}

KivItemInfoPtr FrameConfigInfo::GetUIItem(const QString& itemID) const {
    if (KivItemInfoPtr hit = GetFrameItem(itemID)) return hit;
    if (KivItemInfoPtr hit = GetOpenItem(itemID)) return hit;
    return GetToolItem(itemID);
}

KivItemInfoPtr FrameConfigInfo::GetTradeItemByRunTag(const QString& runTag) const {
    if (KivItemInfoPtr hit = GetFrameItemByRunTag(runTag)) return hit;
    // Tools come before open items here, the reverse of GetUIItem, so an entry present in both
    // lists can resolve differently in the two methods.
    if (KivItemInfoPtr hit = GetToolItemByRunTag(runTag)) return hit;
    return GetOpenItemByRunTag(runTag);
}

KivItemInfoPtr FrameConfigInfo::GetTradeItem(const QString& itemID) const {
    for (const KivItemInfoPtr& item : m_frameItems) {
        // Returns even when the child search fails, which ends the walk at the first trading tab;
        // GetOpenTradeItem instead goes on to the next one.
        if (IsTradeTab(item)) return GetChildItem(item, itemID);
    }
    return nullptr;
}

bool FrameConfigInfo::IsOpenTradeItem(const QString& itemID) const { return GetOpenTradeItem(itemID) != nullptr; }

KivItemInfoPtr FrameConfigInfo::GetOpenTradeItem(const QString& itemID) const {
    for (const KivItemInfoPtr& item : m_openItems) {
        if (!IsTradeTab(item)) continue;
        if (KivItemInfoPtr hit = GetChildItem(item, itemID)) return hit;
    }
    return nullptr;
}

QStringList FrameConfigInfo::GetRunParamsAllKeys(const QString& runParam) {
    QStringList keys;
    for (const QStringList& pair : RunParamPairs(runParam)) keys.append(pair[0]);
    return keys;
}

QStringList FrameConfigInfo::GetRunParamsAllValues(const QString& runParam) {
    QStringList values;
    for (const QStringList& pair : RunParamPairs(runParam)) values.append(pair[1]);
    return values;
}

bool FrameConfigInfo::IsSettingController(const QString& itemID) {
    static const QStringList kSettingScreens = {
        QStringLiteral("GRZL"),     QStringLiteral("GRZL2"), QStringLiteral("ZHGL"), QStringLiteral("XXZX"),
        QStringLiteral("XXZX_NEW"), QStringLiteral("DYHTX"), QStringLiteral("WDSC"), QStringLiteral("ZXKF"),
        QStringLiteral("WDTG"),     QStringLiteral("SJSZ"),  QStringLiteral("BBXX"), QStringLiteral("BBXXNEW"),
        QStringLiteral("ZDYS"),     QStringLiteral("YYSZ"),  QStringLiteral("WLSZ"), QStringLiteral("PFSZ"),
        QStringLiteral("KXSZ"),     QStringLiteral("DGSZ"),  QStringLiteral("FXMS"), QStringLiteral("ZTZB"),
        QStringLiteral("FXTQK"),    QStringLiteral("WLZT"),  QStringLiteral("ZZSZ"), QStringLiteral("FXTZQ"),
        QStringLiteral("SSGG"),     QStringLiteral("YHFK"),  QStringLiteral("TGZX"), QStringLiteral("ZXLS"),
        QStringLiteral("ZSXS"),     QStringLiteral("PMCL"),  QStringLiteral("GJXX"),
    };
    // Whole IDs are compared, not prefixes, which is why variants such as GRZL2 and BBXXNEW have
    // entries of their own.
    return !itemID.isEmpty() && kSettingScreens.contains(itemID);
}
