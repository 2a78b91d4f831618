// What the multi-security panel shows: at most N securities gathered from
// the watch-list groups, the user's current group first, then the other
// groups in the watch-list's order with "zxg" first (the current group
// skipped), each entry an array [market, code] of a "GetAllZXG" answer.
//
// A security in several groups is gathered once per group. An answer that
// is not an array, and an entry of fewer than two elements, add nothing.
//
// Thread-safety: main thread (the watch-list operations answer at once).
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace kiv::screens {

struct DgtlSources {
    // One watch-list operation ("GetAllGroup", or "GetAllZXG" with
    // "GroupName"); nil (an invalid QVariant) without a watch-list.
    std::function<QVariant(const QVariantMap& request)> operate;
    // The cached name of a security; none when the cache has none.
    std::function<std::optional<QString>(const QString& code, int setcode)> nameOf;
};

// The security dictionaries of the cells: ZQCODE, ZQSETCODE (int), TARGET
// (0 for markets -1, 0 and 1, else 1) and ZQNAME when the name cache has a
// name that is not empty.
QVariantList GatherDgtlSecurities(const DgtlSources& sources, const QString& currentGroup, int count);

// The group names of "GetAllGroup" ("GroupName" of each group, empty ones
// left out) with "zxg" put first.
QStringList DgtlGroupNames(const QVariant& allGroups);

}  // namespace kiv::screens
