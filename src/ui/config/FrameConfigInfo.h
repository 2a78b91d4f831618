// FrameConfigInfo: the layout model of the client. It holds what the
// screen layout file "syscfg/UIConfig.xml" of the home folder names (the
// main tabs with their sub-screens, the market sections of the quote tab,
// the personal centre, the tools and more-menus, the secondary views and
// the skins), the persisted screen state "user/tabPersistent.plist", and
// answers the screens' lookups by ID and run tag.
//
// The layout file (all attribute names case-sensitive):
//
//   <Root><UI>
//     <Nav>
//       <Frame FirstItem="HQCOMBO">             first-tab ID (first Frame only)
//         <Item ID="HQCOMBO" Template="Tab" Title="行情" Image="tab_hq">
//           <Item ID="..." Type="HQMG" Zones="a,b" RunParam="k:v;k2:v2"/>
//         </Item>                               one main tab per Frame/Item
//       </Frame>
//       <LeftSide>                               personal centre: only the
//         <Item ID="GrzxCenter">..</Item>        IDs GrzxCenter, GrzxHead
//       </LeftSide>                              and GrzxBottom are read
//     </Nav>
//     <Tool><Item ID="StockTool">..</Item></Tool>  tools and more-menus
//     <SecViewDef><Item .../></SecViewDef>         secondary views
//     <Skin initSkin="black"><Item ID="black" Title="..." webcolor="black"
//                                  kivcore="1"/></Skin>
//   </UI></Root>
//
// Item attributes: Template, ID, Image, Title, subTitle, Type, RunTag, Tool
// (comma list), TipInfo, PreIf, RunParam, Zones (comma list), ColorDomain,
// SizeDomain, ImageRight, HideFlag ("1" hides). A tab "HQ" holds the market
// sections under its child "SC"; a tab "Trade" is what a firm's trading
// variant replaces. The variant files "syscfg/UIConfigHQ.xml" (quote tab,
// root "HQ") and "syscfg/qs<firm>/UIConfigTrade.xml" (trading tab, root
// "Trade") each replace one tab on request.
//
// A missing, unreadable, non-UTF-8, empty or malformed layout file leaves
// every list empty and reports nothing. IDs are not validated: duplicates
// stay in every list, the tab-record map keeps the last record per ID, and
// every lookup answers the first match of a depth-first walk in file
// order, so a match deep inside an earlier tab wins over a later tab.
// Matching is exact and case-sensitive; a null argument (QString()) or a
// null field matches nothing.
//
// A skin whose ID holds "/" or ".." is refused at load (the skin is left
// out of the list), so no skin folder leads outside the skin folder.
//
// Thread-safety: sharedInstance() is made once, safely from any thread;
// everything else runs on the main thread and takes no lock.
#pragma once

#include <cstdint>
#include <optional>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "ui/common/KivColorCfg.h"
#include "ui/config/FrameControllerInfo.h"
#include "ui/config/KivItemInfo.h"

namespace kiv::platform {
class XmlNode;
}

// A run tag as the argument of the run-tag forms of the child search.
struct ItemRunTag {
    explicit ItemRunTag(QString text) : text(std::move(text)) {}
    QString text;
};

class FrameConfigInfo {
public:
    // The key of the recently opened securities in the persisted state: a
    // list of at most kHistoryStockMax dictionaries {"ZQSETCODE", "ZQCODE"}
    // (both texts), newest first, no two equal.
    static const QString kHistoryStockKey;  // "KIV_HISTORY_STOCK"
    static constexpr int kHistoryStockMax = 40;

    // The one model, made and loaded on the first call.
    static FrameConfigInfo& sharedInstance();

    // A model loaded from the current home folder (sharedInstance's own;
    // tests make theirs).
    FrameConfigInfo();
    FrameConfigInfo(const FrameConfigInfo&) = delete;
    FrameConfigInfo& operator=(const FrameConfigInfo&) = delete;

    // ---- Loading ----

    // Empties every list and map, sets ninitskin to 0 and
    // bSettingInGrzxCenter to false, then loads the layout file and the
    // persisted state. The single-item fields and firstTabItemID are not
    // cleared.
    void ReLoad();
    // Reads "syscfg/UIConfig.xml" into the (emptied) lists.
    void loadxml();
    // A full item from the element: every attribute, the parent link and
    // its whole subtree.
    KivItemInfoPtr GetItemFromXMLNode(const KivItemInfoPtr& parent, const kiv::platform::XmlNode& node);
    // Builds the element's Item children, in order, into item's child list.
    void addFrameChildItem(const KivItemInfoPtr& item, const kiv::platform::XmlNode& node);

