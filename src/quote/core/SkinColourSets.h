// SkinColourSets: the skin colour sets one skin change reads, each read
// once (per home folder and skin folder) for all the models that take it.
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

private:
    struct Read {
        QString homePath;
        std::unique_ptr<SkinColourSet> set;
    };
    std::vector<Read> m_read;
};

}  // namespace kiv::quote
