// ColourFileReads: the colour files one skin change reads, each read once
// (per home folder and skin or style) for all the models that take it, or
// taken from a read made before whose file is as it was then: the skins'
// colour sets and the styles of the chart colour file.
//
// Thread-safety: none; one thread at a time.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QString>

#include "ui/config/ChartSchemeSet.h"
#include "ui/config/SkinColourSet.h"
#include "ui/platform/FileStamp.h"

namespace kiv::quote {

class ColourFileReads {
public:
    // The colour set of "skin/<folder>/color_set.xml" of homePath, read on
    // the first call for that pair.
    const SkinColourSet& skin(const QString& homePath, const QString& folder);
    // The style's colours of the chart colour file of homePath, read on
    // the first call for that pair.
    const ChartSchemeSet& chart(const QString& homePath, const QString& scheme);
    // Take a read made before from homePath for its pair.
    void keep(const QString& homePath, std::shared_ptr<const SkinColourSet> set);
    void keep(const QString& homePath, std::shared_ptr<const ChartSchemeSet> set);

private:
    template <typename Set>
    struct Read {
        QString homePath;
        std::shared_ptr<const Set> set;
    };
    std::vector<Read<SkinColourSet>> m_skins;
    std::vector<Read<ChartSchemeSet>> m_charts;
};

// A colour file read once and kept, with the stamp its settled file had
// then, for the later changes to offer while the file is as it was.
//
// Thread-safety: read() and offerTo() from any thread (a first use off the
// main thread may read while a skin change offers).
template <typename Set>
class KeptColourRead {
public:
    // The set make() reads from the file at path of homePath, kept when
    // that file was settled.
    template <typename Make>
    std::shared_ptr<const Set> read(const QString& homePath, const QString& path, Make&& make) {
        const std::optional<kiv::platform::FileStamp> stamp = kiv::platform::FileStampOf(path);
        std::shared_ptr<const Set> set = make();
        const std::lock_guard lock(m_lock);
        m_set.reset();
        if (stamp && kiv::platform::IsSettled(*stamp)) {
            m_homePath = homePath;
            m_path = path;
            m_stamp = *stamp;
            m_set = set;
        }
        return set;
    }
    void offerTo(ColourFileReads& reads) const {
        const std::lock_guard lock(m_lock);
        if (m_set && kiv::platform::FileStampOf(m_path) == m_stamp) reads.keep(m_homePath, m_set);
    }

private:
    mutable std::mutex m_lock;
    QString m_homePath;
    QString m_path;
    kiv::platform::FileStamp m_stamp;
    std::shared_ptr<const Set> m_set;
};

}  // namespace kiv::quote
