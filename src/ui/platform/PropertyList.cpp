// A property list is strict (known elements only, keys paired with values,
// no stray text), and every departure is reported with its line instead of
// being guessed around. A document as it should be is built as the parser
// reads it; any other goes to the reader of libxml2's tree, which finds
// the departure and its line.
#include "ui/platform/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

#include <libxml/tree.h>

#include "ui/platform/AsciiBytes.h"
#include "ui/platform/AsciiTextCache.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/ValueKind.h"
#include "ui/platform/XmlDocument.h"
#include "ui/platform/XmlParseRules.h"
#include "ui/platform/XmlStream.h"

namespace kiv::platform {
namespace {

// libxml2 reads elements nested up to 256 deep. A value at depth d (the
// top value 0) is the element d + 2 below the document (under <plist>), the
// keys of a dictionary there d + 3: the writer refuses what the reader could
// not read back, and the reader holds to the same limit.
constexpr int kXmlDepthLimit = 256;
constexpr int kMaxDepth = kXmlDepthLimit - 3;
constexpr qsizetype kDataLineLength = 68;

using ValueOutcome = Outcome<QVariant>;

QString elementName(xmlNodePtr node) { return QString::fromUtf8(reinterpret_cast<const char*>(node->name)); }

// Element names are compared as libxml2 holds them, without a QString each.
bool isNamed(xmlNodePtr node, const char* name) {
    return xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name)) != 0;
}

ValueOutcome failAt(xmlNodePtr node, const QString& what) {
    return ValueOutcome::failure(QStringLiteral("line %1: %2").arg(node->line).arg(what));
}

bool isBlank(const QString& text) {
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') return false;
    }
    return true;
}

// The blanks between a property list's elements, read from the bytes of a
// text or CDATA node: every other character, in UTF-8, is not blank.
bool isBlankContent(xmlNodePtr node) {
    for (const xmlChar* c = node->content; c && *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    }
    return true;
}

// UTF-8 text as a QString. Most texts are ASCII, which reads alike as
// Latin-1 without a decoder.
QString utf8Text(std::string_view bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The text of a text or CDATA node, read in place. A leading U+FEFF is a
// character of the text, not a mark to drop: "\uFEFFkey" and "key" are two
// keys.
QString nodeText(xmlNodePtr node) {
    const auto* content = reinterpret_cast<const char*>(node->content);
    return utf8Text(content ? std::string_view(content) : std::string_view());
}

// The text of an element that may hold only text; an error for anything
// else inside it.
Outcome<QString> textOf(xmlNodePtr element) {
    QString text;
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            text += nodeText(child);
        } else if (child->type != XML_COMMENT_NODE && child->type != XML_PI_NODE) {
            return Outcome<QString>::failure(
                QStringLiteral("line %1: <%2> may hold only text").arg(element->line).arg(elementName(element)));
        }
    }
    return Outcome<QString>::success(text);
}

// The value elements among an element's children, refusing stray text
// and entity references.
Outcome<std::vector<xmlNodePtr>> childElements(xmlNodePtr element) {
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr child = element->children; child; child = child->next) {
        switch (child->type) {
            case XML_ELEMENT_NODE: children.push_back(child); break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (!isBlankContent(child)) {
                    return Outcome<std::vector<xmlNodePtr>>::failure(
                        QStringLiteral("line %1: text inside <%2>").arg(element->line).arg(elementName(element)));
                }
                break;
            case XML_COMMENT_NODE:
            case XML_PI_NODE: break;
            default:
                return Outcome<std::vector<xmlNodePtr>>::failure(
                    QStringLiteral("line %1: unexpected content inside <%2>")
                        .arg(element->line)
                        .arg(elementName(element)));
        }
    }
    return Outcome<std::vector<xmlNodePtr>>::success(std::move(children));
}

