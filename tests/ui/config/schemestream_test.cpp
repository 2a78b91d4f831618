// The scheme colours read from a scheme document as the parser goes, held
// against those of the document's dictionary read through libxml2's tree:
// one result for the shipped schemes and for damaged documents.
#include <gtest/gtest.h>

#include <QResource>

#include "ui/config/ColourInfo.h"
#include "ui/config/SkinColourSet.h"
#include "ui/platform/PropertyList.h"

namespace {

using StreamScheme = std::optional<ColourInfo::SchemeColours>;

// The colours fillColorInfo takes from the first dictionary of the
// "colorInfo" array, the document read as a tree.
StreamScheme SchemeOfTree(const QByteArray& document) {
    // A document the tree reader refuses and one whose top value is not a dictionary both give
    // nullopt, so callers cannot tell the two refusals apart.
    const auto list = kiv::platform::parsePropertyListTree(document);
    if (!list || list.value().typeId() != QMetaType::QVariantMap) return std::nullopt;
    // A missing key gives an invalid QVariant, which is not a list either, so an absent colorInfo
    // and one of another kind leave at the same check.
    const QVariant colorInfo = list.value().toMap().value(QStringLiteral("colorInfo"));
    if (colorInfo.typeId() != QMetaType::QVariantList) return std::nullopt;
    const QVariantList elements = colorInfo.toList();
    // The emptiness check has to come before front(), which needs an element. Only the first
    // element counts: an array of a text followed by a dictionary gives nullopt rather than moving
    // on to the dictionary.
    if (elements.isEmpty() || elements.front().typeId() != QMetaType::QVariantMap) return std::nullopt;
    return ColourInfo::schemeColoursOf(elements.front().toMap());
}

QByteArray SchemeResource(const char* name) {
    // A name that is not in the compiled resources gives an empty array instead of a failure here,
    // so the tests assert that the bytes are not empty before they use them.
    const QResource resource(QString::fromLatin1(name));
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

// The value goes between the plist tags unescaped and unchecked. That lets a case pass two top
// values or broken markup, and it means that text with special characters must come already
// escaped.
QByteArray SchemePlist(const QByteArray& value) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           value + "\n</plist>\n";
}

// A document whose colour dictionary holds entries.
QByteArray ColourDocument(const QByteArray& entries) {
    // The entries land inside the first dictionary of the colorInfo array, the one both readers
    // take. They are not escaped, so a case can put stray text, comments or a key without a value
    // there.
    return SchemePlist("<dict>\n\t<key>colorInfo</key>\n\t<array>\n\t\t<dict>\n" + entries +
                       "\n\t\t</dict>\n\t</array>\n</dict>");
}

// The opening tags all come first and the closing tags last: a depth of 2 around x gives two
// opening array tags, x, then two closing ones. An empty inner value leaves the innermost array
// empty.
QByteArray NestedArrays(int depth, const QByteArray& inner) {
    return QByteArray("<array>").repeated(depth) + inner + QByteArray("</array>").repeated(depth);
}

// The reversal stands between the two colours on purpose of order: a reader that exchanged the
// pair on meeting it would do so before hq_down is known. The longer text has a fourth group of
// three digits for the opacity, so 000200000050 is 0, 200, 0 at 50 percent.
const QByteArray kUpDownAndReversal =
    "<key>hq_up</key><string>255000000</string><key>breverse_redgreen</key><string>1</string>"
    "<key>hq_down</key><string>000200000050</string>";

TEST(SchemeStream, ShippedSchemesReadAsTheirDictionaries) {
    // The ASSERT checks in this loop leave the whole test, so a failure on the first scheme means
    // that the second is not examined.
    for (const char* name : {":/colourInfo.dict", ":/colourInfo_black.dict"}) {
        SCOPED_TRACE(name);
        const QByteArray document = SchemeResource(name);
        ASSERT_FALSE(document.isEmpty());
        const StreamScheme streamed = ColourInfo::schemeColoursOfDocument(document);
        ASSERT_TRUE(streamed.has_value());
        // The fixed count catches a colour that both readers lose alike, which the comparison
        // below cannot see. Both shipped schemes must give 162, so adding or removing a colour in
        // them means changing this number.
        EXPECT_EQ(streamed->colours.size(), 162u);
        EXPECT_EQ(streamed->reversal, 0);
        // Two optionals are equal when both are empty or when both hold equal values; the
        // assertion above has already ruled out the first case here.
        EXPECT_EQ(streamed, SchemeOfTree(document));
    }
}

TEST(SchemeStream, AKnownDocumentReadsItsColours) {
    const StreamScheme streamed = ColourInfo::schemeColoursOfDocument(ColourDocument(kUpDownAndReversal));
    ASSERT_TRUE(streamed.has_value());
    EXPECT_EQ(streamed->reversal, 1);
    ASSERT_EQ(streamed->colours.size(), 2u);
    // The table starts with an empty scheme and a skin set for a folder named none, so the pair
    // checked below gets its colours from applyScheme.
    ColourInfo info{StreamScheme(), SkinColourSet(QString(), QStringLiteral("none")), QString()};
    info.applyScheme(streamed);
    // The reversal exchanges the pair once both are read.
    EXPECT_EQ(info.hq_up_Color(), KivRgba::fromRgb255(0, 200, 0, 0.5));
    // hq_up was written as 255000000 and hq_down as 000200000050, so after the exchange the down
    // colour is the opaque red. The opacity moves with its colour: the half opacity now belongs to
    // hq_up.
    EXPECT_EQ(info.hq_down_Color(), KivRgba::fromRgb255(255, 0, 0));
}

TEST(SchemeStream, DamagedDocumentsReadAsTheirDictionaries) {
    const QByteArray light = SchemeResource(":/colourInfo.dict");
    ASSERT_FALSE(light.isEmpty());
    // The inner search finds the last closing array tag, and the outer one goes backwards from
    // there to the closing tag of the last dictionary inside it. This relies on colorInfo being
    // the last array of the shipped document.
    const qsizetype nColoursEnd = light.lastIndexOf("</dict>", light.lastIndexOf("</array>"));
    // A row carries no expected result, because the tree reader supplies it in the loop below. The
    // text serves to name the row in a failure message.
    struct Case {
        const char* what;
        QByteArray document;
    };
    // The cut after the colour dictionary adds 7, the length of its closing tag, so the dictionary
    // is complete while the array and everything around it stay open. A reader that works front to
    // back has all the colours by then, yet must still answer as the tree does for the unfinished
    // document.
    const Case cases[] = {
        {"cut in the prologue", light.left(40)},
        {"cut in the colours", light.left(light.size() / 2)},
        {"cut after the colour dictionary", light.left(nColoursEnd + 7)},
        {"cut before the end", light.left(light.size() - 10)},
        {"empty", QByteArray()},
        {"not XML", "colorInfo hq_up 255000000"},
        {"binary", "bplist00\x01\x02"},
        {"another root", "<?xml version=\"1.0\"?><list><dict/></list>"},
        {"an entity declared",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"255000000\">]><plist><dict>"
         "<key>colorInfo</key><array><dict><key>hq_up</key><string>&e;</string></dict>"
         "</array></dict></plist>"},
        {"no colorInfo",
         SchemePlist("<dict><key>other</key><array><dict>" + kUpDownAndReversal + "</dict></array></dict>")},
        {"a top array", SchemePlist("<array><dict>" + kUpDownAndReversal + "</dict></array>")},
        {"a top text", SchemePlist("<string>colorInfo</string>")},
        {"colorInfo a dictionary",
         SchemePlist("<dict><key>colorInfo</key><dict>" + kUpDownAndReversal + "</dict></dict>")},
        {"colorInfo empty", SchemePlist("<dict><key>colorInfo</key><array/></dict>")},
        {"colorInfo of a text first", SchemePlist("<dict><key>colorInfo</key><array><string>x</string><dict>" +
                                                  kUpDownAndReversal + "</dict></array></dict>")},
        {"colorInfo twice",
         SchemePlist("<dict><key>colorInfo</key><array><dict>" + kUpDownAndReversal +
                     "</dict></array><key>colorInfo</key><array><dict><key>Ggbaseinfo_labeltextColor</key>"
                     "<string>000000255</string></dict></array></dict>")},
        {"a second colour dictionary",
         SchemePlist("<dict><key>colorInfo</key><array><dict>" + kUpDownAndReversal +
                     "</dict><dict><key>hq_up</key><string>000000255</string></dict><string/></array></dict>")},
        {"other keys of every kind",
         SchemePlist("<dict><key>a</key><integer>7</integer><key>b</key><array><real>1.5</real><true/><date>"
                     "2024-01-02T03:04:05Z</date><data>AAEC</data></array><key>colorInfo</key><array><dict>" +
                     kUpDownAndReversal + "</dict></array><key>z</key><dict><key>k</key><false/></dict></dict>")},
        {"a faulty integer elsewhere", SchemePlist("<dict><key>colorInfo</key><array><dict>" + kUpDownAndReversal +
                                                   "</dict></array><key>n</key><integer>seven</integer></dict>")},
        {"a colour as an integer", ColourDocument("<key>hq_up</key><integer>255000000</integer>")},
        {"a colour as a dictionary", ColourDocument("<key>hq_up</key><dict/><key>hq_down</key><string>1</string>")},
        {"the reversal as an integer", ColourDocument("<key>breverse_redgreen</key><integer>1</integer>")},
        {"the reversal as true", ColourDocument("<key>breverse_redgreen</key><true/>")},
        {"the reversal as a real", ColourDocument("<key>breverse_redgreen</key><real>1.7</real>")},
        {"the reversal as a dictionary", ColourDocument("<key>breverse_redgreen</key><dict/>")},
        {"the reversal twice", ColourDocument("<key>breverse_redgreen</key><string>1</string>"
                                              "<key>breverse_redgreen</key><string>0</string>")},
        {"a colour twice", ColourDocument("<key>hq_up</key><string>255000000</string>"
                                          "<key>hq_up</key><string>000000255</string>")},
        {"a colour then another kind", ColourDocument("<key>hq_up</key><string>255000000</string>"
                                                      "<key>hq_up</key><integer>3</integer>")},
        {"an unknown key twice",
         ColourDocument("<key>nokey</key><string>1</string><key>nokey</key><string>2</string>" + kUpDownAndReversal)},
        {"empty texts", ColourDocument("<key>hq_up</key><string/><key>hq_down</key><string></string><key></key>"
                                       "<string>1</string>")},
        {"blanks in a colour", ColourDocument("<key>hq_up</key><string> 255000000 </string>")},
        {"a colour of another length", ColourDocument("<key>hq_up</key><string>25500</string>")},
        {"a colour beyond ASCII",
         ColourDocument("<key>hq_up</key><string>\xef\xbc\x92\xef\xbc\x95\xef\xbc\x95</string>")},
        {"a key beyond ASCII", ColourDocument("<key>\xef\xbb\xbfhq_up</key><string>255000000</string>")},
        {"the reversal beyond ASCII", ColourDocument("<key>breverse_redgreen</key><string>\xef\xbc\x91</string>")},
        {"a colour in CDATA", ColourDocument("<key>hq_up</key><string><![CDATA[255000000]]></string>")},
        {"references", ColourDocument("<key>hq_&#117;p</key><string>&#50;55000000</string><key>a&amp;b</key>"
                                      "<string>&lt;</string>")},
        {"comments and instructions", ColourDocument("<!-- c --><key>hq_up</key><?pi x?><string>255<!-- c -->000000"
                                                     "</string>")},
        {"text between values", ColourDocument("x<key>hq_up</key><string>255000000</string>")},
        {"a key without a value", ColourDocument("<key>hq_up</key><string>255000000</string><key>hq_down</key>")},
        {"two keys in a row", ColourDocument("<key>hq_up</key><key>hq_down</key><string>255000000</string>")},
        {"a value without a key", ColourDocument("<string>255000000</string>")},
        {"an element in a text", ColourDocument("<key>hq_up</key><string>255<b/>000000</string>")},
        {"an unknown element", ColourDocument("<key>hq_up</key><colour>255000000</colour>")},
        {"two top values", SchemePlist("<dict/><dict/>")},
        {"deep nesting elsewhere",
         SchemePlist("<dict><key>deep</key>" + NestedArrays(80, "<string>x</string>") +
                     "<key>colorInfo</key><array><dict>" + kUpDownAndReversal + "</dict></array></dict>")},
        {"too deep for the reader",
         SchemePlist("<dict><key>deep</key>" + NestedArrays(300, QByteArray()) + "<key>colorInfo</key><array><dict>" +
                     kUpDownAndReversal + "</dict></array></dict>")},
    };
    // Counts the documents that gave a scheme. Agreement alone would hold for two readers that
    // return nullopt throughout, so the count is checked against a lower bound after the loop;
    // rows whose documents are refused do not raise it.
    int nRead = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StreamScheme streamed = ColourInfo::schemeColoursOfDocument(c.document);
        // The comparison covers the refusal as well as the colours and the reversal, so a document
        // that one reader accepts and the other refuses fails here even when the accepted scheme
        // is empty.
        EXPECT_EQ(streamed, SchemeOfTree(c.document));
        nRead += streamed.has_value();
    }
    // Both readers refusing everything would agree too.
    EXPECT_GT(nRead, 20);
}

