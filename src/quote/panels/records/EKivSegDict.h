// The segment and finance-page records of the quote side.
//
// EKivSegDict: one item of a breed's tab or menu bar: its title, what
// opening it does (a page type, a web page or an action text) and its
// sub-items. The quote core builds lists of them from the breed menu files
// and keeps them; a view that keeps a list for its own use works on a
// deepcopy(), which never carries the view attached to the original.
//
// EKivGgCwxx: one finance-page entry of a security.
//
// Plain values; main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

struct EKivSegDict {
    bool boemaction = false;     // the item carries an action text of its own
    bool bcfgflag = false;       // the item runs a configured action (in html)
    bool bsecflag = false;       // the item has sub-items
    std::int32_t ntypeid = -1;   // page type; -1 none
    std::int32_t nsecindex = 0;  // the chosen sub-item
    std::int32_t ncustomvalue = 5;
    QString name;  // title
    QString html;  // web page address or action text
    QString blockid;
    // The view attached to the item while it is shown; the view's owner
    // keeps it alive, the record only watches it.
    QPointer<QObject> poemview;
    QString stroemaction;  // the item's own action text
    // Sub-items; none (not an empty list) unless the item has a sub-menu.
    std::optional<std::vector<EKivSegDict>> psegarr;

    // A new, independent record: every field but poemview (none in the
    // copy); sub-items deep-copied in order, none when there are none.
    EKivSegDict deepcopy() const;
};

struct EKivGgCwxx {
    QString name;
    QString blockid;
    QString html;
};
