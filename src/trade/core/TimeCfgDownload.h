// The download of the trading-time file (syscfg/timecfg.ini) from the
// quote host: the host announces the file's length and, usually, its MD5
// text; the file then comes in parts, each asked for from the number of
// bytes received so far. The new file replaces the old one (atomically)
// only when its length is sane (at most 1 MiB), the parts add up to the
// announced length exactly and, when an MD5 text was announced, it matches
// the bytes; otherwise the old file stays.
//
// Thread-safety: one download per object, main thread.
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "trade/core/HqBaseDataCodec.h"

class TimeCfgDownload {
public:
    static constexpr std::uint32_t kMaxLength = 1024 * 1024;

    enum class Start {
        UpToDate,  // nothing to fetch: length 0, or the local file already matches
        Fetch,     // ask for the first part
        Refused,   // the announced length is beyond reason; the old file stays
    };
    enum class Step {
        More,     // ask for the next part
        Written,  // the new file is in place
        Failed,   // a bad part or a digest that does not match; the old file stays
    };

    explicit TimeCfgDownload(QString path) : m_path(std::move(path)) {}

    Start begin(const HqBaseDataCodec::FileLength& announced);
    // The next request's position and length.
    std::uint32_t position() const { return static_cast<std::uint32_t>(m_data.size()); }
    std::uint32_t nextLength() const;
    QByteArray nextRequest(const QString& name) const;
    // A 4631 answer's part (none for a failed answer).
    Step append(const std::optional<QByteArray>& part);

    std::uint32_t expected() const { return m_expected; }

private:
    QString m_path;
    std::uint32_t m_expected = 0;
    QString m_md5;
    QByteArray m_data;
};