TEST(SchemeStream, ShippedSchemesFillTheTableAsTheirDictionaries) {
    // The key list is expanded from the table's own macro, keeping the key and dropping the other
    // two arguments, so a key added to the scheme is compared here without a change to this test.
    const QStringList keys{
#define KIV_NAME(key, name, Setter) QStringLiteral(key),
        KIV_COLOUR_SCHEME_KEYS(KIV_NAME)
#undef KIV_NAME
    };
    // Both tables share this one skin set, made for no home folder and a skin named none, so that
    // skin colours do not cover a difference between the schemes.
    const SkinColourSet noSkin(QString(), QStringLiteral("none"));
    for (const QString& name : {QStringLiteral("colourInfo"), QStringLiteral("colourInfo_black")}) {
        SCOPED_TRACE(name.toStdString());
        // The two tables differ in nothing but the call that supplies the scheme; the skin set and
        // the last argument are the same. A mismatch below therefore comes from the way the scheme
        // was read.
        const ColourInfo streamed(ColourInfo::readSchemeColours(name), noSkin, QString());
        const ColourInfo tree(ColourInfo::schemeColours(name), noSkin, QString());
        for (const QString& key : keys)
            EXPECT_EQ(streamed.colourForKey(key), tree.colourForKey(key)) << key.toStdString();
        // The reversal is a flag and not a colour, so it is compared apart from the loop over the
        // colour keys.
        EXPECT_EQ(streamed.breverse_redgreen(), tree.breverse_redgreen());
    }
}

}  // namespace