// The scalars read from their text; an error names what the text is not.
ValueOutcome integerValue(const QString& text) {
    QByteArray digits = text.trimmed().toLatin1();
    bool negative = digits.startsWith('-');
    if (negative || digits.startsWith('+')) digits.remove(0, 1);
    int base = 10;
    if (digits.startsWith("0x") || digits.startsWith("0X")) {
        base = 16;
        digits.remove(0, 2);
    }
    quint64 magnitude = 0;
    const char* end = digits.constData() + digits.size();
    auto [stop, error] = std::from_chars(digits.constData(), end, magnitude, base);
    if (digits.isEmpty() || error != std::errc() || stop != end)
        return ValueOutcome::failure(QStringLiteral("not an integer: ") + text);
    if (!negative) {
        if (magnitude <= quint64(std::numeric_limits<qlonglong>::max()))
            return ValueOutcome::success(qlonglong(magnitude));
        return ValueOutcome::success(qulonglong(magnitude));
    }
    if (magnitude > quint64(std::numeric_limits<qlonglong>::max()) + 1)
        return ValueOutcome::failure(QStringLiteral("integer out of range: ") + text);
    return ValueOutcome::success(qlonglong(0 - magnitude));
}

ValueOutcome realValue(const QString& text) {
    QString word = text.trimmed().toLower();
    if (word == u"nan") return ValueOutcome::success(std::numeric_limits<double>::quiet_NaN());
    if (word == u"inf" || word == u"+inf" || word == u"infinity" || word == u"+infinity") {
        return ValueOutcome::success(std::numeric_limits<double>::infinity());
    }
    if (word == u"-inf" || word == u"-infinity") return ValueOutcome::success(-std::numeric_limits<double>::infinity());
    bool ok = false;
    double value = word.toLatin1().toDouble(&ok);
    if (!ok) return ValueOutcome::failure(QStringLiteral("not a real number: ") + text);
    return ValueOutcome::success(value);
}

ValueOutcome dateValue(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)Z$"));
    QRegularExpressionMatch match = form.match(text.trimmed());
    QDate date;
    QTime time;
    if (match.hasMatch()) {
        date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    }
    if (!date.isValid() || !time.isValid()) return ValueOutcome::failure(QStringLiteral("not a date: ") + text);
    return ValueOutcome::success(QDateTime(date, time, QTimeZone::utc()));
}

ValueOutcome dataValue(const QString& text) {
    QByteArray base64;
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') base64 += c.toLatin1();
    }
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return ValueOutcome::failure(QStringLiteral("<data> is not Base64"));
    return ValueOutcome::success(*decoded);
}

bool isScalarName(std::string_view name) {
    return isName(name, "string") || isName(name, "integer") || isName(name, "real") || isName(name, "date") ||
           isName(name, "data") || isName(name, "true") || isName(name, "false");
}

// The value of a scalar element of that name; an error for an element of
// another name too.
ValueOutcome scalarValue(std::string_view name, QString text) {
    if (isName(name, "string")) return ValueOutcome::success(std::move(text));
    if (isName(name, "integer")) return integerValue(text);
    if (isName(name, "real")) return realValue(text);
    if (isName(name, "date")) return dateValue(text);
    if (isName(name, "data")) return dataValue(text);
    const QString element = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (isName(name, "true") || isName(name, "false")) {
        if (!isBlank(text)) return ValueOutcome::failure(QStringLiteral("<%1/> holds text").arg(element));
        return ValueOutcome::success(isName(name, "true"));
    }
    return ValueOutcome::failure(QStringLiteral("unknown element <%1>").arg(element));
}

ValueOutcome readValue(xmlNodePtr node, int depth);

ValueOutcome readDict(xmlNodePtr node, int depth) {
    auto children = childElements(node);
    if (!children) return ValueOutcome::failure(children.error());
    QVariantMap dict;
    const std::vector<xmlNodePtr>& items = children.value();
    for (std::size_t i = 0; i < items.size(); i += 2) {
        if (!isNamed(items[i], "key"))
            return failAt(items[i],
                          QStringLiteral("<dict> holds <%1> where a <key> belongs").arg(elementName(items[i])));
        if (i + 1 == items.size()) return failAt(items[i], QStringLiteral("<key> without a value"));
        if (isNamed(items[i + 1], "key")) return failAt(items[i + 1], QStringLiteral("<key> without a value"));
        auto key = textOf(items[i]);
        if (!key) return ValueOutcome::failure(key.error());
        auto value = readValue(items[i + 1], depth + 1);
        if (!value) return value;
        dict.insert(key.value(), value.value());
    }
    return ValueOutcome::success(dict);
}

ValueOutcome readArray(xmlNodePtr node, int depth) {
    auto children = childElements(node);
    if (!children) return ValueOutcome::failure(children.error());
    QVariantList array;
    for (xmlNodePtr child : children.value()) {
        auto value = readValue(child, depth + 1);
        if (!value) return value;
        array.append(value.value());
    }
    return ValueOutcome::success(array);
}

