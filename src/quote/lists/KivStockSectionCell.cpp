/*
 * Copies six attributes of a zone node as text, unconverted, so SortColID, shownum and the other
 * numbers stay decimal text until a reader calls IntOf; title, mask and blockType are not touched
 * and stay empty.
 */
#include "quote/lists/KivStockSectionCell.h"

#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

KivStockSectionCell KivStockSectionCell::OfZone(const kiv::platform::XmlNode& zone) {
    KivStockSectionCell cell;
    cell.name = GetAttributeStringValue(zone, QStringLiteral("ColType"));
    cell.domain = GetAttributeStringValue(zone, QStringLiteral("Domain"));
    cell.hostType = GetAttributeStringValue(zone, QStringLiteral("HostType"));
    cell.sortColID = GetAttributeStringValue(zone, QStringLiteral("SortColID"));
    cell.sortType = GetAttributeStringValue(zone, QStringLiteral("SortType"));
    cell.showNum = GetAttributeStringValue(zone, QStringLiteral("shownum"));
    return cell;
}
