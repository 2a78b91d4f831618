// SkinColourSet: a skin's colour set, "skin/<folder>/color_set.xml" of a
// home folder, parsed once for every store that takes colours from it (the
// colour table, ColourInfo, and the chart store, EKivGetData), so that a
// start that fills both from one skin reads the file once.
//
// Thread-safety: as the document it holds (one thread).
#pragma once

#include <optional>

#include <QString>

#include "ui/platform/XmlDocument.h"

class SkinColourSet {
public:
    SkinColourSet(const QString& homePath, const QString& folder);

    const QString& folder() const { return m_folder; }
    // The document's root element; null when the file is missing or is no
    // well-formed XML.
    kiv::platform::XmlNode root() const { return m_document ? m_document->root() : kiv::platform::XmlNode(); }

private:
    QString m_folder;
    std::optional<kiv::platform::XmlDocument> m_document;
};
