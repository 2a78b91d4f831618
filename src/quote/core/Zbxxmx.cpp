/*
 * Keeps the four parameter lists of an indicator, reads their elements as whole numbers and moves
 * them to and from a keyed archive. Construction, encoding and decoding all walk the kLists table,
 * so the lists are treated alike. Values pass through Truncated on their way out, both in the
 * getters and in the archive, so fractions are not restored by reading back.
 */
#include "quote/core/Zbxxmx.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quote/core/ArchiveFields.h"
#include "ui/platform/KeyedArchive.h"

namespace {

// Room reserved in advance, not a limit; the lists can grow beyond it.
constexpr qsizetype kListCapacity = 20;

// The whole part of a parameter value, held to the 32-bit range (a value
// out of it, or not a number, cannot come from a sane formula record).
std::int32_t Truncated(double value) {
    // NaN has to be caught first: clamp would pass it through, and converting it to an integer is
    // undefined.
    if (std::isnan(value)) return 0;
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    // Clamping comes before the cast, since casting a value outside the range is undefined. 12.9
    // gives 12, -3.7 gives -3 and 3e9 gives 2147483647.
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, kMin, kMax)));
}

std::int32_t Element(const QList<float>& list, std::int32_t n) {
    return n >= 0 && n < list.size() ? Truncated(list[n]) : 0;
}

// Pairs a list, as a pointer to member, with the prefix of its archive keys.
struct ListKey {
    QList<float> Zbxxmx::*list;
    const char* prefix;
};

// The prefixes are part of the archive format; changing one makes existing archives read as 0 for
// that list.
constexpr ListKey kLists[] = {
    {&Zbxxmx::nMaxarr, "ZbxxmxzbMax"},
    {&Zbxxmx::nMinarr, "ZbxxmxzbMin"},
    {&Zbxxmx::nParamarr, "ZbxxmxzbParam"},
    {&Zbxxmx::nDefaultarr, "ZbxxmxzbDefault"},
};

QString ElementKey(const char* prefix, qsizetype i) { return QLatin1String(prefix) + QString::number(i + 1); }

}  // namespace

Zbxxmx::Zbxxmx() {
    for (const ListKey& key : kLists) (this->*key.list).reserve(kListCapacity);
}

std::int32_t Zbxxmx::GetParam(std::int32_t n) const { return Element(nParamarr, n); }
std::int32_t Zbxxmx::GetMax(std::int32_t n) const { return Element(nMaxarr, n); }
std::int32_t Zbxxmx::GetMin(std::int32_t n) const { return Element(nMinarr, n); }

void Zbxxmx::encodeWithCoder(kiv::platform::KeyedArchiver& coder) const {
    coder.encodeObject(QStringLiteral("Zbxxmxzbname"), zbName);
    coder.encodeInt32(QStringLiteral("Zbxxmxzbtype"), nzbType);
    // This one count serves all four lists on reading, so they should have equal length: elements
    // of a longer list beyond it are written but not read back.
    coder.encodeInt32(QStringLiteral("ZbxxmxNum"), static_cast<std::int32_t>(nDefaultarr.size()));
    for (const ListKey& key : kLists) {
        const QList<float>& list = this->*key.list;
        for (qsizetype i = 0; i < list.size(); ++i) coder.encodeInt32(ElementKey(key.prefix, i), Truncated(list[i]));
    }
}

void Zbxxmx::initWithCoder(const kiv::platform::KeyedUnarchiver& coder) {
    zbName = kiv::quote::DecodeTextField(coder, QStringLiteral("Zbxxmxzbname"));
    nzbType = static_cast<std::int16_t>(coder.decodeInt32(QStringLiteral("Zbxxmxzbtype")));
    const std::int32_t nCount = coder.decodeInt32(QStringLiteral("ZbxxmxNum"));
    // A formula has at most a few dozen parameters; a damaged count must
    // not make the reader allocate without end.
    if (nCount < 0 || nCount > 1000) {
        // By now the name and type have been replaced, while the lists still hold their earlier
        // elements.
        coder.failWithError(QStringLiteral("the parameter count %1 is out of range").arg(nCount));
        return;
    }
    for (const ListKey& key : kLists) {
        QList<float>& list = this->*key.list;
        // Without the clear, reading into a used object would append to its old elements.
        list.clear();
        for (std::int32_t i = 0; i < nCount; ++i)
            list.append(static_cast<float>(coder.decodeInt32(ElementKey(key.prefix, i))));
    }
}