ValueOutcome readValue(xmlNodePtr node, int depth) {
    if (depth > kMaxDepth) return failAt(node, QStringLiteral("nested too deeply"));
    if (isNamed(node, "dict")) return readDict(node, depth);
    if (isNamed(node, "array")) return readArray(node, depth);
    auto text = textOf(node);
    if (!text) return ValueOutcome::failure(text.error());
    ValueOutcome value = scalarValue(reinterpret_cast<const char*>(node->name), std::move(text).value());
    if (!value) return failAt(node, value.error());
    return value;
}

// The integer of a text in ASCII, read from its bytes as integerValue
// reads its QString; nullopt when integerValue must read it (a text beyond
// ASCII, or one that is not an integer, whose error integerValue words).
std::optional<QVariant> asciiIntegerValue(std::string_view text) {
    // The blanks of ASCII that QString::trimmed takes.
    const auto isBlankByte = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    }
    while (!text.empty() && isBlankByte(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlankByte(text.back())) text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative || (!text.empty() && text.front() == '+')) text.remove_prefix(1);
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    quint64 magnitude = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    if (!negative) {
        if (magnitude <= quint64(std::numeric_limits<qlonglong>::max())) return QVariant(qlonglong(magnitude));
        return QVariant(qulonglong(magnitude));
    }
    if (magnitude > quint64(std::numeric_limits<qlonglong>::max()) + 1) return std::nullopt;
    return QVariant(qlonglong(0 - magnitude));
}

// The reader of a document as a stream, for the documents that are well
// formed and hold a property list as it should be: it builds no tree. It
// gives up at the first thing out of the ordinary, for the tree reader to
// read the document again and tell what is wrong and where.
class StreamReader : public XmlStreamHandler {
public:
    StreamReader() { m_frames.reserve(kFramesAtOnce); }

    void startElement(int depth, std::string_view name, const XmlStreamAttributes&) override;
    void endElement(int) override;
    bool wantsText() const override { return true; }
    void text(std::string_view piece) override;
    void unshownContent() override { m_bGaveUp = true; }

    // The value; nullopt when the reader gave up.
    std::optional<QVariant> take() && {
        if (m_bGaveUp || !m_bDone) return std::nullopt;
        return std::move(m_result);
    }
    // Of a reading that stopped short, the top dictionary's entries or the
    // top array's items whose values ended before it stopped; nullopt when
    // the top value had not begun or is no container.
    std::optional<QVariant> takeBegun() && {
        if (m_bDone && !m_bGaveUp) return std::move(m_result);
        if (m_frames.size() < 2) return std::nullopt;
        Frame& top = m_frames[1];
        if (top.kind == Kind::Dict) return QVariant(QVariantMap(std::move(top.entries)));
        if (top.kind == Kind::Array) return QVariant(std::move(top.array));
        return std::nullopt;
    }

private:
    // Deep enough for the property lists this system writes.
    static constexpr std::size_t kFramesAtOnce = 8;

    // The elements that hold values; a key or scalar, which holds only
    // text, is read without a frame of its own.
    enum class Kind { Plist, Dict, Array };
    struct Frame {
        explicit Frame(Kind k) : kind(k) {}

        Kind kind;
        // A dictionary's entries as read: of a key given twice the last
        // value stays, as QVariantMap::insert leaves it.
        std::map<QString, QVariant> entries;
        QVariantList array;
        QString key;
        bool bKeyRead = false;  // of a dictionary: a key waits for its value
        qsizetype nValues = 0;  // of the plist element
    };

    // Hands a value ended to the frame that holds it.
    void hand(Frame& parent, QVariant value);
    // The text of the key or scalar ended, from the bytes of its pieces.
    QString textRead();

    std::vector<Frame> m_frames;
    // The key or scalar being read: its element's name (libxml2's copy,
    // alive while parsing; empty for a key) and the bytes of its text. The
    // parser hands on whole characters, so that the bytes of all the pieces
    // read as the pieces decoded one by one.
    bool m_bInText = false;
    std::string_view m_scalar;
    std::string m_text;
    AsciiTextCache m_texts;
    QVariant m_result;
    bool m_bGaveUp = false;
    bool m_bDone = false;
};

