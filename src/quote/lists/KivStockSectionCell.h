// KivStockSectionCell: which list a multi-security screen shows: its name
// (the list kind and the column set), market domain, target host, sort
// column and order, page size and block family. Numbers are held as
// decimal text, as the zone files give them; a missing value reads as 0.
#pragma once

#include <QString>

namespace kiv::platform {
class XmlNode;
}

struct KivStockSectionCell {
    QString name;
    QString title;
    QString domain;
    QString hostType;
    QString sortColID;
    QString sortType;
    QString mask;
    QString showNum;
    QString blockType;

    // The leading decimal integer of a field, as the lists read them.
    static qint64 IntOf(const QString& text);
    // The list of a zone record of the zone file: its column set, domain,
    // host, sort column and order and page size (not its block family).
    static KivStockSectionCell OfZone(const kiv::platform::XmlNode& zone);
};
