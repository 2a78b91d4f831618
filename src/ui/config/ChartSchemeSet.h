// ChartSchemeSet: one style's colours of the chart colour file,
// "config/colorset.xml" of a home folder: the Node children of the first
// Nodes element under a "colors" element whose style is the scheme's, read
// once for every chart store that loads that style.
//
// Thread-safety: none; one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class ChartSchemeSet {
public:
    // A Node as written; an absent attribute reads 0.
    struct Node {
        QString name;
        std::int32_t r, g, b, value;
    };

    ChartSchemeSet(const QString& homePath, const QString& scheme);
    // The chart colour file of a home folder.
    static QString pathOf(const QString& homePath);

    const QString& scheme() const { return m_scheme; }
    // False when the file is missing or is no well-formed XML.
    bool isRead() const { return m_read; }
    // In document order.
    const std::vector<Node>& nodes() const { return m_nodes; }

private:
    QString m_scheme;
    bool m_read = false;
    std::vector<Node> m_nodes;
};