void StreamReader::startElement(int depth, std::string_view name, const XmlStreamAttributes&) {
    if (m_bGaveUp) return;
    if (m_frames.empty()) {
        m_bGaveUp = depth != 0 || !isName(name, "plist");
        m_frames.emplace_back(Kind::Plist);
        return;
    }
    // Nothing but text inside a key or scalar.
    if (m_bInText) {
        m_bGaveUp = true;
        return;
    }
    const Frame& parent = m_frames.back();
    bool bFits = false;
    switch (parent.kind) {
        case Kind::Plist: bFits = parent.nValues == 0 && !isName(name, "key"); break;
        case Kind::Array: bFits = !isName(name, "key"); break;
        case Kind::Dict: bFits = parent.bKeyRead == !isName(name, "key"); break;
    }
    // The depth of a value: 0 for the one under <plist>.
    if (!bFits || depth - 1 > kMaxDepth) {
        m_bGaveUp = true;
        return;
    }
    const bool bKey = isName(name, "key");
    if (isName(name, "dict")) {
        m_frames.emplace_back(Kind::Dict);
    } else if (isName(name, "array")) {
        m_frames.emplace_back(Kind::Array);
    } else if (bKey || isScalarName(name)) {
        m_bInText = true;
        m_scalar = bKey ? std::string_view() : name;
        m_text.clear();
    } else {
        m_bGaveUp = true;
    }
}

void StreamReader::text(std::string_view piece) {
    if (m_bGaveUp || m_frames.empty()) return;
    if (m_bInText) {
        m_text += piece;
        return;
    }
    // Between values only the blanks of isBlankContent.
    for (char c : piece) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') m_bGaveUp = true;
    }
}

QString StreamReader::textRead() {
    // No text at all reads as textOf reads an element without text nodes.
    if (m_text.empty()) return {};
    if (std::optional<QString> text = m_texts.text(m_text)) return *std::move(text);
    return utf8Text(m_text);
}

void StreamReader::endElement(int) {
    if (m_bGaveUp) return;
    if (m_bInText) {
        m_bInText = false;
        Frame& parent = m_frames.back();
        if (m_scalar.empty()) {
            parent.key = textRead();
            parent.bKeyRead = true;
            return;
        }
        if (isName(m_scalar, "integer")) {
            if (std::optional<QVariant> value = asciiIntegerValue(m_text)) {
                hand(parent, *std::move(value));
                return;
            }
        }
        ValueOutcome value = scalarValue(m_scalar, textRead());
        if (value) hand(parent, std::move(value).value());
        else m_bGaveUp = true;
        return;
    }
    // The frame ends in place: its parent below it takes what it holds.
    Frame& frame = m_frames.back();
    switch (frame.kind) {
        case Kind::Plist:
            m_bGaveUp = frame.nValues != 1;
            m_bDone = true;
            break;
        case Kind::Dict:
            if (frame.bKeyRead) m_bGaveUp = true;
            else hand(m_frames[m_frames.size() - 2], QVariantMap(std::move(frame.entries)));
            break;
        case Kind::Array: hand(m_frames[m_frames.size() - 2], std::move(frame.array)); break;
    }
    m_frames.pop_back();
}

void StreamReader::hand(Frame& parent, QVariant value) {
    switch (parent.kind) {
        case Kind::Plist:
            m_result = std::move(value);
            ++parent.nValues;
            break;
        case Kind::Array: parent.array.append(std::move(value)); break;
        case Kind::Dict:
            // Keys mostly come in order (this system writes them so): the
            // end is tried first.
            parent.entries.insert_or_assign(parent.entries.end(), std::move(parent.key), std::move(value));
            parent.bKeyRead = false;
            break;
    }
}

// Writing.

class Writer {
public:
    Status write(const QVariant& value, int depth, const QString& where);
    QByteArray take() { return std::move(m_out); }

private:
    void indent(int depth) { m_out.append(depth, '\t'); }
    Status text(const QString& text, const QString& where);
    Status dict(const QList<std::pair<QString, QVariant>>& entries, int depth, const QString& where);
    Status array(const QVariantList& items, int depth, const QString& where);
    void scalar(const char* element, const QByteArray& content);
    Status data(const QByteArray& bytes, int depth);

    QByteArray m_out;
};

bool isXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

