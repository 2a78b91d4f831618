// KivItemInfo: one item of the screen layout (syscfg/UIConfig.xml): a main
// tab, a sub-screen, a tool entry, a secondary view, a personal-centre
// panel or a market section. Items form trees: a container holds the items
// it arranges in childItems, in file order, and each child points back to
// its container through parentItem.
//
// The view factory chooses a screen from templateName and type and hands
// the item to the screen, which keeps it for its lifetime; screens opened
// at run time (a detail web page) make items of their own the same way.
//
// Text fields start null (QString::isNull()); the layout loader sets every
// field it reads to a non-null text, "" when the file leaves it out, while
// fields it does not read for that kind of record stay null. zones,
// childItems and toolbarUnit start unset (std::nullopt); ishide starts
// false; parentItem starts null.
//
// Ownership: items live in std::shared_ptr. A model's list owns its items,
// an item owns its child list and the items in it, and parentItem is a
// weak back-reference, so a screen that keeps its item keeps it alive even
// after the model replaced it.
//
// Thread-safety: none; the main thread builds and reads items.
#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

class KivItemInfo;
using KivItemInfoPtr = std::shared_ptr<KivItemInfo>;
using KivItemInfoList = QList<KivItemInfoPtr>;

class KivItemInfo {
public:
    KivItemInfo() = default;
    // Items are referred to, never copied: a copy would share its children
    // with the original while their parent links name only one of them.
    KivItemInfo(const KivItemInfo&) = delete;
    KivItemInfo& operator=(const KivItemInfo&) = delete;

    // The item is hidden ("HideFlag" is exactly "1").
    bool ishide() const { return m_ishide; }
    void setIshide(bool ishide) { m_ishide = ishide; }

    // "Template": "Custom", "ViewLayout", "Tab", "VScroll" or another name.
    const QString& templateName() const { return m_templateName; }
    void setTemplateName(const QString& text) { m_templateName = text; }
    // "ID": the key every lookup compares exactly.
    const QString& itemID() const { return m_itemID; }
    void setItemID(const QString& text) { m_itemID = text; }
    // "Image": image name in the skin, for example a main tab's icon.
    const QString& image() const { return m_image; }
    void setImage(const QString& text) { m_image = text; }
    // "Title": tab or menu text.
    const QString& title() const { return m_title; }
    void setTitle(const QString& text) { m_title = text; }
    // "subTitle": a tab's subtitle.
    const QString& subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& text) { m_subtitle = text; }
    // "Type": the kind of view ("HQMG", "ZST", "LocalURL", ...).
    const QString& type() const { return m_type; }
    void setType(const QString& text) { m_type = text; }
    // "RunTag": what the view runs: a web page's address, or for an order
    // screen up to three comma-separated integers.
    const QString& runTag() const { return m_runTag; }
    void setRunTag(const QString& text) { m_runTag = text; }
    // "Tool": the tool list as written, comma-separated.
    const QString& tool() const { return m_tool; }
    void setTool(const QString& text) { m_tool = text; }
    // "TipInfo", carried unchanged.
    const QString& tipInfo() const { return m_tipInfo; }
    void setTipInfo(const QString& text) { m_tipInfo = text; }
    // "PreIf": a precondition text, carried unchanged (web pages ask it).
    const QString& preIf() const { return m_preIf; }
    void setPreIf(const QString& text) { m_preIf = text; }
    // "RunParam": "key:value" pairs joined by ";" (KivUtil::GetRunParamValue).
    const QString& preParam() const { return m_preParam; }
    void setPreParam(const QString& text) { m_preParam = text; }
    // "Zones" split on ",": the market zones the item shows.
    const std::optional<QStringList>& zones() const { return m_zones; }
    void setZones(std::optional<QStringList> zones) { m_zones = std::move(zones); }
    // "ColorDomain", "SizeDomain", "ImageRight": carried unchanged.
    const QString& colorDomain() const { return m_colorDomain; }
    void setColorDomain(const QString& text) { m_colorDomain = text; }
    const QString& sizeDomain() const { return m_sizeDomain; }
    void setSizeDomain(const QString& text) { m_sizeDomain = text; }
    const QString& imageRight() const { return m_imageRight; }
    void setImageRight(const QString& text) { m_imageRight = text; }

    // The enclosing item; null at the top of a list (or when the container
    // no longer exists).
    KivItemInfoPtr parentItem() const { return m_parentItem.lock(); }
    void setParentItem(const KivItemInfoPtr& parent) { m_parentItem = parent; }
    // The sub-items in file order.
    const std::optional<KivItemInfoList>& childItems() const { return m_childItems; }
    void setChildItems(std::optional<KivItemInfoList> children) { m_childItems = std::move(children); }
    // Appends to the child list, making the list when it is unset. The
    // child's parent link is the caller's to set.
    void appendChildItem(KivItemInfoPtr child) {
        if (!m_childItems) m_childItems.emplace();
        m_childItems->append(std::move(child));
    }
    // "Tool" split on ",".
    const std::optional<QStringList>& toolbarUnit() const { return m_toolbarUnit; }
    void setToolbarUnit(std::optional<QStringList> pieces) { m_toolbarUnit = std::move(pieces); }
    // Not in the file: set on items made at run time for a detail web page;
    // the web view reads it as a number (100 or empty: the address is used
    // as it is; otherwise it is encoded first).
    const QString& strencode() const { return m_strencode; }
    void setStrencode(const QString& text) { m_strencode = text; }

private:
    bool m_ishide = false;
    QString m_templateName;
    QString m_itemID;
    QString m_image;
    QString m_title;
    QString m_subtitle;
    QString m_type;
    QString m_runTag;
    QString m_tool;
    QString m_tipInfo;
    QString m_preIf;
    QString m_preParam;
    std::optional<QStringList> m_zones;
    QString m_colorDomain;
    QString m_sizeDomain;
    QString m_imageRight;
    std::weak_ptr<KivItemInfo> m_parentItem;
    std::optional<KivItemInfoList> m_childItems;
    std::optional<QStringList> m_toolbarUnit;
    QString m_strencode;
};
