// libxml2's SAX2 interface with only the callbacks a reader of elements
// needs: no tree is built. The start of the document and the internal
// subset keep libxml2's own callbacks, so that the DTD's entities are known
// (and the document refused as XmlDocument refuses it) and its attribute
// defaults reach the elements.
#include "ui/platform/XmlStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <QByteArrayView>
#include <QFile>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include "ui/platform/AsciiTextCache.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlParseRules.h"

namespace kiv::platform {
namespace {

struct StreamState {
    XmlStreamHandler* handler = nullptr;
    int depth = 0;
    bool sawRoot = false;
    bool declaresEntities = false;
};

StreamState& stateOf(void* context) {
    return *static_cast<StreamState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

std::string_view view(const xmlChar* begin, const xmlChar* end) {
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

void onStartElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int,
                    const xmlChar**, int nbAttributes, int, const xmlChar** attributes) {
    StreamState& state = stateOf(context);
    if (prefix) state.handler->unshownContent();
    // The attributes the DTD supplies are counted in nbAttributes (they
    // come last), as XmlNode::attribute reads them too.
    const XmlStreamAttributes read(attributes, nbAttributes);
    state.sawRoot = true;
    state.handler->startElement(state.depth, reinterpret_cast<const char*>(localname), read);
    ++state.depth;
}

void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    StreamState& state = stateOf(context);
    --state.depth;
    state.handler->endElement(state.depth);
}

void onText(void* context, const xmlChar* text, int length) {
    StreamState& state = stateOf(context);
    state.handler->text({reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)});
}

void onReference(void* context, const xmlChar*) { stateOf(context).handler->unshownContent(); }

void onEntityDecl(void* context, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                  xmlChar* content) {
    stateOf(context).declaresEntities = true;
    xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
}

xmlSAXHandler streamHandler(bool bText) {
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startDocument = xmlSAX2StartDocument;
    handler.internalSubset = xmlSAX2InternalSubset;
    handler.getEntity = xmlSAX2GetEntity;
    handler.getParameterEntity = xmlSAX2GetParameterEntity;
    handler.entityDecl = onEntityDecl;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.reference = onReference;
    if (bText) {
        // Blanks come through the same call: the tree keeps them as text.
        handler.characters = onText;
        handler.ignorableWhitespace = onText;
        handler.cdataBlock = onText;
    }
    return handler;
}

struct FreeContext {
    void operator()(xmlParserCtxtPtr ctxt) const {
        // The document the start of the document made holds the DTD only.
        xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        xmlFreeParserCtxt(ctxt);
    }
};

// The parser hands an ampersand the document wrote (as a reference) on as
// "&#38;" for the tree to resolve; nothing else in a value of a document
// without entities is a reference.
std::string ResolvedAmpersands(std::string_view raw) {
    static constexpr std::string_view kAmpersand = "&#38;";
    // Most values hold no ampersand: one scan for the byte, not the search.
    if (raw.find('&') == std::string_view::npos) return std::string(raw);
    std::string text;
    std::size_t from = 0;
    for (std::size_t found = raw.find(kAmpersand); found != std::string_view::npos;
         found = raw.find(kAmpersand, from)) {
        text.append(raw.substr(from, found - from)).push_back('&');
        from = found + kAmpersand.size();
    }
    return text.append(raw.substr(from));
}

}  // namespace

int XmlStreamAttributes::find(std::string_view name) const {
    // Compared in place: most names differ in their first bytes, and none
    // needs its length counted.
    for (int i = 0; i < m_count; ++i) {
        const char* candidate = reinterpret_cast<const char*>(m_attributes[5 * i]);
        // The candidate's terminating zero differs from every byte of the
        // name, so the loop stops inside the candidate.
        std::size_t n = 0;
        while (n < name.size() && candidate[n] == name[n]) ++n;
        if (n == name.size() && candidate[n] == '\0') return 5 * i;
    }
    return -1;
}

