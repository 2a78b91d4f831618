/*
 * Joins a page's child items with the zones of an XML file to give table records, and computes
 * where the page's blocks go. ReadHome leads to Read, which parses through a cache, and
 * ObserveRecords then looks up each child's zone in the result. The layout functions depend only
 * on their arguments and the shared size constants.
 */
#include "app/ObservePageModel.h"

#include <QFile>

#include "ui/common/KivUtil.h"
#include "ui/platform/FileStampCache.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

// None means that the file could not be opened, was empty or did not parse. A well-formed file
// without matching Zone elements gives an object with no zones instead, for which find returns
// none.
std::optional<ObserveZoneFile> ObserveZoneFile::Parse(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    auto doc = kiv::platform::XmlDocument::parse(bytes);
    if (!doc) return std::nullopt;
    ObserveZoneFile zones;
    for (const kiv::platform::XmlNode& node : doc.value().select(QStringLiteral("/ProfileOfSystem/Zone"))) {
        const QString id = GetAttributeStringValue(node, QStringLiteral("ID"));
        // The first element of an identifier counts.
        if (zones.m_zones.contains(id)) continue;
        zones.m_zones.insert(id, KivStockSectionCell::OfZone(node));
    }
    return zones;
}

std::optional<ObserveZoneFile> ObserveZoneFile::Read(const QString& path) {
    // Every observation page reads the zones when it is made: the file is
    // parsed once and kept until it changes on disk.
    static kiv::platform::FileStampCache<std::optional<ObserveZoneFile>> parsed;
    // The parse result is itself optional, so value_or flattens two layers: a lookup without a
    // value and a failed parse both come out as none.
    return parsed.get(path, Parse).value_or(std::nullopt);
}

std::optional<ObserveZoneFile> ObserveZoneFile::ReadHome() {
    return Read(KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/hqzoneinfo2.xml")));
}

// The record is returned by value, so ObserveRecords can overwrite its fields without changing the
// zones held in the cache.
std::optional<KivStockSectionCell> ObserveZoneFile::find(const QString& zone) const {
    const auto found = m_zones.constFind(zone);
    if (found == m_zones.constEnd()) return std::nullopt;
    return *found;
}

QList<KivStockSectionCell> ObserveRecords(const KivItemInfoPtr& page, const std::optional<ObserveZoneFile>& zones) {
    QList<KivStockSectionCell> records;
    if (!page || !page->childItems()) return records;
    for (const KivItemInfoPtr& child : *page->childItems()) {
        if (!child || !child->zones() || child->zones()->isEmpty()) continue;
        // Only the child's first zone counts; further ones are not tried when it is not found.
        std::optional<KivStockSectionCell> record = zones ? zones->find(child->zones()->front()) : std::nullopt;
        // No placeholder is added, so record and child positions can differ: if the second of
        // three children has no record, the third child becomes record 1.
        if (!record) continue;
        // These three fields replace whatever the zone file supplied; the others stay as read.
        record->showNum = QStringLiteral("6");
        record->title = child->title();
        record->name = QStringLiteral("AB_OB");
        records.append(*record);
    }
    return records;
}

// Blocks are stacked without gaps: index 2 in a width of 300 gives a top of 320 and a size of 300
// x 160.
QRectF ObserveBlockFrame(int index, double width) {
    return QRectF(0, index * kObserveBlockHeight, width, kObserveBlockHeight);
}

double ObserveDocumentHeight(int blocks) { return blocks * kObserveBlockHeight; }

// For a 300 x 160 block the title covers x 2 to 150 and y 2 to 22, the button x 245 to 285 and y 0
// to 20, and the list starts at y 22 with a height of 138.
ObserveBlockParts ObserveBlockLayout(const QSizeF& block) {
    const double w = block.width();
    ObserveBlockParts parts;
    parts.title = QRectF(2, 2, w / 2 - 2, kObserveTitleHeight);
    parts.button = QRectF(w - kObserveButtonInset - kObserveButtonWidth, 0, kObserveButtonWidth, kObserveTitleHeight);
    parts.list = QRectF(0, parts.title.bottom(), w, block.height() - parts.title.bottom());
    return parts;
}

// While a block is expanded the table has one row, whatever the number of zones.
int ObserveTableRows(int zones, bool expanded) { return expanded ? 1 : zones; }

// A page 600 high gives an expanded row of 580; folded rows ignore the page height.
double ObserveTableRowHeight(bool expanded, double pageHeight) {
    return expanded ? pageHeight - 20 : kObserveRowHeight;
}
