#include "quote/core/SkinColourSets.h"

namespace kiv::quote {

const SkinColourSet& SkinColourSets::of(const QString& homePath, const QString& folder) {
    for (const Read& read : m_read) {
        if (read.homePath == homePath && read.set->folder() == folder) return *read.set;
    }
    return *m_read.emplace_back(Read{homePath, std::make_unique<SkinColourSet>(homePath, folder)}).set;
}

}  // namespace kiv::quote
