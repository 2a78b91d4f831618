// FileStampCache<Value>: what a caller made of a file (a decoded image, a
// parsed document), kept by path until the file's stamp changes, so that
// screens built again and again read each settled file once.
//
// Thread-safety: any thread; the maker runs outside the lock, so two
// threads may make the same file at once and the later one is kept.
#pragma once

#include <mutex>
#include <optional>

#include <QHash>
#include <QString>

#include "ui/platform/FileStamp.h"

namespace kiv::platform {

template <class Value>
class FileStampCache {
public:
    // make(path)'s value for the file as it stands, made again when its
    // stamp changed; none when the path is no regular file.
    template <class Make>
    std::optional<Value> get(const QString& path, Make&& make) {
        const std::optional<FileStamp> stamp = FileStampOf(path);
        if (!stamp) return std::nullopt;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_entries.constFind(path);
            if (found != m_entries.constEnd() && found->stamp == *stamp) return found->value;
        }
        Value value = make(path);
        std::lock_guard lock(m_mutex);
        if (IsSettled(*stamp)) {
            m_entries.insert(path, Entry{*stamp, value});
        } else {
            m_entries.remove(path);
        }
        return value;
    }

private:
    struct Entry {
        FileStamp stamp;
        Value value;
    };
    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

}  // namespace kiv::platform
