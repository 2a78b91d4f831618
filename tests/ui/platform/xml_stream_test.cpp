// A document read as a stream hands on the elements and attribute values
// the tree of the same document holds, in document order, and refuses what
// the tree refuses with the same error.
#include "ui/platform/XmlStream.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>

#include "support/temp_dir.h"
#include "ui/platform/AsciiTextCache.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlDocument.h"
#include "ui/platform/XmlParseRules.h"

namespace kiv::platform {
namespace {

// The attribute names every element is asked for.
const char* const kNames[] = {"n", "v", "empty", "fixed", "\xE5\x90\x8D", "lang", "num"};

// One line per element start and end: depth, name and the asked values
// ("-" for an absent attribute).
std::string Line(int depth, const std::string& name, const std::vector<std::string>& values) {
    std::string line = std::to_string(depth) + ' ' + name;
    for (const std::string& value : values) line += " [" + value + ']';
    return line;
}

class Recorder : public XmlStreamHandler {
public:
    void startElement(int depth, std::string_view name, const XmlStreamAttributes& attributes) override {
        std::vector<std::string> values;
        for (const char* attribute : kNames) {
            values.push_back(attributes.has(attribute) ? attributes.value(attribute).toStdString() : "-");
            EXPECT_EQ(attributes.bytes(attribute), attributes.value(attribute).toStdString()) << attribute;
            values.push_back(std::to_string(attributes.intValue(attribute)) + (attributes.given(attribute) ? "+" : ""));
            const std::optional<std::int32_t> given = attributes.givenIntValue(attribute);
            EXPECT_EQ(given.has_value(), attributes.given(attribute));
            EXPECT_EQ(given.value_or(0), attributes.intValue(attribute));
        }
        // One by one, the first attribute of each name reads as by name.
        std::set<std::string> seen;
        for (int i = 0; i < attributes.count(); ++i) {
            const std::string attribute = attributes.nameAt(i);
            if (!seen.insert(attribute).second) continue;
            EXPECT_EQ(attributes.valueAt(i, m_texts), attributes.value(attribute)) << attribute;
            EXPECT_EQ(attributes.valueAt(i, m_texts).isNull(), attributes.value(attribute).isNull()) << attribute;
            EXPECT_EQ(attributes.givenIntValueAt(i), attributes.givenIntValue(attribute)) << attribute;
            EXPECT_EQ(attributes.bytesAt(i), attributes.bytes(attribute)) << attribute;
        }
        lines.push_back(Line(depth, std::string(name), values));
    }
    void endElement(int depth) override { lines.push_back("end " + std::to_string(depth)); }
    std::vector<std::string> lines;

private:
    kiv::platform::AsciiTextCache m_texts;
};

// The text pieces and what the tree holds in a form the handler is not
// shown, for a handler that asks for the text.
class TextRecorder : public XmlStreamHandler {
public:
    void startElement(int, std::string_view name, const XmlStreamAttributes&) override {
        events += '<' + std::string(name) + '>';
    }
    void endElement(int) override { events += "</>"; }
    bool wantsText() const override { return true; }
    void text(std::string_view piece) override { events += piece; }
    void unshownContent() override { events += '!'; }
    std::string events;
};

void Walk(const XmlNode& node, int depth, std::vector<std::string>& lines) {
    std::vector<std::string> values;
    for (const char* attribute : kNames) {
        const QString name = QString::fromUtf8(attribute);
        values.push_back(node.hasAttribute(name) ? node.attribute(name).toStdString() : "-");
        const QString value = node.attribute(name);
        values.push_back(std::to_string(TextIntValue(value)) + (value.isEmpty() ? "" : "+"));
    }
    lines.push_back(Line(depth, node.name().toStdString(), values));
    for (const XmlNode& child : node.childElements()) Walk(child, depth + 1, lines);
    lines.push_back("end " + std::to_string(depth));
}

struct Document {
    const char* note;
    QByteArray text;
};

void PrintTo(const Document& document, std::ostream* out) { *out << document.note; }

// A root of many elements, longer than libxml2's look-ahead, then tail.
QByteArray LongDocument(const char* tail) {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n";
    for (int i = 0; i < 60; ++i) text += "  <a n=\"" + QByteArray::number(i) + "\" v=\"x\"/>\n";
    return text + tail;
}

const Document kDocuments[] = {
    {"nested elements",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Nodes><Default><Node n=\"Up\" v=\"1\"/><Node n=\"Down\" "
     "empty=\"\"/></Default>\n  <GGK><Node n=\"x\"/></GGK><Default><Node n=\"again\"/></Default></Nodes>"},
    {"comments, texts and instructions",
     "<!-- head --><r><!-- c --><a n=\"1\"/>text<?pi data?><b>more</b><a n=\"2\"/></r><!-- tail -->"},
    {"CDATA", "<r><a n=\"1\"><![CDATA[<not an element n=\"2\">]]></a></r>"},
    {"references", "<r><a n=\"a &amp; b &lt;c&gt; &#x4E2D;&#25991;\" v=\"&#38;&amp;#38;\"/></r>"},
    {"names beyond ASCII",
     "<\xE6\xA0\xB9 \xE5\x90\x8D=\"\xE5\x80\xBC\"><\xE5\xAD\x90 n=\"\xE4\xB8\xAD\"/></\xE6\xA0\xB9>"},
    {"DTD defaults", "<!DOCTYPE r [<!ATTLIST a fixed CDATA \"from the DTD\">]><r><a n=\"1\"/><b/></r>"},
    {"namespaces", "<r xmlns:x=\"urn:x\"><x:a x:n=\"1\" xml:lang=\"zh\"/></r>"},
    {"GB 2312 declared",
     QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?><r n=\"") + QByteArray::fromHex("d6d0e946") + "\"/>"},
    {"numbers",
     "<r><a num=\"42\"/><a num=\" -7 units\"/><a num=\"+3\"/><a num=\"\"/><a num=\"x1\"/><a num=\"2147483648\"/>"
     "<a num=\"-99999999999999999999\"/><a num=\"&#x3000;12\"/><a num=\"\xC2\xA0 5\"/><a num=\"&amp;9\"/>"
     "<a num=\"&#9;&#10;8\"/><a num=\"-0\"/><a num=\"3&#x4E2D;\"/></r>"},
    {"entities", "<!DOCTYPE r [<!ENTITY e \"expanded\">]><r n=\"&e;\"/>"},
    {"parameter entities", "<!DOCTYPE r [<!ENTITY % p \"x\">]><r/>"},
    {"damaged", "<r><a n=\"1\"/><b></r>"},
    {"damaged late", "<r><a n=\"1\"/></r><second/>"},
    {"undeclared entity", "<r n=\"&nope;\"/>"},
    {"empty", ""},
    {"blanks", "  \n "},
    {"comment only", "<!-- nothing -->"},
    {"blanks after the root", "<r><a n=\"1\"/></r>\n \t\n"},
    {"text after the root", "<r/>\nx"},
    {"ends in a start tag", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><a n=\"1\""},
    {"ends in a value", "<r><a n=\"1"},
    {"ends in a name", "<r><a"},
    {"ends in the text", "<r><a/>text"},
    {"ends in an end tag", "<r></r"},
    {"ends in a comment after the root", "<r/>\n<!-- open"},
    {"ends in an instruction after the root", "<r/><?pi"},
    {"ends in the declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\""},
    {"ends in a comment with a broken character", "<r/>\n<!--t\xE4->"},
    {"ends in an instruction with a broken character", "<r/>\n<?e f\xE4>"},
    {"ends in the content with a broken character", "<r><a/>\xE4<b"},
    {"long", LongDocument("</r>\n")},
    {"long, ending in the root", LongDocument("")},
    {"long, ending in a start tag", LongDocument("  <a n=\"61\"")},
    {"long, ending in a comment", LongDocument("</r>\n<!-- open\n\n")},
    {"long, with more after the root", LongDocument("</r>\n<r/>")},
    {"UTF-8 byte order mark", "\xEF\xBB\xBF<r n=\"\xE4\xB8\xAD\"/>"},
    {"UTF-8 declared in lower case", "<?xml version='1.0' encoding = 'utf-8'?><r n=\"1\"/>"},
    {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r n=\"\xE9\"/>"},
    {"UTF-16", QByteArray("\xFF\xFE<\0r\0 \0n\0=\0\"\0\x2D\x4E\"\0/\0>\0", 22)},
    {"UTF-16, damaged", QByteArray("\xFF\xFE<\0r\0>\0<\0a\0", 12)},
    {"GB 2312 declared, ending in a start tag",
     QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?><r><a n=\"") + QByteArray::fromHex("d6d0") + "\""},
};