QString XmlStreamAttributes::value(std::string_view name) const {
    const int at = find(name);
    return at < 0 ? QString() : valueAt(at);
}

QString XmlStreamAttributes::valueAt(int i, AsciiTextCache& cache) const {
    const int at = 5 * i;
    const std::string_view text = view(m_attributes[at + 3], m_attributes[at + 4]);
    if (text.find('&') == std::string_view::npos) {
        if (std::optional<QString> cached = cache.text(text)) return *std::move(cached);
    }
    return valueAt(at);
}

std::optional<std::int32_t> XmlStreamAttributes::givenIntValueAt(int i) const {
    const int at = 5 * i;
    if (m_attributes[at + 4] == m_attributes[at + 3]) return std::nullopt;
    return intValueAt(at);
}

QString XmlStreamAttributes::valueAt(int at) const {
    const std::string_view text = view(m_attributes[at + 3], m_attributes[at + 4]);
    if (text.find('&') == std::string_view::npos)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromStdString(ResolvedAmpersands(text));
}

std::string XmlStreamAttributes::bytes(std::string_view name) const {
    const int at = find(name);
    return at < 0 ? std::string() : ResolvedAmpersands(view(m_attributes[at + 3], m_attributes[at + 4]));
}

std::string XmlStreamAttributes::bytesAt(int i) const {
    const int at = 5 * i;
    return ResolvedAmpersands(view(m_attributes[at + 3], m_attributes[at + 4]));
}

bool XmlStreamAttributes::has(std::string_view name) const { return find(name) >= 0; }

bool XmlStreamAttributes::given(std::string_view name) const {
    const int at = find(name);
    return at >= 0 && m_attributes[at + 4] != m_attributes[at + 3];
}

std::int32_t XmlStreamAttributes::intValue(std::string_view name) const {
    const int at = find(name);
    return at < 0 ? 0 : intValueAt(at);
}

std::optional<std::int32_t> XmlStreamAttributes::givenIntValue(std::string_view name) const {
    const int at = find(name);
    if (at < 0 || m_attributes[at + 4] == m_attributes[at + 3]) return std::nullopt;
    return intValueAt(at);
}

std::int32_t XmlStreamAttributes::intValueAt(int at) const {
    const std::optional<std::int32_t> ascii = AsciiTextIntValue(view(m_attributes[at + 3], m_attributes[at + 4]));
    return ascii ? *ascii : TextIntValue(valueAt(at));
}

