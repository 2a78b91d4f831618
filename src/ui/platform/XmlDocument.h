// XmlDocument: the XML document tree of the user interface's configuration
// loaders, over libxml2: parse from memory or a file, select nodes with
// XPath, read and set attributes and text, write back. Parsing never
// fetches anything from the network, never expands entities into the
// tree, and reads documents that declare gb2312 or GBK as GB 18030, their
// superset, so no legitimate Chinese text is refused.
//
// Thread-safety: a document and its nodes belong to one thread; separate
// documents may be used on separate threads.
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "ui/platform/Outcome.h"

struct _xmlDoc;
struct _xmlNode;

namespace kiv::platform {

// A node of a document: an element, an attribute (from an XPath such as
// "./@name") or a text. A plain handle: valid while its document lives,
// null when a lookup found nothing.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode* node) : m_node(node) {}

    bool isNull() const { return m_node == nullptr; }
    bool isElement() const;
    bool isAttribute() const;
    // The element's or attribute's name; empty for a null node.
    QString name() const;
    // The text the node holds: all text below an element, an attribute's
    // value.
    QString text() const;
    // Replaces what the node holds by text (an element's children go).
    void setText(const QString& text);

    // The value of the element's attribute; empty when it has none.
    QString attribute(const QString& name) const;
    bool hasAttribute(const QString& name) const;
    // Sets the attribute, adding it when missing. Only on elements.
    void setAttribute(const QString& name, const QString& value);

    // Child elements, all of them or those of one name.
    std::vector<XmlNode> childElements(const QString& name = {}) const;
    XmlNode firstChildElement(const QString& name = {}) const;
    // Adds a child element at the end and answers it.
    XmlNode appendChildElement(const QString& name);

    // The nodes an XPath expression selects with this node as context, in
    // document order; empty when it selects nothing or does not compile.
    std::vector<XmlNode> select(const QString& xpath) const;
    XmlNode selectFirst(const QString& xpath) const;

    _xmlNode* raw() const { return m_node; }

private:
    _xmlNode* m_node = nullptr;
};

class XmlDocument {
public:
    // A document with one empty root element.
    explicit XmlDocument(const QString& rootName);
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    // Parses a whole document; the error names line and cause.
    static Outcome<XmlDocument> parse(const QByteArray& bytes);
    static Outcome<XmlDocument> parseFile(const QString& path);

    XmlNode root() const;
    std::vector<XmlNode> select(const QString& xpath) const;
    XmlNode selectFirst(const QString& xpath) const;

    // The document as text in encoding (a name libxml2 knows), indented
    // when indent is set; empty when the encoding is unknown.
    QByteArray toBytes(const char* encoding = "UTF-8", bool indent = true) const;
    // Writes toBytes() to path atomically.
    Status save(const QString& path, const char* encoding = "UTF-8", bool indent = true) const;

    _xmlDoc* raw() const { return m_doc.get(); }

private:
    struct Free {
        void operator()(_xmlDoc* doc) const;
    };
    explicit XmlDocument(_xmlDoc* doc);

    std::unique_ptr<_xmlDoc, Free> m_doc;
};

}  // namespace kiv::platform
