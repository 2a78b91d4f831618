// What the market-zone observation page shows, free of widgets: the zone
// records of its child items from the zone file (config/hqzoneinfo2.xml),
// read once per page build, and the geometry of its blocks.
//
// A zone record takes the zone's ColType, Domain, HostType, SortColID,
// SortType and shownum; the page then shows six rows of the column set
// "AB_OB" under the child item's title. A child item without zones, and
// one whose first zone the file does not hold (or a missing, empty or
// unreadable file), gives no record; the records close up.
//
// Thread-safety: pure functions and a value type.
#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include "quote/lists/KivStockSectionCell.h"
#include "ui/config/KivItemInfo.h"

class ObserveZoneFile {
public:
    // The zones of the file at path; none for a missing, empty or
    // unreadable file. Kept by the file's stamp: a changed file is read
    // again. Any thread.
    static std::optional<ObserveZoneFile> Read(const QString& path);
    // The zone file of the home folder.
    static std::optional<ObserveZoneFile> ReadHome();
    // The record of the first Zone element whose ID is zone; none when
    // there is none.
    std::optional<KivStockSectionCell> find(const QString& zone) const;

private:
    static std::optional<ObserveZoneFile> Parse(const QString& path);

    QHash<QString, KivStockSectionCell> m_zones;
};

// One record per child item of page that names a zone the file holds, in
// item order, with showNum "6", the item's title and the name "AB_OB".
QList<KivStockSectionCell> ObserveRecords(const KivItemInfoPtr& page, const std::optional<ObserveZoneFile>& zones);

inline constexpr double kObserveBlockHeight = 160;
inline constexpr double kObserveDocumentWidth = 300;
inline constexpr double kObserveTitleHeight = 20;
inline constexpr double kObserveButtonWidth = 40;
inline constexpr double kObserveButtonInset = 15;
inline constexpr int kObserveRowHeight = 150;

// Block index of the folded column in a document width wide.
QRectF ObserveBlockFrame(int index, double width);
// The document of n blocks (its width follows the page).
double ObserveDocumentHeight(int blocks);

// The parts of a block of that size: the title from (2, 2) to the centre,
// 20 high; the button at the top, 15 in from the right; the list below the
// title.
struct ObserveBlockParts {
    QRectF title;
    QRectF button;
    QRectF list;
};
ObserveBlockParts ObserveBlockLayout(const QSizeF& block);

// The table form of the page: one 150-point row per zone, or while a
// block is expanded one row the page's height less 20.
int ObserveTableRows(int zones, bool expanded);
double ObserveTableRowHeight(bool expanded, double pageHeight);
