// XmlStream: reads a document once, front to back, handing each element to
// a handler as it starts and ends, without building a tree: for the loaders
// that copy a file into records of their own once. The document rules are
// XmlDocument's (no network, documents that declare entities refused, GB
// 2312 and GBK read as GB 18030, CDATA read as text) and so are the errors:
// a document XmlDocument::parse refuses is refused here with the same text,
// and the handler must then drop what it was handed, for a fault may lie
// after the elements it saw.
//
// Thread-safety: the functions share nothing; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>

#include "ui/platform/Outcome.h"

namespace kiv::platform {

class AsciiTextCache;

// The attributes of the element being started, valid during the call.
// Values are those XmlNode::attribute reads: references resolved, defaults
// of the document's DTD included, names matched without their prefix.
class XmlStreamAttributes {
public:
    XmlStreamAttributes(const unsigned char** attributes, int count) : m_attributes(attributes), m_count(count) {}

    // The attribute's value; empty when the element has none.
    QString value(std::string_view name) const;
    // The same value in UTF-8, without a QString.
    std::string bytes(std::string_view name) const;
    bool has(std::string_view name) const;
    // True when the attribute is there with a value that is not empty.
    bool given(std::string_view name) const;
    // TextIntValue of the value, read from its bytes without a QString
    // unless it starts with a character beyond ASCII.
    std::int32_t intValue(std::string_view name) const;
    // intValue of an attribute given; nullopt for one absent or empty.
    std::optional<std::int32_t> givenIntValue(std::string_view name) const;

    // The attributes one by one in document order, for a reader that takes
    // several: one pass instead of a search for each. Of two attributes of
    // one name (with different prefixes) the readers above take the first.
    int count() const { return m_count; }
    // The local name in UTF-8, ending in a zero byte.
    const char* nameAt(int i) const { return reinterpret_cast<const char*>(m_attributes[5 * i]); }
    // value(name) of the i-th attribute, a value the document repeats
    // shared from cache; givenIntValue(name) of it.
    QString valueAt(int i, AsciiTextCache& cache) const;
    std::optional<std::int32_t> givenIntValueAt(int i) const;
    // bytes(name) of the i-th attribute.
    std::string bytesAt(int i) const;

private:
    QString valueAt(int at) const;
    std::int32_t intValueAt(int at) const;
    // The index of the attribute's five pointers (name, prefix, namespace,
    // value, end of value); -1 when absent.
    int find(std::string_view name) const;

    const unsigned char** m_attributes;
    int m_count;
};

class XmlStreamHandler {
public:
    virtual ~XmlStreamHandler() = default;
    // depth is 0 for the root element; name is the local name in UTF-8.
    virtual void startElement(int depth, std::string_view name, const XmlStreamAttributes& attributes) = 0;
    virtual void endElement(int depth) { static_cast<void>(depth); }
    // The character data (CDATA too) of the element being read, in the
    // pieces the parser hands on: only to a handler that wants it.
    virtual bool wantsText() const { return false; }
    virtual void text(std::string_view piece) { static_cast<void>(piece); }
    // What the tree holds in a form this interface does not show: an
    // element name with a prefix, an entity reference left unresolved.
    virtual void unshownContent() {}
};

// Whether an element's name is the literal: a compare of the literal's
// constant length, which the compiler writes in place, instead of
// std::string_view's general comparison, which it calls.
template <std::size_t N>
bool isName(std::string_view name, const char (&literal)[N]) {
    // An empty view may have no data, which memcmp must not be given.
    if constexpr (N == 1) return name.empty();
    else return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

Status readXmlStream(const QByteArray& bytes, XmlStreamHandler& handler);
// A file that cannot be opened fails with its path and the cause, as
// XmlDocument::parseFile.
Status readXmlStreamFile(const QString& path, XmlStreamHandler& handler);

}  // namespace kiv::platform
