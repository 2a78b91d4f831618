/*
 * Collects an announced file in memory, part by part, and replaces the local copy once the whole
 * has passed. begin() comes first, as it sets the length and digest the other methods work from.
 * The bytes held so far are themselves the position, so there is no second counter to keep in
 * step.
 */
#include "trade/core/TimeCfgDownload.h"

#include <QCryptographicHash>
#include <QFile>

#include "ui/platform/AtomicFile.h"

namespace {

QString Md5Text(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

}  // namespace

TimeCfgDownload::Start TimeCfgDownload::begin(const HqBaseDataCodec::FileLength& announced) {
    m_data.clear();
    m_expected = 0;
    if (announced.length == 0) return Start::UpToDate;
    if (announced.length > kMaxLength) return Start::Refused;
    QFile local(m_path);
    // The size is compared first, so a file of another length is not read or hashed.
    if (local.size() == announced.length && local.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = local.readAll();
        if (announced.md5.isEmpty() || Md5Text(bytes).compare(announced.md5, Qt::CaseInsensitive) == 0)
            return Start::UpToDate;
    }
    m_expected = announced.length;
    m_md5 = announced.md5;
    return Start::Fetch;
}

std::uint32_t TimeCfgDownload::nextLength() const {
    return std::min(m_expected - position(), HqBaseDataCodec::kMaxFilePart);
}

QByteArray TimeCfgDownload::nextRequest(const QString& name) const {
    return HqBaseDataCodec::FilePart4631(name, position(), nextLength());
}

TimeCfgDownload::Step TimeCfgDownload::append(const std::optional<QByteArray>& part) {
    // An empty part would have the same position asked for again without end.
    if (!part || part->isEmpty() || part->size() > static_cast<qsizetype>(m_expected - position())) {
        m_data.clear();
        return Step::Failed;
    }
    m_data.append(*part);
    if (position() < m_expected) return Step::More;
    const bool digestOk = m_md5.isEmpty() || Md5Text(m_data).compare(m_md5, Qt::CaseInsensitive) == 0;
    const bool written = digestOk && kiv::platform::writeFileAtomically(m_path, m_data).ok();
    m_data.clear();
    return written ? Step::Written : Step::Failed;
}
