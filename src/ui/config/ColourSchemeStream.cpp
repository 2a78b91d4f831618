// The scheme colours of a scheme document read as the parser goes, without
// the property list's tree (ListDictionaryStream). A document the stream
// does not read, or whose colour dictionary gives a key twice (the
// dictionary keeps its last value) or a text beyond ASCII, goes to the
// dictionary's reader, which gives every document its result.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "ui/config/ColourInfo.h"
#include "ui/platform/AsciiBytes.h"
#include "ui/platform/ListDictionaryStream.h"
#include "ui/platform/NumberText.h"

std::optional<ColourInfo::SchemeColours> ColourInfo::schemeColoursOfDocument(const QByteArray& document) {
    // Collects the colours by slot.
    class Colours : public kiv::platform::ListDictionarySink {
    public:
        bool take(std::string_view key, std::string_view text) override {
            if (!kiv::platform::isAscii(key) || !kiv::platform::isAscii(text)) return false;
            // Widened into the buffer's room: an assign from the bytes
            // would make a string of its own each time.
            m_wide.resize(text.size());
            std::copy(text.begin(), text.end(), m_wide.begin());
            const QStringView view(m_wide);
            if (key == "breverse_redgreen") {
                if (scheme.reversal) return false;
                scheme.reversal = TextInt64Value(view);
                return true;
            }
            const auto slot = schemeSlotsOfBytes().find(key);
            if (slot == schemeSlotsOfBytes().end()) return true;
            if (m_seen[slot->second]) return false;
            m_seen[slot->second] = true;
            scheme.colours.emplace_back(slot->second, ColourFromNumber(view));
            return true;
        }

        SchemeColours scheme;

    private:
        std::array<bool, kSlotCount> m_seen{};
        std::u16string m_wide;
    };
    Colours colours;
    if (!kiv::platform::readListDictionary(document, "colorInfo", colours))
        return schemeColoursOf(schemeDictionary(document));
    std::sort(colours.scheme.colours.begin(), colours.scheme.colours.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return std::move(colours.scheme);
}
