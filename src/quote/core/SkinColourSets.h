// SkinColourSets: the skin colour sets one skin change reads, each read
// once (per home folder and skin folder) for all the models that take it,
// or taken from a set read before whose file is as it was then.
//
// Thread-safety: none; one thread at a time.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "ui/config/SkinColourSet.h"

namespace kiv::quote {

class SkinColourSets {
public:
    // The colour set of "skin/<folder>/color_set.xml" of homePath, read on
    // the first call for that pair.
    const SkinColourSet& of(const QString& homePath, const QString& folder);
    // Takes a set read before from homePath for that pair.
    void keep(const QString& homePath, std::shared_ptr<const SkinColourSet> set);

private:
    struct Read {
        QString homePath;
        std::shared_ptr<const SkinColourSet> set;
    };
    std::vector<Read> m_read;
};

}  // namespace kiv::quote