Status Writer::text(const QString& text, const QString& where) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (text[i].isSurrogate()) {
            return Status::failure(QStringLiteral("%1: a text holds a broken surrogate pair").arg(where));
        }
        if (!isXmlCharacter(c)) {
            return Status::failure(QStringLiteral("%1: a text holds U+%2, which XML cannot carry")
                                       .arg(where)
                                       .arg(uint(c), 4, 16, QLatin1Char('0')));
        }
    }
    QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        switch (c) {
            case '&': m_out += "&amp;"; break;
            case '<': m_out += "&lt;"; break;
            case '>': m_out += "&gt;"; break;
            case '\r': m_out += "&#13;"; break;
            default: m_out += c;
        }
    }
    return Status::success();
}

void Writer::scalar(const char* element, const QByteArray& content) {
    m_out += '<';
    m_out += element;
    m_out += '>';
    m_out += content;
    m_out += "</";
    m_out += element;
    m_out += ">\n";
}

Status Writer::dict(const QList<std::pair<QString, QVariant>>& entries, int depth, const QString& where) {
    if (entries.isEmpty()) {
        m_out += "<dict/>\n";
        return Status::success();
    }
    m_out += "<dict>\n";
    for (const auto& [key, value] : entries) {
        const QString place = where + QLatin1Char('/') + key;
        indent(depth + 1);
        m_out += "<key>";
        if (Status status = text(key, place); !status) return status;
        m_out += "</key>\n";
        indent(depth + 1);
        if (Status status = write(value, depth + 1, place); !status) return status;
    }
    indent(depth);
    m_out += "</dict>\n";
    return Status::success();
}

Status Writer::array(const QVariantList& items, int depth, const QString& where) {
    if (items.isEmpty()) {
        m_out += "<array/>\n";
        return Status::success();
    }
    m_out += "<array>\n";
    for (qsizetype i = 0; i < items.size(); ++i) {
        indent(depth + 1);
        if (Status status = write(items[i], depth + 1, where + QStringLiteral("/%1").arg(i)); !status) return status;
    }
    indent(depth);
    m_out += "</array>\n";
    return Status::success();
}

QByteArray realText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
    if (value == 0 && std::signbit(value)) return "-0.0";
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray dateText(QDateTime value) {
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1();
}

Status Writer::write(const QVariant& value, int depth, const QString& where) {
    if (depth > kMaxDepth) return Status::failure(where + QStringLiteral(": nested too deeply"));
    switch (valueKind(value)) {
        case ValueKind::Map: {
            // Keys in order, whichever map type holds them.
            QVariantMap sorted = value.toMap();
            QList<std::pair<QString, QVariant>> entries;
            for (auto it = sorted.begin(); it != sorted.end(); ++it) entries.append({it.key(), it.value()});
            return dict(entries, depth, where);
        }
        case ValueKind::List: return array(value.toList(), depth, where);
        case ValueKind::Text:
            m_out += "<string>";
            if (Status status = text(value.toString(), where); !status) return status;
            m_out += "</string>\n";
            return Status::success();
        case ValueKind::Bytes: return data(value.toByteArray(), depth);
        case ValueKind::Bool: m_out += value.toBool() ? "<true/>\n" : "<false/>\n"; return Status::success();
        case ValueKind::Signed: scalar("integer", QByteArray::number(value.toLongLong())); return Status::success();
        case ValueKind::Unsigned: scalar("integer", QByteArray::number(value.toULongLong())); return Status::success();
        case ValueKind::Real: scalar("real", realText(value.toDouble())); return Status::success();
        case ValueKind::DateTime: scalar("date", dateText(value.toDateTime())); return Status::success();
        case ValueKind::Date:
            scalar("date", dateText(value.toDate().startOfDay(QTimeZone::utc())));
            return Status::success();
        case ValueKind::Nil:
            return Status::failure(where + QStringLiteral(": a property list cannot hold an empty (nil) value"));
        case ValueKind::Other: break;
    }
    return Status::failure(where + QStringLiteral(": a property list cannot hold a ") +
                           QString::fromLatin1(value.metaType().name()));
}

Status Writer::data(const QByteArray& bytes, int depth) {
    QByteArray base64 = bytes.toBase64();
    if (base64.isEmpty()) {
        m_out += "<data></data>\n";
        return Status::success();
    }
    m_out += "<data>\n";
    for (qsizetype at = 0; at < base64.size(); at += kDataLineLength) {
        indent(depth);
        m_out += base64.mid(at, kDataLineLength);
        m_out += '\n';
    }
    indent(depth);
    m_out += "</data>\n";
    return Status::success();
}

