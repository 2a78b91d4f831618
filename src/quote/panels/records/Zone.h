// The zone, tab and column models of the quote screens, as the quote core
// reads them from the zone file ("config/hqzoneinfo.xml"): a Zone is one
// block of a quote screen (its kind, data domain, host group, sort column,
// options) with the securities (StkInfo) and columns (ShowCont) it shows; a
// ScTab groups zones under a tab.
//
// Plain values with the initial values the loader starts from; the quote
// core keeps each Zone once, shared, and its views add themselves to
// viewarr. Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct StkInfo {
    std::int32_t nsetcode = 0;  // market number
    // Host group: the loader sets 1 when nsetcode is neither 0 nor 1.
    std::int32_t ntarget = 0;
    QString code;
    QString name;
};

struct ShowCont {
    std::int32_t nwidth = 0;  // column width in points
    std::int32_t ncolid = 0;  // column id
    QString name;             // column title
};

struct Zone {
    std::int32_t ndomainid = 0;        // data domain of the zone's list
    std::int32_t nhosttype = 0;        // host type
    std::int32_t nsortcolid = 0;       // column to sort by
    std::int32_t nsorttype = 0;        // sort order
    std::int32_t nshownum = 0;         // rows to show; the loader sets 30
    std::int32_t ntype = 0;            // kind of zone (0 to 9) from type and id
    std::int32_t nheadershowflag = 1;  // show the header
    std::int32_t nblocktype = 0;
    std::int32_t noToolBar = 0;
    std::int32_t noMoreBtn = 0;
    std::int32_t CloseFlag = 0;
    std::int32_t VertFlag = 0;
    std::int32_t style = 0;           // display style
    std::int32_t busedivideline = 0;  // draw divider lines
    QString type;                     // kind of zone as written in the file
    QString showtype;                 // display type
    QString name;                     // title
    QString coltype;                  // column set
    QList<StkInfo> StkInfoList;       // securities, in file order
    QList<ShowCont> ShowContList;     // columns, in file order
    // The views that show the zone, added by their owners; a view that is
    // destroyed reads as null.
    QList<QPointer<QObject>> viewarr;
    QString zoneID;  // the key of the quote core's zone table
    QString subcode;
    QString MoreUIID;  // the screen the "more" button opens
};

struct ScTab {
    std::int32_t nid = 0;
    std::int32_t nsetcode = 0;
    std::int32_t showflag = 1;              // the tab is shown
    QList<std::shared_ptr<Zone>> zonelist;  // the tab's zones
    QString name;
};
