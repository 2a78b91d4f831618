/*
 * Turns an XML menu description into four lists of entries: the chart menu in slot 0 and three
 * page menus in slots 1 to 3. For each list the first group that has a Menu child is used, and its
 * children become entries in document order. Only the first page group passes bFirstGroup as true,
 * which enables the quote host placeholders and the special case for LAB_GGYD. Unreadable input
 * gives default-built menus, not an error.
 */
#include "quote/core/BreedMenu.h"

#include <QFile>

#include "ui/platform/XmlDocument.h"

namespace kiv::quote {
namespace {

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;

// A missing attribute and one that is not a number both read as 0, so callers cannot tell them
// from a written 0.
int IntAttribute(const XmlNode& node, const QString& name) {
    bool bOk = false;
    const int n = node.attribute(name).trimmed().toInt(&bOk);
    return bOk ? n : 0;
}

// The first element of the path that holds at least one Menu.
XmlNode FirstWithMenus(const XmlDocument& doc, const QString& path) {
    // Groups without a Menu are passed over, so an empty group ahead of a filled one does not hide
    // it. When none qualifies, the null node returned makes the callers give an empty list.
    for (const XmlNode& node : doc.select(path)) {
        if (!node.firstChildElement(QStringLiteral("Menu")).isNull()) return node;
    }
    return {};
}

std::vector<EKivSegDict> ChartMenu(const XmlDocument& doc) {
    std::vector<EKivSegDict> entries;
    const XmlNode group = FirstWithMenus(doc, QStringLiteral("/Nodes/FxNodes"));
    if (group.isNull()) return entries;
    for (const XmlNode& menu : group.childElements(QStringLiteral("Menu"))) {
        EKivSegDict entry;
        entry.name = menu.attribute(QStringLiteral("Name"));
        entry.ntypeid = IntAttribute(menu, QStringLiteral("ShowType"));
        entry.html = menu.attribute(QStringLiteral("Action"));
        if (entry.html == u"LAB_ZST_DR" || entry.html == u"LAB_FXT_DUORZST")
            entry.html = QStringLiteral("LAB_ZST_DUORZST");
        // Entries with a type outside 1 to 3 are dropped. A missing or unreadable ShowType was
        // read as 0 and is therefore dropped too.
        if (entry.ntypeid >= 1 && entry.ntypeid <= 3) entries.push_back(std::move(entry));
    }
    return entries;
}

// Fills the quote host into a page address of the first page group; the
// address stays as read while the session has no complete address.
QString WithQuoteHost(QString html, const ConnectAddrSource& connectAddr) {
    if (html.isEmpty() || !connectAddr) return html;
    // The source is asked anew for each non-empty page address, so the result reflects the session
    // at the time of parsing.
    const std::optional<QVariantMap> addr = connectAddr();
    if (!addr) return html;
    const QString ip = addr->value(QStringLiteral("ip")).toString();
    const QString port = addr->value(QStringLiteral("port")).toString();
    // Both parts are required, so an address is never filled in by half. With ip "h" and port
    // "80", "#HQIP#:#HQPORT#/a" becomes "h:80/a".
    if (ip.isEmpty() || port.isEmpty()) return html;
    return html.replace(QStringLiteral("#HQIP#"), ip).replace(QStringLiteral("#HQPORT#"), port);
}

// An entry without a sub-menu (a Menu or a SecMenu).
EKivSegDict PageEntry(const XmlNode& node, bool bFirstGroup, const ConnectAddrSource& connectAddr) {
    EKivSegDict entry;
    entry.name = node.attribute(QStringLiteral("Name"));
    const QString action = node.attribute(QStringLiteral("Action"));
    // The order of these tests decides when a node has several of the attributes: OemAction beats
    // TypeID, which beats Action. Presence counts, not content, so an empty OemAction still takes
    // this branch, with type -1 and boemaction false.
    if (node.hasAttribute(QStringLiteral("OemAction"))) {
        entry.ntypeid = -1;
        entry.stroemaction = node.attribute(QStringLiteral("OemAction"));
        entry.boemaction = !entry.stroemaction.isEmpty();
    } else if (node.hasAttribute(QStringLiteral("TypeID"))) {
        entry.ntypeid = IntAttribute(node, QStringLiteral("TypeID"));
        entry.html = node.attribute(QStringLiteral("Webpage"));
        if (bFirstGroup) entry.html = WithQuoteHost(entry.html, connectAddr);
    } else if (node.hasAttribute(QStringLiteral("Action")) && !(bFirstGroup && action == u"LAB_GGYD")) {
        entry.bcfgflag = true;
        entry.html = action;
        entry.ntypeid = IntAttribute(node, QStringLiteral("ReqNum"));
    } else if (node.hasAttribute(QStringLiteral("Action"))) {
        entry.ntypeid = -1;
        entry.stroemaction = action;
        entry.boemaction = true;
    } else {
        entry.ntypeid = -1;
        entry.html = node.attribute(QStringLiteral("Webpage"));
    }
    return entry;
}

std::vector<EKivSegDict> PageMenu(const XmlDocument& doc, const QString& path, bool bFirstGroup,
                                  const ConnectAddrSource& connectAddr) {
    std::vector<EKivSegDict> entries;
    const XmlNode group = FirstWithMenus(doc, path);
    if (group.isNull()) return entries;
    for (const XmlNode& menu : group.childElements(QStringLiteral("Menu"))) {
        const std::vector<XmlNode> subs = menu.childElements(QStringLiteral("SecMenu"));
        if (subs.empty()) {
            entries.push_back(PageEntry(menu, bFirstGroup, connectAddr));
            continue;
        }
        EKivSegDict entry;
        entry.name = menu.attribute(QStringLiteral("Name"));
        entry.bsecflag = true;
        // The list of sub-entries is optional and must be created before the loop adds to it. The
        // parent carries only its name, the flag and this list; its own action attributes are not
        // read.
        entry.psegarr.emplace();
        for (const XmlNode& sub : subs) entry.psegarr->push_back(PageEntry(sub, bFirstGroup, connectAddr));
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

BreedMenus ParseBreedMenus(const QByteArray& xml, const ConnectAddrSource& connectAddr) {
    BreedMenus menus;
    const auto doc = XmlDocument::parse(xml);
    // Text that does not parse as XML ends here, before a slot is filled.
    if (!doc) return menus;
    menus[0] = ChartMenu(doc.value());
    menus[1] = PageMenu(doc.value(), QStringLiteral("/Nodes/Cw1Nodes"), true, connectAddr);
    menus[2] = PageMenu(doc.value(), QStringLiteral("/Nodes/Cw2Nodes"), false, connectAddr);
    menus[3] = PageMenu(doc.value(), QStringLiteral("/Nodes/Cw3Nodes"), false, connectAddr);
    return menus;
}

BreedMenus ReadBreedMenus(const QString& path, const ConnectAddrSource& connectAddr) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as one that does not parse.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ParseBreedMenus(file.readAll(), connectAddr);
}

}  // namespace kiv::quote
