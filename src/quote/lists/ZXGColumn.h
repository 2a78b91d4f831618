// ZXGColumn: one column of a multi-security list or of the watch-list, in
// display order: its title, its configured width in points and the column
// id that selects its cell text (1 the name, 9999 the code).
#pragma once

#include <optional>

#include <QList>
#include <QString>

struct ZXGColumn {
    QString name;
    qint64 width = 0;
    qint64 colid = 0;

    bool operator==(const ZXGColumn&) const = default;
};

// The columns of the set named setId in config/domaincol2.xml of the home
// folder: the first "/Nodes/NodesCol" whose ID equals it, its Node children
// in order. Empty when the file is missing, unreadable, empty or holds no
// such set. sortColID, when given, receives the set's SortColID (left
// alone when there is no set).
QList<ZXGColumn> ReadListColumnSet(const QString& setId, std::optional<qint64>* sortColID = nullptr);