    // Replaces the first frame item whose ID is "HQ" by the first /HQ/Item
    // of "syscfg/UIConfigHQ.xml" (variants 0 and 1) or
    // "syscfg/UIConfigHQ<variant>.xml", in place. False, changing nothing,
    // when the file is absent, holds no /HQ/Item or no frame item is "HQ".
    bool ReloadHQConfig(std::uint64_t nVariant);
    // The same for the frame item "Trade", from /Trade/Item of
    // "syscfg/qs<firm>/UIConfigTrade.xml".
    bool ReloadTradeConfig(std::uint64_t nQsid);

    // ---- Lookups (null when nothing matches) ----

    // Each top-level item of the list in order, then its subtree.
    KivItemInfoPtr GetFrameItem(const QString& itemID) const;
    KivItemInfoPtr GetOpenItem(const QString& itemID) const;
    KivItemInfoPtr GetToolItem(const QString& itemID) const;
    KivItemInfoPtr GetFrameItemByRunTag(const QString& runTag) const;
    KivItemInfoPtr GetOpenItemByRunTag(const QString& runTag) const;
    KivItemInfoPtr GetToolItemByRunTag(const QString& runTag) const;
    // The first descendant of item (item itself not compared), depth-first,
    // parents before their children.
    static KivItemInfoPtr GetChildItem(const KivItemInfoPtr& item, const QString& itemID);
    static KivItemInfoPtr GetChildItem(const KivItemInfoPtr& item, const ItemRunTag& runTag);
    // The child search in each frame item in order (the frame items
    // themselves are not compared).
    KivItemInfoPtr GetFrameClildItem(const QString& itemID) const;
    // By ID: the frame list, then the open-item list, then the tool list.
    KivItemInfoPtr GetUIItem(const QString& itemID) const;
    // By run tag: the frame list, then the tool list, then the open-item
    // list.
    KivItemInfoPtr GetTradeItemByRunTag(const QString& runTag) const;
    // The child search for the ID in the first frame item whose ID begins
    // with "Trade" (later ones are not searched); null without such a tab.
    KivItemInfoPtr GetTradeItem(const QString& itemID) const;
    // The child search in each open item whose ID begins with "Trade".
    bool IsOpenTradeItem(const QString& itemID) const;
    KivItemInfoPtr GetOpenTradeItem(const QString& itemID) const;

    // The keys, or the values, of the "key:value" pieces of a run-parameter
    // text joined by ";": a piece that does not split on ":" into exactly
    // two parts is skipped; order and duplicates kept, nothing trimmed.
    static QStringList GetRunParamsAllKeys(const QString& runParam);
    static QStringList GetRunParamsAllValues(const QString& runParam);
    // Whether the ID is one of the settings and personal-centre screens.
    static bool IsSettingController(const QString& itemID);

    // ---- Persisted screen state ("user/tabPersistent.plist") ----

    // (Re)reads the store: the file's dictionary, null when the file exists
    // but is not a readable dictionary, an empty one without a file.
    void loadtabPersistents();
    // The value under the key; invalid (nil) when the store is null, empty
    // or lacks the key.
    QVariant getTabPersistents(const QString& key) const;
    // Stores value under key, in memory, making a new store when it is
    // null. Ignored for an empty key or an empty list.
    void setTabPersistents(const QString& key, const QVariantList& value);
    // Writes the whole store atomically (temporary file, then rename),
    // making the "user" folder when missing. Nothing is written for a null
    // store; a failed write is not reported and leaves the old file.
    void flushPersistents();
    // The screens' history step for a security just opened: takes the list
    // under kHistoryStockKey, drops the entry of the same security (equal code
    // texts and equal integer markets), puts the pair
    // first, keeps at most kHistoryStockMax entries, stores and flushes.
    void AddHistoryStock(const QString& setcode, const QString& code);

    // ---- Fields ----