class XmlStreamTest : public ::testing::TestWithParam<Document> {};

TEST_P(XmlStreamTest, ReadsWhatTheTreeHolds) {
    const Outcome<XmlDocument> tree = XmlDocument::parse(GetParam().text);
    Recorder recorder;
    const Status stream = readXmlStream(GetParam().text, recorder);
    ASSERT_EQ(stream.ok(), tree.ok()) << (tree ? stream.error() : tree.error()).toStdString();
    if (!tree) {
        EXPECT_EQ(stream.error(), tree.error());
        return;
    }
    std::vector<std::string> expected;
    Walk(tree.value().root(), 0, expected);
    EXPECT_EQ(recorder.lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Documents, XmlStreamTest, ::testing::ValuesIn(kDocuments),
                         [](const ::testing::TestParamInfo<Document>& info) {
                             std::string name = info.param.note;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(XmlStream, NamesMatchTheWholeLiteral) {
    const struct {
        std::string_view name;
        bool bNode;
    } kCases[] = {
        {"Node", true},
        {"Nodes", false},
        {"Nod", false},
        {"node", false},
        {"NodE", false},
        {"", false},
        {std::string_view("Node\0", 5), false},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(isName(row.name, "Node"), row.bNode);
    }
    EXPECT_TRUE(isName(std::string_view(), ""));
}

TEST(XmlStream, HandsOnTheTextToAHandlerThatAsks) {
    const struct {
        QByteArray document;
        std::string events;
    } kCases[] = {
        {"<r> a<b>x &amp; &#x4E2D;</b><!-- c --><?pi?>y</r>", "<r> a<b>x & \xE4\xB8\xAD</>y</>"},
        {"<r><![CDATA[<raw>]]>\n</r>", "<r><raw>\n</>"},
        {"<r xmlns:p=\"urn:p\"><p:a/></r>", "<r>!<a></></>"},
        {"<!DOCTYPE r SYSTEM \"r.dtd\"><r>&undeclared;</r>", "<r>!</>"},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.document.toStdString());
        TextRecorder recorder;
        ASSERT_TRUE(readXmlStream(row.document, recorder));
        EXPECT_EQ(recorder.events, row.events);
    }
    // A handler that does not ask is handed no text.
    Recorder plain;
    ASSERT_TRUE(readXmlStream("<r>text</r>", plain));
}

// A document file is read whole in one buffer of its size; a file that
// tells no size (as those of /proc) is read to its end all the same.
TEST(XmlStream, ReadsADocumentFileWhole) {
    kivtest::TempDir dir;
    const std::string file = dir.file("whole.xml");
    QByteArray bytes(70000, 'x');
    bytes.replace(0, 3, "<r>");
    std::ofstream(file, std::ios::binary) << bytes.toStdString();
    for (const QString& path : {QString::fromStdString(file), QStringLiteral("/proc/self/cmdline")}) {
        SCOPED_TRACE(path.toStdString());
        QFile plain(path);
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        const QByteArray expected = plain.readAll();
        ASSERT_FALSE(expected.isEmpty());
        QFile document(path);
        ASSERT_TRUE(xmlrules::openDocumentFile(document));
        EXPECT_EQ(xmlrules::readDocumentFile(document), expected);
        EXPECT_EQ(xmlrules::readRegularFile(path, xmlrules::kMaxDocumentBytes), expected);
    }
    // What the system's calls leave to QFile, which tells why.
    const QString regular = QString::fromStdString(file);
    EXPECT_EQ(xmlrules::readRegularFile(regular, bytes.size()), bytes);
    EXPECT_FALSE(xmlrules::readRegularFile(regular, bytes.size() - 1));
    EXPECT_FALSE(xmlrules::readRegularFile(QString::fromStdString(dir.file("missing.xml")), 100));
    EXPECT_FALSE(xmlrules::readRegularFile(QString::fromStdString(dir.path()), 100));
    EXPECT_FALSE(xmlrules::readRegularFile(QStringLiteral(":/no/such/resource.xml"), 100));
    EXPECT_FALSE(xmlrules::readRegularFile(QString(), 100));
}

TEST(XmlStream, ReadsAFileAndNamesAMissingOne) {
    kivtest::TempDir dir;
    const std::string file = dir.file("a.xml");
    const QString path = QString::fromStdString(file);
    const auto write = [&file](const char* text) { std::ofstream(file, std::ios::binary) << text; };
    Recorder recorder;
    const Status missing = readXmlStreamFile(path, recorder);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().startsWith(path)) << missing.error().toStdString();
    EXPECT_EQ(missing.error(), XmlDocument::parseFile(path).error());

    write("<r><a n=\"1\"/></r>");
    ASSERT_TRUE(readXmlStreamFile(path, recorder));
    std::vector<std::string> expected;
    Walk(XmlDocument::parseFile(path).value().root(), 0, expected);
    EXPECT_EQ(recorder.lines, expected);
    EXPECT_EQ(recorder.lines.at(1).substr(0, 11), "1 a [1] [1+");
    write("<r><a n=\"1\"/>");
    EXPECT_EQ(readXmlStreamFile(path, recorder).error(), XmlDocument::parseFile(path).error());
}

}  // namespace
}  // namespace kiv::platform
