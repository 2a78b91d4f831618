// SkinColourSet: a skin's colour set, "skin/<folder>/color_set.xml" of a
// home folder, read once into its nodes for every store that takes colours
// from it (the colour table, ColourInfo, and the chart store, EKivGetData),
// so that a start that fills both from one skin reads the file once.
//
// Thread-safety: one thread at a time; sets of their own may be read on
// threads of their own.
#pragma once

#include <cstdint>
#include <vector>

#include <QHash>
#include <QString>

class SkinColourSet {
public:
    // A colour component as written: given when its text is not empty.
    struct Component {
        bool given = false;
        std::int32_t value = 0;  // the text's leading integer (TextIntValue)
    };
    // One Node element of a group; an absent attribute reads as empty.
    struct Node {
        QString name;
        Component r, g, b;
        QString opacity;
    };

    SkinColourSet(const QString& homePath, const QString& folder);
    // The file of a skin of a home folder.
    static QString pathOf(const QString& homePath, const QString& folder);

    const QString& folder() const { return m_folder; }
    // False when the file is missing or is no well-formed XML.
    bool isRead() const { return m_read; }
    // The nodes of the path /Nodes/<group>/Node in document order (of
    // every element of that group); none when the root is not "Nodes".
    const std::vector<Node>& nodes(const QString& group) const;

private:
    QString m_folder;
    bool m_read = false;
    QHash<QString, std::vector<Node>> m_groups;
};