// A document that another program re-encoded in GB 18030 (or GBK): its
// bytes are no UTF-8, and its declaration, if any, still says UTF-8. The
// same bytes declared as what they are; nullopt for any other document.
std::optional<QByteArray> redeclaredGb18030(const QByteArray& document) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(document);
    if (!utf8.hasError()) return std::nullopt;
    static const QRegularExpression declared(
        QStringLiteral("^(\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'])([^\"']*)([\"'])"));
    const QString head = QString::fromLatin1(document.left(256));
    if (const QRegularExpressionMatch match = declared.match(head); match.hasMatch()) {
        return document.left(match.capturedEnd(1)) + "GB18030" + document.mid(match.capturedStart(3));
    }
    if (document.trimmed().startsWith("<?xml")) return std::nullopt;
    return "<?xml version=\"1.0\" encoding=\"GB18030\"?>\n" + document;
}

}  // namespace

Outcome<QVariant> parsePropertyList(const QByteArray& document) {
    if (document.startsWith("bplist")) {
        return ValueOutcome::failure(
            QStringLiteral("binary property lists are not supported; only the XML form is read"));
    }
    StreamReader reader;
    if (readXmlStream(document, reader)) {
        if (std::optional<QVariant> value = std::move(reader).take()) return ValueOutcome::success(std::move(*value));
    }
    return parsePropertyListTree(document);
}

std::optional<QVariant> salvagePropertyList(const QByteArray& document) {
    if (document.startsWith("bplist")) return std::nullopt;
    if (std::optional<QByteArray> redeclared = redeclaredGb18030(document)) {
        if (ValueOutcome whole = parsePropertyList(*redeclared)) return std::move(whole).value();
    }
    StreamReader reader;
    static_cast<void>(readXmlStream(document, reader));
    return std::move(reader).takeBegun();
}

Outcome<QVariant> parsePropertyListTree(const QByteArray& document) {
    if (document.startsWith("bplist")) {
        return ValueOutcome::failure(
            QStringLiteral("binary property lists are not supported; only the XML form is read"));
    }
    auto parsed = XmlDocument::parse(document);
    if (!parsed) return ValueOutcome::failure(parsed.error());
    xmlNodePtr root = parsed.value().root().raw();
    if (!isNamed(root, "plist"))
        return failAt(root, QStringLiteral("the root element is <%1>, not <plist>").arg(elementName(root)));
    auto children = childElements(root);
    if (!children) return ValueOutcome::failure(children.error());
    if (children.value().size() != 1) return failAt(root, QStringLiteral("<plist> must hold exactly one value"));
    return readValue(children.value().front(), 0);
}

Outcome<QByteArray> serializePropertyList(const QVariant& value) {
    Writer writer;
    Status status = writer.write(value, 0, QStringLiteral("value"));
    if (!status) return Outcome<QByteArray>::failure(status.error());
    QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    document += writer.take();
    document += "</plist>\n";
    return Outcome<QByteArray>::success(document);
}

std::optional<QByteArray> readPropertyListBytes(const QString& path) {
    if (std::optional<QByteArray> bytes = xmlrules::readRegularFile(path, std::numeric_limits<qsizetype>::max()))
        return bytes;
    QFile file(path);
    if (!xmlrules::openDocumentFile(file)) return std::nullopt;
    return xmlrules::readDocumentFile(file);
}

Outcome<QVariant> readPropertyListFile(const QString& path) {
    std::optional<QByteArray> bytes = xmlrules::readRegularFile(path, std::numeric_limits<qsizetype>::max());
    if (!bytes) {
        QFile file(path);
        if (!xmlrules::openDocumentFile(file))
            return ValueOutcome::failure(path + QStringLiteral(": ") + file.errorString());
        bytes = xmlrules::readDocumentFile(file);
    }
    auto value = parsePropertyList(*bytes);
    if (!value) return ValueOutcome::failure(path + QStringLiteral(": ") + value.error());
    return value;
}

Status writePropertyListFile(const QString& path, const QVariant& value) {
    auto document = serializePropertyList(value);
    if (!document) return Status::failure(path + QStringLiteral(": ") + document.error());
    return writeFileAtomically(path, document.value());
}

Status writePropertyListFileKeepingCopy(const QString& path, const QVariant& value) {
    auto document = serializePropertyList(value);
    if (!document) return Status::failure(path + QStringLiteral(": ") + document.error());
    return writeFileKeepingCopy(path, document.value());
}

}  // namespace kiv::platform
