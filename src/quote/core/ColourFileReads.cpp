/*
 * Two small lists hold the colour sets already read, and a linear search by home folder and skin
 * or scheme decides between reuse and a new read. Sets read elsewhere join the same lists through
 * keep().
 */
#include "quote/core/ColourFileReads.h"

namespace kiv::quote {

const SkinColourSet& ColourFileReads::skin(const QString& homePath, const QString& folder) {
    for (const auto& read : m_skins) {
        if (read.homePath == homePath && read.set->folder() == folder) return *read.set;
    }
    // The reference is to the set the shared pointer owns, not to the list element, so it survives
    // growth of the list.
    return *m_skins.emplace_back(Read<SkinColourSet>{homePath, std::make_shared<const SkinColourSet>(homePath, folder)})
                .set;
}

const ChartSchemeSet& ColourFileReads::chart(const QString& homePath, const QString& scheme) {
    for (const auto& read : m_charts) {
        if (read.homePath == homePath && read.set->scheme() == scheme) return *read.set;
    }
    return *m_charts
                .emplace_back(Read<ChartSchemeSet>{homePath, std::make_shared<const ChartSchemeSet>(homePath, scheme)})
                .set;
}

// The search takes the first match, so a set must be kept before its pair is first asked for.
void ColourFileReads::keep(const QString& homePath, std::shared_ptr<const SkinColourSet> set) {
    if (set) m_skins.push_back({homePath, std::move(set)});
}

void ColourFileReads::keep(const QString& homePath, std::shared_ptr<const ChartSchemeSet> set) {
    if (set) m_charts.push_back({homePath, std::move(set)});
}

}  // namespace kiv::quote
