// The stream keeps a frame for each dictionary and array open, and the
// text of the key or text being read.
#include "ui/platform/ListDictionaryStream.h"

#include <string>
#include <utility>
#include <vector>

#include "ui/platform/XmlStream.h"

namespace kiv::platform {
namespace {

// Hands each key and text of the dictionary to the sink; gives up at
// anything it does not read.
class ListStream : public XmlStreamHandler {
public:
    ListStream(std::string_view listKey, ListDictionarySink& sink) : m_listKey(listKey), m_sink(sink) {
        m_frames.reserve(kFramesAtOnce);
    }

    void startElement(int depth, std::string_view name, const XmlStreamAttributes&) override {
        if (m_bGaveUp) return;
        if (m_frames.empty()) {
            m_bGaveUp = depth != 0 || !isName(name, "plist");
            m_frames.emplace_back(Kind::Plist, Role::Other);
            return;
        }
        // Nothing but text inside a key or string.
        if (m_bInText || depth > kMaxDepth) return giveUp();
        Frame& parent = m_frames.back();
        const bool bKey = isName(name, "key");
        bool bFits = false;
        switch (parent.kind) {
            case Kind::Plist: bFits = parent.nValues == 0 && !bKey; break;
            case Kind::Array: bFits = !bKey; break;
            case Kind::Dict: bFits = parent.bKeyRead != bKey; break;
        }
        if (!bFits) return giveUp();
        if (bKey || isName(name, "string")) {
            m_bInText = true;
            m_bKey = bKey;
            m_text.clear();
            return;
        }
        const bool bDict = isName(name, "dict");
        if (!bDict && !isName(name, "array")) return giveUp();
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
                if (frame.role == Role::Top || frame.role == Role::Entries) std::swap(frame.key, m_text);
                return;
            }
            const Role role = roleOfValue(frame, Value::String);
            if (m_bGaveUp) return;
            if (role == Role::Entry && !m_sink.take(frame.key, m_text)) giveUp();
            return;
        }
        switch (frame.kind) {
            case Kind::Plist: m_bGaveUp = frame.nValues != 1; break;
            case Kind::Dict:
                if (frame.bKeyRead) return giveUp();
                if (frame.role == Role::Entries) m_bRead = true;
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

    // True when the dictionary was read and nothing was given up.
    bool read() const { return m_bRead && !m_bGaveUp && m_frames.empty(); }

private:
    // The property list reader's own limit is deeper; a deeper document
    // goes to it.
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kFramesAtOnce = 8;

    enum class Kind { Plist, Dict, Array };
    enum class Value { Dict, Array, String };
    // Top: the plist's dictionary; List: the array under the list key;
    // Entries: its first dictionary; Entry: a value in it.
    enum class Role { Other, Top, List, Entries, Entry };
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
                if (parent.key != m_listKey) break;
                // A second list would replace the first.
                if (m_bListSeen || kind != Value::Array) giveUp();
                m_bListSeen = true;
                role = Role::List;
                break;
            case Role::List:
                if (nBefore == 0) {
                    if (kind != Value::Dict) giveUp();
                    role = Role::Entries;
                }
                break;
            case Role::Entries:
                if (kind != Value::String) giveUp();
                role = Role::Entry;
                break;
            case Role::Entry: break;
        }
        if (parent.kind == Kind::Plist) {
            if (kind != Value::Dict) giveUp();
            role = Role::Top;
        }
        return role;
    }

    const std::string_view m_listKey;
    ListDictionarySink& m_sink;
    std::vector<Frame> m_frames;
    bool m_bInText = false;
    bool m_bKey = false;
    std::string m_text;
    bool m_bListSeen = false;
    bool m_bRead = false;
    bool m_bGaveUp = false;
};

}  // namespace

bool readListDictionary(const QByteArray& document, std::string_view listKey, ListDictionarySink& sink) {
    ListStream stream(listKey, sink);
    return readXmlStream(document, stream).ok() && stream.read();
}

}  // namespace kiv::platform
