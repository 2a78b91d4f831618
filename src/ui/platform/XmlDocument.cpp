// libxml2 keeps its error reports in globals and prints them unless told
// otherwise: parsing runs on its own context with reports off and reads
// the context's last error; XPath contexts get a silent error function.
#include "ui/platform/XmlDocument.h"

#include <QFile>
#include <QVarLengthArray>

#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include "ui/platform/AtomicFile.h"
#include "ui/platform/XmlParseRules.h"

namespace kiv::platform {
namespace {

using xmlrules::initLibxml;
using xmlrules::kMaxDocumentBytes;

void silentError(void*, xmlErrorPtr) {}

const xmlChar* utf8(const QByteArray& bytes) { return reinterpret_cast<const xmlChar*>(bytes.constData()); }

QString fromXmlChars(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// Takes a string libxml2 allocated for the caller.
QString takeXmlChars(xmlChar* text) {
    QString result = fromXmlChars(text);
    if (text) xmlFree(text);
    return result;
}

// An element or attribute name as libxml2 holds it. The names asked for
// are short ASCII words: they are copied onto the stack instead of going
// through a heap-allocated UTF-8 conversion on every lookup.
class NameBytes {
public:
    explicit NameBytes(const QString& name) {
        for (const QChar c : name) {
            if (c.unicode() >= 0x80) {
                m_bytes.clear();
                const QByteArray utf8 = name.toUtf8();
                m_bytes.append(utf8.constData(), utf8.size());
                break;
            }
            m_bytes.append(static_cast<char>(c.unicode()));
        }
        m_bytes.append('\0');
    }
    const xmlChar* get() const { return reinterpret_cast<const xmlChar*>(m_bytes.constData()); }
    bool isEmpty() const { return m_bytes.size() == 1; }

private:
    QVarLengthArray<char, 64> m_bytes;
};

// Entities are refused outright: nothing this program reads declares any,
// and an entity expanded on every read of a text is a way to blow up memory.
bool declaresEntities(xmlDocPtr doc) {
    xmlDtdPtr dtd = doc ? doc->intSubset : nullptr;
    if (!dtd) return false;
    auto count = [](void* table) { return table ? xmlHashSize(static_cast<xmlHashTablePtr>(table)) : 0; };
    return count(dtd->entities) > 0 || count(dtd->pentities) > 0;
}

std::vector<XmlNode> evaluate(xmlDocPtr doc, xmlNodePtr context, const QString& xpath) {
    std::vector<XmlNode> nodes;
    if (!doc) return nodes;
    initLibxml();
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    if (!ctx) return nodes;
    ctx->error = silentError;
    ctx->node = context;
    QByteArray expression = xpath.toUtf8();
    xmlXPathObjectPtr result = xmlXPathEvalExpression(utf8(expression), ctx);
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) nodes.emplace_back(result->nodesetval->nodeTab[i]);
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(ctx);
    return nodes;
}

}  // namespace

bool XmlNode::isElement() const { return m_node && m_node->type == XML_ELEMENT_NODE; }

bool XmlNode::isAttribute() const { return m_node && m_node->type == XML_ATTRIBUTE_NODE; }

QString XmlNode::name() const { return m_node ? fromXmlChars(m_node->name) : QString(); }

QString XmlNode::text() const { return m_node ? takeXmlChars(xmlNodeGetContent(m_node)) : QString(); }

void XmlNode::setText(const QString& text) {
    if (!m_node) return;
    QByteArray value = text.toUtf8();
    if (isAttribute()) {
        xmlSetProp(m_node->parent, m_node->name, utf8(value));
        return;
    }
    // xmlNodeSetContent would read entity references in the text; the text
    // goes in as it stands.
    xmlNodeSetContent(m_node, nullptr);
    xmlNodeAddContent(m_node, utf8(value));
}

QString XmlNode::attribute(const QString& name) const {
    if (!isElement()) return {};
    const NameBytes wanted(name);
    const xmlAttr* prop = xmlHasProp(m_node, wanted.get());
    if (!prop) return {};
    // A value of one text (what the parser makes of any attribute) is read
    // in place; entity references and defaults of the DTD take libxml2's
    // copy.
    const xmlNode* value = prop->children;
    if (prop->type == XML_ATTRIBUTE_NODE && value && !value->next &&
        (value->type == XML_TEXT_NODE || value->type == XML_CDATA_SECTION_NODE))
        return fromXmlChars(value->content);
    return takeXmlChars(xmlGetProp(m_node, wanted.get()));
}

bool XmlNode::hasAttribute(const QString& name) const {
    return isElement() && xmlHasProp(m_node, NameBytes(name).get()) != nullptr;
}

void XmlNode::setAttribute(const QString& name, const QString& value) {
    if (isElement()) xmlSetProp(m_node, utf8(name.toUtf8()), utf8(value.toUtf8()));
}

std::vector<XmlNode> XmlNode::childElements(const QString& name) const {
    std::vector<XmlNode> children;
    if (!m_node) return children;
    const NameBytes wanted(name);
    for (xmlNodePtr child = m_node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (wanted.isEmpty() || xmlStrEqual(child->name, wanted.get())) children.emplace_back(child);
    }
    return children;
}

XmlNode XmlNode::firstChildElement(const QString& name) const {
    if (!m_node) return {};
    const NameBytes wanted(name);
    for (xmlNodePtr child = m_node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && (wanted.isEmpty() || xmlStrEqual(child->name, wanted.get())))
            return XmlNode(child);
    }
    return {};
}

