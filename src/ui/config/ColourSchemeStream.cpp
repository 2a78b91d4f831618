// The scheme colours of a scheme document read as the parser goes, without
// the property list's tree: the document's dictionaries, arrays, keys and
// texts are checked as the property list reader checks them, and only the
// colour dictionary's texts are kept. A document with anything else (other
// value kinds, a key given twice in the colour dictionary, text beyond
// ASCII there) goes to the dictionary's reader, which gives every document
// its result.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/config/ColourInfo.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlStream.h"

namespace {

using kiv::platform::XmlStreamAttributes;

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Hands each key and text value of the colour dictionary, the first of the
// "colorInfo" array of the top dictionary, to a sink; gives up at anything
// it does not read.
template <class Sink>
class SchemeStream : public kiv::platform::XmlStreamHandler {
public:
    explicit SchemeStream(Sink& sink) : m_sink(sink) { m_frames.reserve(kFramesAtOnce); }

    void startElement(int depth, std::string_view name, const XmlStreamAttributes&) override {
        if (m_bGaveUp) return;
        if (m_frames.empty()) {
            m_bGaveUp = depth != 0 || name != "plist";
            m_frames.emplace_back(Kind::Plist, Role::Other);
            return;
        }
        // Nothing but text inside a key or string.
        if (m_bInText || depth > kMaxDepth) return giveUp();
        Frame& parent = m_frames.back();
        const bool bKey = name == "key";
        bool bFits = false;
        switch (parent.kind) {
            case Kind::Plist: bFits = parent.nValues == 0 && !bKey; break;
            case Kind::Array: bFits = !bKey; break;
            case Kind::Dict: bFits = parent.bKeyRead != bKey; break;
        }
        if (!bFits) return giveUp();
        if (bKey || name == "string") {
            m_bInText = true;
            m_bKey = bKey;
            m_text.clear();
            return;
        }
        const bool bDict = name == "dict";
        if (!bDict && name != "array") return giveUp();
        const Role role = roleOfValue(parent, bDict ? Value::Dict : Value::Array);
        if (m_bGaveUp) return;
        m_frames.emplace_back(bDict ? Kind::Dict : Kind::Array, role);
    }

    void endElement(int) override {
        if (m_bGaveUp) return;
        Frame& frame = m_frames.back();
        if (m_bInText) {
            m_bInText = false;
            if (m_bKey) {
                frame.bKeyRead = true;
                // Only these dictionaries' keys are asked for; the buffers
                // trade places instead of a copy each.
                if (frame.role == Role::Top || frame.role == Role::Colours) std::swap(frame.key, m_text);
                return;
            }
            const Role role = roleOfValue(frame, Value::String);
            if (m_bGaveUp) return;
            if (role == Role::Colour && !m_sink.take(frame.key, m_text)) giveUp();
            return;
        }
        switch (frame.kind) {
            case Kind::Plist: m_bGaveUp = frame.nValues != 1; break;
            case Kind::Dict:
                if (frame.bKeyRead) return giveUp();
                if (frame.role == Role::Colours) m_bRead = true;
                break;
            case Kind::Array: break;
        }
        m_frames.pop_back();
    }

    bool wantsText() const override { return true; }

    void text(std::string_view piece) override {
        if (m_bGaveUp || m_frames.empty()) return;
        if (m_bInText) {
            m_text += piece;
            return;
        }
        // Between values only blanks.
        for (char c : piece) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return giveUp();
        }
    }

    void unshownContent() override { giveUp(); }

    // True when the colour dictionary was read and nothing was given up.
    bool read() const { return m_bRead && !m_bGaveUp && m_frames.empty(); }

private:
    // The property list reader's own limit is deeper; a deeper document
    // goes to it.
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kFramesAtOnce = 8;

    enum class Kind { Plist, Dict, Array };
    enum class Value { Dict, Array, String };
    // Top: the plist's dictionary; List: the "colorInfo" array; Colours:
    // its first dictionary; Colour: a value in it.
    enum class Role { Other, Top, List, Colours, Colour };
    struct Frame {
        Frame(Kind k, Role r) : kind(k), role(r) {}

        Kind kind;
        Role role;
        bool bKeyRead = false;  // of a dictionary: a key waits for its value
        int nValues = 0;
        std::string key;  // of a dictionary: the key read last
    };

    void giveUp() { m_bGaveUp = true; }

    // The role of a value of that kind starting in parent, which counts it
    // and has its key (of a dictionary) used; gives up where the dictionary
    // reader's result would not come from it alone.
    Role roleOfValue(Frame& parent, Value kind) {
        const int nBefore = parent.nValues++;
        parent.bKeyRead = false;
        Role role = Role::Other;
        switch (parent.role) {
            case Role::Other: break;
            case Role::Top:
                if (parent.key != "colorInfo") break;
                // A second "colorInfo" would replace the first.
                if (m_bListSeen || kind != Value::Array) giveUp();
                m_bListSeen = true;
                role = Role::List;
                break;
            case Role::List:
                if (nBefore == 0) {
                    if (kind != Value::Dict) giveUp();
                    role = Role::Colours;
                }
                break;
            case Role::Colours:
                if (kind != Value::String) giveUp();
                role = Role::Colour;
                break;
            case Role::Colour: break;
        }
        if (parent.kind == Kind::Plist) {
            if (kind != Value::Dict) giveUp();
            role = Role::Top;
        }
        return role;
    }

    Sink& m_sink;
    std::vector<Frame> m_frames;
    bool m_bInText = false;
    bool m_bKey = false;
    std::string m_text;
    bool m_bListSeen = false;
    bool m_bRead = false;
    bool m_bGaveUp = false;
};

}  // namespace

std::optional<ColourInfo::SchemeColours> ColourInfo::schemeColoursOfDocument(const QByteArray& document) {
    // Collects the colours by slot, refusing a key met twice (whose last
    // value the dictionary keeps) and texts beyond ASCII.
    struct Colours {
        bool take(std::string_view key, std::string_view text) {
            if (!IsAscii(key) || !IsAscii(text)) return false;
            wide.assign(text.begin(), text.end());
            const QStringView view(wide);
            if (key == "breverse_redgreen") {
                if (scheme.reversal) return false;
                scheme.reversal = TextInt64Value(view);
                return true;
            }
            const auto slot = schemeSlotsOfBytes().find(key);
            if (slot == schemeSlotsOfBytes().end()) return true;
            if (seen[slot->second]) return false;
            seen[slot->second] = true;
            scheme.colours.emplace_back(slot->second, ColourFromNumber(view));
            return true;
        }

        SchemeColours scheme;
        std::array<bool, kSlotCount> seen{};
        std::u16string wide;
    };
    Colours colours;
    SchemeStream<Colours> stream(colours);
    if (!kiv::platform::readXmlStream(document, stream).ok() || !stream.read())
        return schemeColoursOf(schemeDictionary(document));
    std::sort(colours.scheme.colours.begin(), colours.scheme.colours.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return std::move(colours.scheme);
}
