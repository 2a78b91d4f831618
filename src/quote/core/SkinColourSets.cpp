/*
 * A linear search finds a set read or kept earlier; entries are never removed, and the shared
 * pointers keep returned references valid while the vector grows.
 */
#include "quote/core/SkinColourSets.h"

namespace kiv::quote {

const SkinColourSet& SkinColourSets::of(const QString& homePath, const QString& folder) {
    for (const Read& read : m_read) {
        if (read.homePath == homePath && read.set->folder() == folder) return *read.set;
    }
    return *m_read.emplace_back(Read{homePath, std::make_shared<const SkinColourSet>(homePath, folder)}).set;
}

void SkinColourSets::keep(const QString& homePath, std::shared_ptr<const SkinColourSet> set) {
    if (set) m_read.push_back(Read{homePath, std::move(set)});
}

}  // namespace kiv::quote