    bool bSettingInGrzxCenter() const { return m_bSettingInGrzxCenter; }
    void setBSettingInGrzxCenter(bool value) { m_bSettingInGrzxCenter = value; }
    // Tab records by ID: the main tabs and the first-level children of
    // every tab except "HQ".
    const QMap<QString, FrameControllerInfo>& fciDict() const { return m_fciDict; }
    void setFciDict(const QMap<QString, FrameControllerInfo>& value) { m_fciDict = value; }
    // Tab records of the main tabs that have an ID, in order.
    const QList<FrameControllerInfo>& tabinfoArray() const { return m_tabinfoArray; }
    void setTabinfoArray(const QList<FrameControllerInfo>& value) { m_tabinfoArray = value; }
    // The personal-centre group, with its subtree.
    const KivItemInfoPtr& grzxGroupInfoArray() const { return m_grzxGroupInfoArray; }
    void setGrzxGroupInfoArray(const KivItemInfoPtr& value) { m_grzxGroupInfoArray = value; }
    // The market sections of the quote tab.
    const KivItemInfoList& marketArray() const { return m_marketArray; }
    void setMarketArray(const KivItemInfoList& value) { m_marketArray = value; }
    // The main tabs, in tab order, with their subtrees.
    const KivItemInfoList& frameItems() const { return m_frameItems; }
    void setFrameItems(const KivItemInfoList& value) { m_frameItems = value; }
    // The secondary views.
    const KivItemInfoList& openItems() const { return m_openItems; }
    void setOpenItems(const KivItemInfoList& value) { m_openItems = value; }
    // The persisted state; nullopt when the file could not be read.
    const std::optional<QVariantMap>& tabPersistents() const { return m_tabPersistents; }
    void setTabPersistents(const std::optional<QVariantMap>& value) { m_tabPersistents = value; }
    // The children of the tools "StockTool" and "CreditTool".
    const KivItemInfoList& stockTools() const { return m_stockTools; }
    void setStockTools(const KivItemInfoList& value) { m_stockTools = value; }
    const KivItemInfoList& creditTool() const { return m_creditTool; }
    void setCreditTool(const KivItemInfoList& value) { m_creditTool = value; }
    // The more-menus of the tools "GGMore", "XXMore", "ZXMore", "TWMore"
    // and "WebMore".
    const KivItemInfoList& ggMoreTool() const { return m_ggMoreTool; }
    void setGgMoreTool(const KivItemInfoList& value) { m_ggMoreTool = value; }
    const KivItemInfoList& xxMoreTool() const { return m_xxMoreTool; }
    void setXxMoreTool(const KivItemInfoList& value) { m_xxMoreTool = value; }
    const KivItemInfoList& zxMoreTool() const { return m_zxMoreTool; }
    void setZxMoreTool(const KivItemInfoList& value) { m_zxMoreTool = value; }
    const KivItemInfoList& twMoreTool() const { return m_twMoreTool; }
    void setTwMoreTool(const KivItemInfoList& value) { m_twMoreTool = value; }
    // Every tool entry, in order.
    const KivItemInfoList& toolItems() const { return m_toolItems; }
    void setToolItems(const KivItemInfoList& value) { m_toolItems = value; }
    const KivItemInfoList& webMoreTool() const { return m_webMoreTool; }
    void setWebMoreTool(const KivItemInfoList& value) { m_webMoreTool = value; }
    // The personal-centre bottom (settings) item, the home-title item and
    // the personal-centre head item; null until a layout file gives them.
    const KivItemInfoPtr& grzxBottomParentItem() const { return m_grzxBottomParentItem; }
    void setGrzxBottomParentItem(const KivItemInfoPtr& value) { m_grzxBottomParentItem = value; }
    const KivItemInfoPtr& hometitle() const { return m_hometitle; }
    void setHometitle(const KivItemInfoPtr& value) { m_hometitle = value; }
    const KivItemInfoPtr& grzxHeadParentItem() const { return m_grzxHeadParentItem; }
    void setGrzxHeadParentItem(const KivItemInfoPtr& value) { m_grzxHeadParentItem = value; }
    // The skins in file order; a position in it is a skin index.
    const QList<KivColorCfg>& skinCfgArray() const { return m_skinCfgArray; }
    void setSkinCfgArray(const QList<KivColorCfg>& value) { m_skinCfgArray = value; }
    // The index of the skin the file's initSkin names (the last match).
    std::uint64_t ninitskin() const { return m_ninitskin; }
    void setNinitskin(std::uint64_t value) { m_ninitskin = value; }
    // The tab shown first ("FirstItem"); null until a file gives it.
    const QString& firstTabItemID() const { return m_firstTabItemID; }
    void setFirstTabItemID(const QString& value) { m_firstTabItemID = value; }

private:
    void initialize();
    // Replaces the first frame item of that ID by the first element the
    // XPath finds in the file.
    bool ReloadFrameItem(const QString& path, const QString& xpath, const QString& itemID);

    bool m_bSettingInGrzxCenter = false;
    QMap<QString, FrameControllerInfo> m_fciDict;
    QList<FrameControllerInfo> m_tabinfoArray;
    KivItemInfoPtr m_grzxGroupInfoArray;
    KivItemInfoList m_marketArray;
    KivItemInfoList m_frameItems;
    KivItemInfoList m_openItems;
    std::optional<QVariantMap> m_tabPersistents;
    KivItemInfoList m_stockTools;
    KivItemInfoList m_creditTool;
    KivItemInfoList m_ggMoreTool;
    KivItemInfoList m_xxMoreTool;
    KivItemInfoList m_zxMoreTool;
    KivItemInfoList m_twMoreTool;
    KivItemInfoList m_toolItems;
    KivItemInfoList m_webMoreTool;
    KivItemInfoPtr m_grzxBottomParentItem;
    KivItemInfoPtr m_hometitle;
    KivItemInfoPtr m_grzxHeadParentItem;
    QList<KivColorCfg> m_skinCfgArray;
    std::uint64_t m_ninitskin = 0;
    QString m_firstTabItemID;
};
