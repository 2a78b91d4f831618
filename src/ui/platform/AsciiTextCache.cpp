#include "ui/platform/AsciiTextCache.h"

#include <cstdint>
#include <cstring>

#include "ui/platform/AsciiBytes.h"

namespace kiv::platform {
namespace {

// The slot of a text from its length and its first and last eight bytes:
// the texts a document repeats differ there, and a long text costs no
// more than a short one.
std::size_t slotOf(std::string_view bytes, std::size_t nSlots) {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    const std::size_t n = bytes.size();
    if (n >= 8) {
        std::memcpy(&head, bytes.data(), 8);
        std::memcpy(&tail, bytes.data() + n - 8, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) head = head << 8 | static_cast<unsigned char>(bytes[i]);
    }
    const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15ULL) ^ ((tail + n) * 0xC2B2AE3D27D4EB4FULL);
    return static_cast<std::size_t>(mixed >> 32) % nSlots;
}

bool sameText(const QString& text, std::string_view bytes) {
    if (text.size() != static_cast<qsizetype>(bytes.size())) return false;
    const QChar* chars = text.constData();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (chars[i].unicode() != static_cast<unsigned char>(bytes[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<QString> AsciiTextCache::text(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxLength) return std::nullopt;
    QString& slot = m_slots[slotOf(bytes, kSlots)];
    // A cached text is ASCII: bytes equal to it are too.
    if (sameText(slot, bytes)) return slot;
    if (!isAscii(bytes)) return std::nullopt;
    slot = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return slot;
}

}  // namespace kiv::platform