namespace {

// libxml2 asks its input for more at every step within its look-ahead
// (INPUT_CHUNK, 250 bytes) of the end of what it holds, which for a
// document in memory is a call into the buffer each time. Blanks after the
// document, where the grammar allows them, keep the document's own bytes
// clear of that end.
constexpr int kTailBlanks = 256;
constexpr std::array<char, kTailBlanks> kBlanks = [] {
    std::array<char, kTailBlanks> blanks{};
    blanks.fill(' ');
    return blanks;
}();

// Whether blank bytes after the document read as blanks: it starts with
// '<' in a single-byte form (after a UTF-8 byte order mark, if any), and
// its declaration names no encoding, UTF-8, or one read as GB 18030.
bool takesTailBlanks(const QByteArray& bytes) {
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
    if (text.size() < 2 || text[0] != '<' || text[1] == '\0') return false;
    if (!text.startsWith("<?xml")) return true;
    const QByteArrayView head = xmlrules::declarationHead(text);
    const qsizetype at = head.indexOf("encoding");
    if (at < 0) return true;
    if (xmlrules::encodingOverride(bytes)) return true;
    QByteArrayView rest = head.sliced(at + 8).trimmed();
    if (!rest.startsWith('=')) return false;
    rest = rest.sliced(1).trimmed();
    if (rest.size() < 7 || (rest[0] != '"' && rest[0] != '\'') || rest[6] != rest[0]) return false;
    return qstrnicmp(rest.data() + 1, "utf-8", 5) == 0;
}

// Reads nothing: for the second reading of a refused document, whose
// handler has had its elements already.
class Discard : public XmlStreamHandler {
public:
    explicit Discard(bool bText) : m_bText(bText) {}
    void startElement(int, std::string_view, const XmlStreamAttributes&) override {}
    bool wantsText() const override { return m_bText; }

private:
    bool m_bText;
};

Status parseStream(const QByteArray& bytes, XmlStreamHandler& handler, bool bTailBlanks) {
    const std::unique_ptr<xmlParserCtxt, FreeContext> ctxt(xmlNewParserCtxt());
    if (!ctxt) return Status::failure(QStringLiteral("out of memory"));
    // The input as xmlCtxtReadMemory makes it: an empty document is read
    // (and refused) as the tree reads it.
    xmlParserInputBufferPtr input =
        xmlParserInputBufferCreateMem(bytes.constData(), static_cast<int>(bytes.size()), XML_CHAR_ENCODING_NONE);
    if (input && bTailBlanks) {
        if (xmlParserInputBufferPush(input, kTailBlanks, kBlanks.data()) < 0) {
            xmlFreeParserInputBuffer(input);
            input = nullptr;
        }
    }
    xmlParserInputPtr stream = input ? xmlNewIOInputStream(ctxt.get(), input, XML_CHAR_ENCODING_NONE) : nullptr;
    if (!stream) {
        xmlFreeParserInputBuffer(input);
        return Status::failure(QStringLiteral("out of memory"));
    }
    inputPush(ctxt.get(), stream);
    *ctxt->sax = streamHandler(handler.wantsText());
    StreamState state;
    state.handler = &handler;
    ctxt->_private = &state;
    xmlCtxtUseOptions(ctxt.get(), xmlrules::parseOptions());
    if (const char* encoding = xmlrules::encodingOverride(bytes)) {
        if (xmlCharEncodingHandlerPtr converter = xmlFindCharEncodingHandler(encoding))
            xmlSwitchToEncoding(ctxt.get(), converter);
    }
    xmlParseDocument(ctxt.get());
    if (!ctxt->wellFormed) return Status::failure(xmlrules::failureText(ctxt.get()));
    if (!state.sawRoot) return Status::failure(QStringLiteral("the document has no root element"));
    if (state.declaresEntities) return Status::failure(QStringLiteral("the document declares entities"));
    return Status::success();
}

}  // namespace

Status readXmlStream(const QByteArray& bytes, XmlStreamHandler& handler) {
    xmlrules::initLibxml();
    if (bytes.size() > xmlrules::kMaxDocumentBytes) return Status::failure(QStringLiteral("document too large"));
    if (!takesTailBlanks(bytes)) return parseStream(bytes, handler, false);
    const Status read = parseStream(bytes, handler, true);
    if (read) return read;
    // The blanks do not make a document well-formed or not, but a fault at
    // its end is told where the document itself ends, as the tree tells it.
    Discard discard(handler.wantsText());
    const Status exact = parseStream(bytes, discard, false);
    return exact ? read : exact;
}

Status readXmlStreamFile(const QString& path, XmlStreamHandler& handler) {
    if (const std::optional<QByteArray> bytes = xmlrules::readRegularFile(path, xmlrules::kMaxDocumentBytes)) {
        const Status read = readXmlStream(*bytes, handler);
        if (!read) return Status::failure(path + QStringLiteral(": ") + read.error());
        return read;
    }
    QFile file(path);
    if (!xmlrules::openDocumentFile(file)) return Status::failure(path + QStringLiteral(": ") + file.errorString());
    if (file.size() > xmlrules::kMaxDocumentBytes)
        return Status::failure(path + QStringLiteral(": document too large"));
    const Status read = readXmlStream(xmlrules::readDocumentFile(file), handler);
    if (!read) return Status::failure(path + QStringLiteral(": ") + read.error());
    return read;
}

}  // namespace kiv::platform