XmlNode XmlNode::appendChildElement(const QString& name) {
    if (!isElement()) return {};
    return XmlNode(xmlNewChild(m_node, nullptr, utf8(name.toUtf8()), nullptr));
}

std::vector<XmlNode> XmlNode::select(const QString& xpath) const {
    return m_node ? evaluate(m_node->doc, m_node, xpath) : std::vector<XmlNode>();
}

XmlNode XmlNode::selectFirst(const QString& xpath) const {
    std::vector<XmlNode> nodes = select(xpath);
    return nodes.empty() ? XmlNode() : nodes.front();
}

void XmlDocument::Free::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlDocument::XmlDocument(_xmlDoc* doc) : m_doc(doc) {}

XmlDocument::XmlDocument(const QString& rootName) {
    initLibxml();
    m_doc.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    xmlDocSetRootElement(m_doc.get(), xmlNewNode(nullptr, utf8(rootName.toUtf8())));
}

XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

Outcome<XmlDocument> XmlDocument::parse(const QByteArray& bytes) {
    initLibxml();
    if (bytes.size() > kMaxDocumentBytes) return Outcome<XmlDocument>::failure(QStringLiteral("document too large"));
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return Outcome<XmlDocument>::failure(QStringLiteral("out of memory"));
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                      xmlrules::encodingOverride(bytes), xmlrules::parseOptions());
    QString error;
    if (!doc || !ctxt->wellFormed) error = xmlrules::failureText(ctxt);
    xmlFreeParserCtxt(ctxt);
    XmlDocument document(doc);
    if (error.isEmpty() && !xmlDocGetRootElement(doc)) error = QStringLiteral("the document has no root element");
    if (error.isEmpty() && declaresEntities(doc)) error = QStringLiteral("the document declares entities");
    if (!error.isEmpty()) return Outcome<XmlDocument>::failure(error);
    return Outcome<XmlDocument>::success(std::move(document));
}

Outcome<XmlDocument> XmlDocument::parseFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome<XmlDocument>::failure(path + QStringLiteral(": ") + file.errorString());
    if (file.size() > kMaxDocumentBytes)
        return Outcome<XmlDocument>::failure(path + QStringLiteral(": document too large"));
    Outcome<XmlDocument> parsed = parse(file.readAll());
    if (!parsed) return Outcome<XmlDocument>::failure(path + QStringLiteral(": ") + parsed.error());
    return parsed;
}

XmlNode XmlDocument::root() const { return XmlNode(xmlDocGetRootElement(m_doc.get())); }

std::vector<XmlNode> XmlDocument::select(const QString& xpath) const {
    return evaluate(m_doc.get(), reinterpret_cast<xmlNodePtr>(m_doc.get()), xpath);
}

XmlNode XmlDocument::selectFirst(const QString& xpath) const {
    std::vector<XmlNode> nodes = select(xpath);
    return nodes.empty() ? XmlNode() : nodes.front();
}

QByteArray XmlDocument::toBytes(const char* encoding, bool indent) const {
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_doc.get(), &text, &size, encoding, indent ? 1 : 0);
    QByteArray bytes(reinterpret_cast<const char*>(text), text ? size : 0);
    if (text) xmlFree(text);
    return bytes;
}

Status XmlDocument::save(const QString& path, const char* encoding, bool indent) const {
    QByteArray bytes = toBytes(encoding, indent);
    if (bytes.isEmpty())
        return Status::failure(QStringLiteral("cannot write the document in ") + QString::fromLatin1(encoding));
    return writeFileAtomically(path, bytes);
}

}  // namespace kiv::platform
