/*
 * Pins down the property list writer and its readers through values and bytes. Values go through
 * serializePropertyList and come back through parsePropertyList, while hand-written documents
 * check what the reader accepts, what it refuses and with which words. A second reader,
 * parsePropertyListTree, must give the same result or error as parsePropertyList, and the table of
 * malformed documents serves both the refusal tests and that comparison. The file functions run in
 * temporary folders, where a failed write must leave the old bytes in place. The last test damages
 * a written document at chosen offsets and checks which entries salvagePropertyList still returns.
 */
#include "ui/platform/PropertyList.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimeZone>

#include "support/files.h"
#include "support/temp_dir.h"

namespace kiv::platform {
namespace {

// The zone is given because QDateTime would otherwise take the numbers as local time, and the
// expected instant would then shift with the machine's time zone. Dates stop at whole seconds.
QDateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// One row of the round-trip table. The note becomes part of the test's name once its punctuation
// and blanks are replaced, so two notes must still differ after that replacement.
struct RoundTrip {
    const char* note;
    QVariant value;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of RoundTrip. Without it a failing row would be printed as a dump of the struct's bytes.
void PrintTo(const RoundTrip& row, std::ostream* out) { *out << row.note; }

class PropertyListRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Written, read back, written again: the value and the bytes are stable.
TEST_P(PropertyListRoundTrip, ReadsBackWhatItWrote) {
    const QVariant& value = GetParam().value;
    // The value is compared first and the bytes second because QVariant compares numbers across
    // types: 3.0 read back as the integer 3 would still equal the original. Writing it again
    // exposes the change, since the element would then be <integer> instead of <real>.
    Outcome<QByteArray> first = serializePropertyList(value);
    ASSERT_TRUE(first) << first.error().toStdString();
    Outcome<QVariant> read = parsePropertyList(first.value());
    ASSERT_TRUE(read) << read.error().toStdString() << "\n" << first.value().toStdString();
    EXPECT_EQ(read.value(), value) << first.value().toStdString();
    Outcome<QByteArray> second = serializePropertyList(read.value());
    ASSERT_TRUE(second);
    EXPECT_EQ(second.value(), first.value());
}

// The integers include 2147483648, one above the 32-bit maximum, both ends of the signed 64-bit
// range, and 18446744073709551615, which fits only the unsigned type. NaN cannot be a row here,
// because it does not equal itself and the comparison would fail even after a perfect round trip.
// In the nested row the explicit QVariant makes an inner list an item of the outer one; bare
// braces could be taken as a copy of the list.
INSTANTIATE_TEST_SUITE_P(
    Values, PropertyListRoundTrip,
    ::testing::Values(
        RoundTrip{"string", QString("plain")}, RoundTrip{"chinese", QString::fromUtf8("自选股 平安银行 ＡＢ")},
        RoundTrip{"escapes and blanks", QString::fromUtf8("a < b & c > d \"q\" 'a'  \t\n  ")},
        RoundTrip{"carriage returns", QString::fromUtf8("line\r\nnext\rlast\n")},
        RoundTrip{"empty string", QString("")}, RoundTrip{"four-byte character", QString::fromUtf8("𪚥𠀀")},
        RoundTrip{"integers", QVariantList{qlonglong(0), qlonglong(-1), qlonglong(2147483648LL),
                                           std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max(),
                                           qulonglong(18446744073709551615ULL)}},
        RoundTrip{"reals", QVariantList{0.5, -1.25e-7, 3.0, 1e300, 0.1}},
        RoundTrip{"infinities",
                  QVariantList{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}},
        RoundTrip{"booleans", QVariantList{true, false}},
        RoundTrip{"dates",
                  QVariantList{utc(2024, 3, 5, 9, 30, 0), utc(1970, 1, 1, 0, 0, 0), utc(2099, 12, 31, 23, 59, 59)}},
        RoundTrip{"data", QVariantList{QByteArray("\x00\x01\xfe\xff", 4), QByteArray(200, '\x5a'), QByteArray()}},
        RoundTrip{"empty containers", QVariantMap{{"array", QVariantList()}, {"dict", QVariantMap()}}},
        RoundTrip{"nested",
                  QVariantMap{{"KIV_HISTORY_STOCK",
                               QVariantList{QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", qlonglong(1)}},
                                            QVariantMap{{"ZQCODE", "000001"}, {"ZQSETCODE", qlonglong(0)}}}},
                              {QString::fromUtf8("分组"),
                               QVariantMap{{"deep", QVariantList{QVariant(QVariantList{QVariant(QVariantList{})})}}}}}},
        RoundTrip{"root array", QVariantList{QString("a"), qlonglong(1)}}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) {
        // GoogleTest accepts only ASCII letters, digits and underscores in these names, so
        // "four-byte character" becomes four_byte_character.
        std::string name = info.param.note;
        // isalnum is undefined for negative values other than EOF, which a signed char gives for
        // bytes above 0x7F; hence the cast before the call.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The whole text is compared, so it fixes layout as well as content: the root value is not
// indented, its entries take one tab, an empty array closes itself and the document ends with a
// line feed.
TEST(PropertyList, WritesTheXmlFormAsOtherToolsDo) {
    // Keys come out by character code, capitals before small letters: C is 0x43, a is 0x61 and n
    // is 0x6E. The plain int 12 is written as <integer>, like the 64-bit types.
    QVariantMap value{{"CFBundleShortVersionString", "1.0"}, {"a", QVariantList()}, {"n", 12}};
    const char* expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>CFBundleShortVersionString</key>\n"
        "\t<string>1.0</string>\n"
        "\t<key>a</key>\n"
        "\t<array/>\n"
        "\t<key>n</key>\n"
        "\t<integer>12</integer>\n"
        "</dict>\n"
        "</plist>\n";
    EXPECT_EQ(serializePropertyList(value).value().toStdString(), expected);
    // The iteration order of a QHash is unspecified and may change between runs, so the writer has
    // to sort the keys itself for the bytes to stay stable.
    QVariantHash hash{{"n", 12}, {"CFBundleShortVersionString", "1.0"}, {"a", QVariantList()}};
    EXPECT_EQ(serializePropertyList(hash).value().toStdString(), expected) << "a hash writes its keys in order too";
}

// Forms that the round trip does not reach: a document without line breaks around its root value,
// a comment between entries, hexadecimal and signed integers, Base64 spread over lines, CDATA and
// a repeated key.
TEST(PropertyList, ReadsWhatOtherWritersProduce) {
    QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>\n"
        "  <!-- a comment -->\n"
        "  <key>hex</key><integer> 0x1F </integer>\n"
        "  <key>plus</key><integer>+7</integer>\n"
        "  <key>real</key><real>1</real>\n"
        "  <key>nan</key><real>nan</real>\n"
        "  <key>data</key><data>\n\tAAEC\n\tAw==\n\t</data>\n"
        "  <key>cdata</key><string><![CDATA[<raw>]]></string>\n"
        "  <key>dup</key><string>first</string><key>dup</key><string>last</string>\n"
        "</dict></plist>";
    Outcome<QVariant> read = parsePropertyList(document);
    ASSERT_TRUE(read) << read.error().toStdString();
    QVariantMap map = read.value().toMap();
    // The blanks around 0x1F are ignored and the digits are read in base 16: 1 * 16 + 15 = 31.
    EXPECT_EQ(map["hex"], QVariant(qlonglong(31)));
    EXPECT_EQ(map["plus"], QVariant(qlonglong(7)));
    // The type is checked because the text of this <real> is just 1, and a QVariant holding the
    // integer 1 would compare equal to 1.0.
    EXPECT_EQ(map["real"].metaType().id(), QMetaType::Double);
    // A missing key would give 0.0 here and fail, so this also shows that the entry was read. An
    // equality check could not work, as NaN differs from itself.
    EXPECT_TRUE(std::isnan(map["nan"].toDouble()));
    // The line feeds and tabs inside the element are skipped before decoding: AAEC gives the bytes
    // 0, 1, 2 and Aw== gives 3. The explicit length is needed because the expected bytes start
    // with a NUL.
    EXPECT_EQ(map["data"].toByteArray(), QByteArray("\x00\x01\x02\x03", 4));
    EXPECT_EQ(map["cdata"], QVariant(QString("<raw>")));
    // For a key given twice the later value replaces the earlier one, and the repetition is no
    // error.
    EXPECT_EQ(map["dup"], QVariant(QString("last")));
}

// One document that must be refused. errorPart is a fragment of the message, so the test ties down
// the reason for the refusal but leaves the rest of the wording free.
struct Malformed {
    const char* note;
    QByteArray document;
    const char* errorPart;
};

void PrintTo(const Malformed& row, std::ostream* out) { *out << row.note; }

class PropertyListMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(PropertyListMalformed, IsRefusedWithAClearError) {
    // The refusal is asserted before the message is looked at, since a result that succeeded has
    // no error to compare.
    Outcome<QVariant> read = parsePropertyList(GetParam().document);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().contains(QString::fromUtf8(GetParam().errorPart))) << read.error().toStdString();
}

// Joins adjacent string literals, so the body has to be a literal itself. The array is built from
// a C string and therefore ends at the first NUL; a document with a NUL inside needs an explicit
// length.
#define PLIST(body) QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">" body "</plist>")

// The two number rows fail for different reasons. 99999999999999999999 does not fit 64 bits at
// all, while the digits of -9223372036854775809 fit an unsigned 64-bit number but the value lies
// one below the signed minimum, hence "out of range". The cut at 40 bytes falls two short of the
// 42 that the XML declaration and the <plist> tag take, so the root tag itself is left open. A row
// added here is also run through both readers by TheStreamReadsAsTheTree.
const Malformed kMalformed[] = {
    Malformed{"binary", QByteArray("bplist00\xd1\x01\x02", 11), "binary property lists"},
    Malformed{"not xml", "{ a = b; }", "line"},
    Malformed{"cut short", PLIST("<dict><key>a</key>").left(40), "line"},
    Malformed{"other root", "<?xml version=\"1.0\"?><dict/>", "not <plist>"},
    Malformed{"empty plist", PLIST(""), "exactly one value"},
    Malformed{"two values", PLIST("<true/><false/>"), "exactly one value"},
    Malformed{"key without value", PLIST("<dict><key>a</key></dict>"), "without a value"},
    Malformed{"two keys", PLIST("<dict><key>a</key><key>b</key><string/></dict>"), "without a value"},
    Malformed{"value without key", PLIST("<dict><string>x</string></dict>"), "where a <key> belongs"},
    Malformed{"unknown element", PLIST("<set/>"), "unknown element <set>"},
    Malformed{"bad integer", PLIST("<integer>12abc</integer>"), "not an integer"},
    Malformed{"empty integer", PLIST("<integer></integer>"), "not an integer"},
    Malformed{"integer overflow", PLIST("<integer>99999999999999999999</integer>"), "not an integer"},
    Malformed{"negative overflow", PLIST("<integer>-9223372036854775809</integer>"), "out of range"},
    Malformed{"bad real", PLIST("<real>1.2.3</real>"), "not a real"},
    Malformed{"bad date", PLIST("<date>2024-02-30T00:00:00Z</date>"), "not a date"},
    Malformed{"date without zone", PLIST("<date>2024-02-01T00:00:00</date>"), "not a date"},
    Malformed{"bad data", PLIST("<data>!!!!</data>"), "not Base64"},
    Malformed{"text in array", PLIST("<array>stray<true/></array>"), "text inside <array>"},
    Malformed{"element in string", PLIST("<string>a<b/></string>"), "only text"},
    Malformed{"text in true", PLIST("<true>yes</true>"), "holds text"},
    Malformed{"no-break space between values", PLIST("<array>\xC2\xA0<true/></array>"), "text inside <array>"},
    Malformed{"byte order mark between values", PLIST("<dict>\xEF\xBB\xBF<key>a</key><true/></dict>"),
              "text inside <dict>"},
    Malformed{"blank CDATA beside text", PLIST("<array><![CDATA[ ]]>x<true/></array>"), "text inside <array>"},
    Malformed{"element names are case-sensitive", PLIST("<Dict/>"), "unknown element <Dict>"},
    Malformed{"key of another case", PLIST("<dict><Key>a</Key><true/></dict>"), "holds <Key> where a <key>"},
    Malformed{"entity",
              "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"xx\">]><plist><string>&e;</string></plist>",
              "declares entities"},
};

INSTANTIATE_TEST_SUITE_P(Documents, PropertyListMalformed, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<Malformed>& info) {
                             // The same replacement as for the round-trip names: "element names
                             // are case-sensitive" ends in case_sensitive. Names that coincide
                             // after it make GoogleTest stop when it registers the tests.
                             std::string name = info.param.note;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A value as text with the type of every part, and whether a text is null.
std::string Describe(const QVariant& value) {
    // Compares what QVariant's own equality lets pass: an integer against an equal real, or a null
    // string against an empty one. A map is walked in key order, so equal contents give equal
    // text, and its keys go through the same function so that a null key shows as well.
    switch (value.typeId()) {
        case QMetaType::QVariantMap: {
            std::string out = "{";
            const QVariantMap map = value.toMap();
            for (auto it = map.constBegin(); it != map.constEnd(); ++it)
                out += Describe(it.key()) + ':' + Describe(it.value()) + ',';
            return out + '}';
        }
        case QMetaType::QVariantList: {
            std::string out = "[";
            for (const QVariant& item : value.toList()) out += Describe(item) + ',';
            return out + ']';
        }
        case QMetaType::QString:
            // A null string gives null"" and an empty one gives "", so readers that differ in this
            // point give different texts.
            return (value.toString().isNull() ? "null\"" : "\"") + value.toString().toStdString() + '"';
        // Seventeen significant digits tell any two different finite doubles apart. As text, two
        // NaNs also compare equal, which the document with <real>nan</real> needs.
        case QMetaType::Double: return "real " + QByteArray::number(value.toDouble(), 'g', 17).toStdString();
        case QMetaType::QByteArray: return "data " + value.toByteArray().toHex().toStdString();
        // The type's name comes first, so a signed and an unsigned 64-bit integer with the same
        // digits stay different.
        default: return std::string(value.metaType().name()) + ' ' + value.toString().toStdString();
    }
}

// Eleven entries with eight different keys: ab comes three times, once with a dictionary as its
// value, and zeta twice. The two keys beyond ASCII are U+1F600 and U+FF5E. In UTF-16 the first
// starts with the surrogate D83D and so sorts before FF5E, although its code point is the higher
// one; sorting by code point or by UTF-8 bytes would give the opposite order.
const QByteArray kKeysOutOfOrder = PLIST(
    "<dict><key>zeta</key><integer>1</integer><key>ab</key><string>first</string>"
    "<key>\xF0\x9F\x98\x80</key><true/><key>\xEF\xBD\x9E</key><false/><key>abc</key><integer>2</integer>"
    "<key>ab</key><dict><key>y</key><true/><key>x</key><false/></dict><key></key><string>empty</string>"
    "<key>Ab</key><integer>3</integer><key>zeta</key><integer>5</integer><key>ab</key><string>last</string>"
    "<key>\xC3\xA9</key><dict><key>x</key><false/><key>x</key><true/><key>x</key><false/></dict></dict>");
// Keys in order, as this system writes them, but for the last given again
// at once and the first again at the end.
const QByteArray kKeysInOrder = PLIST(
    "<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer><key>b</key><integer>3</integer>"
    "<key>c</key><true/><key>a</key><string>again</string></dict>");

// The stream reader and the tree reader give one result, value or error,
// for well-formed documents, for documents the stream reader leaves to the
// tree and for every malformed one.
TEST(PropertyList, TheStreamReadsAsTheTree) {
    // Success is not required of a document here, only that both readers agree on it. Some hold
    // two faults, such as the integer 1x followed by a key without a value, and there both readers
    // must report the same one. The integers that are refused on their own stand in separate
    // documents, because reading yields a single error and one fault would hide the next.
    std::vector<QByteArray> documents = {
        PLIST("<dict><key>a</key><string/><key>b</key><string></string><key>c</key><string>  </string></dict>"),
        PLIST("<dict><key/><integer>-9223372036854775808</integer><key>u</key><integer>18446744073709551615</integer>"
              "<key>h</key><integer>\t0x7f </integer></dict>"),
        PLIST("<array><real>-0.0</real><real>1e300</real><real> -inf</real><real>nan</real><true> </true><false/>"
              "<date>2024-02-29T23:59:59Z</date><data></data><data>AA\nEC</data></array>"),
        PLIST("<dict><key>x &amp; y</key><string>&lt;&#x4E2D;&#25991;&gt;</string><key>c</key>"
              "<string>a<!-- split -->b<?pi?>c<![CDATA[<d>]]>e</string></dict>"),
        PLIST("<dict><key>\xEF\xBB\xBFk</key><string>\xEF\xBB\xBF\xE4\xB8\xAD</string><key>k</key><true/>"
              "<key>k</key><false/></dict>"),
        PLIST("<array><dict/><array/><dict><key>n</key><array><array><dict><key>d</key><data>AQI=</data></dict>"
              "</array></array></dict></array>"),
        "<?xml version=\"1.0\" encoding=\"gb2312\"?><plist><string>" + QByteArray::fromHex("d6d0e946") +
            "</string></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"p.dtd\"><plist><string>&undeclared;</string></plist>",
        "<?xml version=\"1.0\"?><plist xmlns:p=\"urn:p\"><p:string>prefixed</p:string></plist>",
        "<?xml version=\"1.0\"?><plist xmlns=\"urn:p\" version=\"1.0\"><string>default</string></plist>",
        PLIST("<string>a<b/></string>"),
        PLIST("<key>k</key>"),
        PLIST("<dict><key>a<b/></key><true/></dict>"),
        PLIST("<array>x<dict><key>a</key></dict></array>"),
        PLIST("<dict><key>a</key><set/><key>b</key>stray</dict>"),
        PLIST("<dict><key>a</key><integer>1x</integer><key>b</key></dict>"),
        kKeysOutOfOrder,
        kKeysInOrder,
        // Integers read from their bytes as from their text: blanks, signs,
        // hexadecimal, the limits, and what is no integer.
        PLIST("<array><integer>\t 42\r\n</integer><integer>+0x1F</integer><integer>-0X8000000000000000</integer>"
              "<integer>0xFFFFFFFFFFFFFFFF</integer><integer>-0</integer><integer>0x</integer></array>"),
        PLIST("<array><integer>- 5</integer></array>"),
        PLIST("<array><integer>+-1</integer></array>"),
        PLIST("<array><integer>1 2</integer></array>"),
        PLIST("<array><integer>0x10000000000000000</integer></array>"),
        PLIST("<array><integer>\xC2\xA0"
              "7\xE2\x80\x83</integer><integer>&#x37;<!-- c -->8</integer></array>"),
        PLIST("<array><integer>\xEF\xBC\x91</integer></array>"),
        // Texts given again, in one slot and in others, and one longer than
        // the cache holds.
        PLIST("<array><dict><key>colour</key><string>034034034</string><key>c</key><string>0</string></dict>"
              "<dict><key>colour</key><string>034034034</string><key>c</key><string>1</string></dict>"
              "<dict><key>colour</key><string>034034035</string><key>colour2</key><string>034034034</string></dict>"
              "<string>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</string>"
              "<string>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</string></array>"),
    };
    // Keys out of order, given again far apart, sharing prefixes, and beyond
    // ASCII and the BMP (whose UTF-16 order is not that of their code
    // points): the last value of a key stays.
    const Outcome<QVariant> outOfOrder = parsePropertyList(kKeysOutOfOrder);
    // These explicit checks come before the comparison because two readers that drop or misplace
    // the same key would still agree with each other.
    ASSERT_TRUE(outOfOrder) << outOfOrder.error().toStdString();
    const QVariantMap keys = outOfOrder.value().toMap();
    // Eleven entries less two repeats of ab and one of zeta leave eight.
    EXPECT_EQ(keys.size(), 8);
    EXPECT_EQ(keys.value(QStringLiteral("ab")), QVariant(QStringLiteral("last")));
    EXPECT_EQ(keys.value(QStringLiteral("zeta")), QVariant(qlonglong(5)));
    // A null QString equals an empty one, so this looks up the entry whose <key> element has no
    // text.
    EXPECT_EQ(keys.value(QString()), QVariant(QStringLiteral("empty")));
    // The inner dictionary gives x as false, true and false again, so a reader that kept the
    // middle value would fail here.
    EXPECT_EQ(keys.value(QStringLiteral("\u00E9")).toMap().value(QStringLiteral("x")), QVariant(false));
    const Outcome<QVariant> inOrder = parsePropertyList(kKeysInOrder);
    ASSERT_TRUE(inOrder) << inOrder.error().toStdString();
    // Here b is repeated at once, with 2 replaced by 3, and a only after c, when the keys are no
    // longer ascending. The outer parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(inOrder.value().toMap(), (QVariantMap{{QStringLiteral("a"), QStringLiteral("again")},
                                                    {QStringLiteral("b"), qlonglong(3)},
                                                    {QStringLiteral("c"), true}}));
    // Texts the parser hands on in many pieces: past its buffer, around
    // references, comments and CDATA, with characters beyond ASCII.
    constexpr int kChars = 700;
    QByteArray longText;
    // Each step adds one UTF-16 unit to the parsed text, whatever its length in bytes: U+FEFF and
    // the Chinese character take three bytes, &amp; takes five. Of the 700 steps 100 are divisible
    // by 7, another 120 by 5 and 480 are left, which makes 2340 bytes for 700 units. The first
    // unit is U+FEFF, so the text also begins with that character.
    for (int i = 0; i < kChars; ++i) longText += i % 7 == 0 ? "\xEF\xBB\xBF" : i % 5 == 0 ? "&amp;" : "\xE4\xB8\xAD";
    // A comment splits the key and a CDATA section splits the string, so both have to be put
    // together from pieces before and after the break.
    const QByteArray pieces =
        QByteArray("<?xml version=\"1.0\"?><plist><dict><key>" + longText + "<!-- c -->" + longText + "</key><string>" +
                   longText + "<![CDATA[\xE6\x96\x87]]>" + longText + "x</string></dict></plist>");
    const Outcome<QVariant> piecesRead = parsePropertyList(pieces);
    ASSERT_TRUE(piecesRead) << piecesRead.error().toStdString();
    // Both halves of the string, the CDATA character and the last letter.
    EXPECT_EQ(piecesRead.value().toMap().first().toString().size(), 2 * kChars + 2);
    documents.push_back(pieces);
    for (const Malformed& row : kMalformed) documents.push_back(row.document);
    QByteArray deep = "<?xml version=\"1.0\"?><plist>";
    // Counting <plist> and <dict>, these documents have 254, 255 and 256 elements open around the
    // key. Both readers must accept or refuse each of them alike, so a limit that differs by one
    // in this range shows up.
    for (int n : {252, 253, 254}) {
        QByteArray nested = deep;
        for (int i = 0; i < n; ++i) nested += "<array>";
        nested += "<dict><key>k</key><true/></dict>";
        for (int i = 0; i < n; ++i) nested += "</array>";
        documents.push_back(nested + "</plist>");
    }
    for (const QByteArray& document : documents) {
        // The trace is cut to 200 bytes because some documents run to thousands.
        SCOPED_TRACE(document.left(200).toStdString());
        const Outcome<QVariant> stream = parsePropertyList(document);
        const Outcome<QVariant> tree = parsePropertyListTree(document);
        // This has to stop the test when it fails, since the branches below take a value or an
        // error from both results. The message comes from the reader that refused the document.
        ASSERT_EQ(stream.ok(), tree.ok()) << (stream ? tree.error() : stream.error()).toStdString();
        if (!tree) {
            // The full messages are compared here, whereas the table of malformed documents checks
            // a fragment.
            EXPECT_EQ(stream.error(), tree.error());
        } else {
            EXPECT_EQ(Describe(stream.value()), Describe(tree.value()));
        }
    }
}

// Only spaces, tabs, line feeds and carriage returns (also as CDATA) may
// stand between the values of a dictionary or an array.
TEST(PropertyList, ReadsValuesAmongBlanksAndComments) {
    // The last document has a <false/> inside a comment; it must not be counted as a second item.
    const QByteArray documents[] = {
        PLIST("<array> \t\r\n<true/>\n</array>"),
        PLIST("<array><![CDATA[ \t ]]><true/><!-- note --><?pi x?></array>"),
        PLIST("<array>\n  <true/>\n  <!-- a <false/> -->\n</array>"),
    };
    for (const QByteArray& document : documents) {
        SCOPED_TRACE(document.toStdString());
        Outcome<QVariant> read = parsePropertyList(document);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_EQ(read.value(), QVariant(QVariantList{true}));
    }
}

TEST(PropertyList, RefusesNestingBeyondItsLimit) {
    QByteArray deep = "<?xml version=\"1.0\"?><plist>";
    // The document is well formed and only its depth is at fault. 600 levels lie above the 519 at
    // most that WritesOnlyNestingItCanReadBack lets the writer reach.
    for (int i = 0; i < 600; ++i) deep += "<array>";
    for (int i = 0; i < 600; ++i) deep += "</array>";
    deep += "</plist>";
    EXPECT_FALSE(parsePropertyList(deep));
}

// A leading U+FEFF belongs to the text: keys with and without it stay two.
TEST(PropertyList, KeepsALeadingByteOrderMarkCharacter) {
    const QString bom = QString(QChar(0xFEFF));
    // If a leading U+FEFF were dropped as a byte order mark, the first two keys would merge and
    // the map would hold two entries instead of three, with an empty text under k.
    const QVariantMap value{{bom + "key", bom + "text"}, {"key", "plain"}, {"k", bom}};
    Outcome<QByteArray> written = serializePropertyList(value);
    ASSERT_TRUE(written) << written.error().toStdString();
    Outcome<QVariant> read = parsePropertyList(written.value());
    ASSERT_TRUE(read) << read.error().toStdString();
    const QVariantMap map = read.value().toMap();
    ASSERT_EQ(map.size(), 3);
    EXPECT_EQ(map.value(bom + "key").toString(), bom + "text");
    EXPECT_EQ(map.value("key").toString(), "plain");
    EXPECT_EQ(map.value("k").toString(), bom);
}

TEST(PropertyList, KeepsTheSignOfZero) {
    // -0.0 equals 0.0 in a comparison, so a round trip by value cannot notice a lost sign. The
    // test therefore looks at the written text and at the sign bit after reading.
    Outcome<QByteArray> written = serializePropertyList(QVariantList{-0.0, 0.0});
    ASSERT_TRUE(written);
    EXPECT_TRUE(written.value().contains("<real>-0.0</real>")) << written.value().toStdString();
    Outcome<QVariant> read = parsePropertyList(written.value());
    ASSERT_TRUE(read);
    const QVariantList list = read.value().toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(std::signbit(list[0].toDouble()));
    EXPECT_FALSE(std::signbit(list[1].toDouble()));
}

// Arrays nested n deep, a dictionary with a key innermost.
QVariant nested(int n) {
    // The dictionary adds a level of its own, so nested(n) has n + 1 containers.
    QVariant value = QVariantMap{{"key", "leaf"}};
    // The right-hand value is a QVariant, so it becomes the single item of a new list even when it
    // holds a list already.
    for (int i = 0; i < n; ++i) value = QVariantList{value};
    return value;
}

// What the writer writes the reader reads: the deepest value written comes
// back, one level more is refused by the writer already.
TEST(PropertyList, WritesOnlyNestingItCanReadBack) {
    // Stays at -1 until one depth has been written and read back, so a writer that refuses the
    // first depth fails the lower bound below.
    int deepest = -1;
    for (int n = 200; n <= 520; ++n) {
        Outcome<QByteArray> written = serializePropertyList(nested(n));
        if (!written) {
            // A refusal for any other reason would end the loop just as early, so the message has
            // to name the depth.
            EXPECT_TRUE(written.error().contains("nested too deeply")) << written.error().toStdString();
            break;
        }
        Outcome<QVariant> read = parsePropertyList(written.value());
        ASSERT_TRUE(read) << n << ": " << read.error().toStdString();
        EXPECT_EQ(read.value(), nested(n)) << n;
        deepest = n;
    }
    EXPECT_GE(deepest, 200);
    // Without a refusal the loop would run to its end and leave 520 here; a smaller number shows
    // that the writer's limit was reached.
    EXPECT_LT(deepest, 520);
}

TEST(PropertyList, RefusesValuesItCannotHold) {
    // The error gives the way to the bad value from the root, which is called "value", so a caller
    // can find the entry in a large dictionary.
    Outcome<QByteArray> nil = serializePropertyList(QVariantMap{{"key", QVariant()}});
    ASSERT_FALSE(nil);
    EXPECT_TRUE(nil.error().contains("value/key")) << nil.error().toStdString();
    EXPECT_FALSE(serializePropertyList(QVariant::fromValue(QPointF(1, 2))));
    // XML 1.0 has no form for U+0001, not even as a character reference, and the lone surrogate on
    // the next line has no encoding in UTF-8. Both must be refused when writing, or the result
    // could not be read back.
    EXPECT_FALSE(serializePropertyList(QString(QChar(0x01))));
    EXPECT_FALSE(serializePropertyList(QString(QChar(0xD800))));
}

TEST(PropertyList, FileWriteReplacesTheFileAndLeavesNoTemporary) {
    kivtest::TempDir dir;
    const QString path = QString::fromStdString(dir.file("user.plist"));
    ASSERT_TRUE(writePropertyListFile(path, QVariantMap{{"a", 1}}));
    // The second write meets an existing file, which is the case that has to replace it. The value
    // comes back as a 64-bit integer although an int was written.
    ASSERT_TRUE(writePropertyListFile(path, QVariantMap{{"a", 2}}));
    EXPECT_EQ(readPropertyListFile(path).value().toMap()["a"], QVariant(qlonglong(2)));
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files), QStringList{"user.plist"});
}

TEST(PropertyList, FileReadReportsAMissingFile) {
    Outcome<QVariant> read = readPropertyListFile("/nonexistent/x.plist");
    ASSERT_FALSE(read);
    // The message starts with the path, so the user can see which file is concerned.
    EXPECT_TRUE(read.error().startsWith("/nonexistent/x.plist")) << read.error().toStdString();
}

TEST(PropertyList, AValueThatCannotBeWrittenLeavesTheOldFile) {
    kivtest::TempDir dir;
    const QString path = QString::fromStdString(dir.file("setting.plist"));
    ASSERT_TRUE(writePropertyListFile(path, QVariantMap{{"kept", true}}));
    const std::string before = kivtest::readFile(path.toStdString());
    // An invalid QVariant has no property list form, so this write fails because of its value
    // while the disk is in order. The old file is compared byte by byte.
    EXPECT_FALSE(writePropertyListFile(path, QVariantMap{{"kept", QVariant()}}));
    EXPECT_EQ(kivtest::readFile(path.toStdString()), before);
}

// A disk that fills up in the middle of the write: the file size limit
// makes the write itself fail.
TEST(PropertyList, AWriteThatFailsOnTheDiskLeavesTheOldFile) {
    kivtest::TempDir dir;
    const QString path = QString::fromStdString(dir.file("setting.plist"));
    ASSERT_TRUE(writePropertyListFile(path, QVariantMap{{"kept", true}}));
    const std::string before = kivtest::readFile(path.toStdString());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write returns an error that the code under test can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, as an unprivileged process cannot raise a hard limit again.
    // The text alone has 4096 characters, far above 64 bytes, so the file cannot be written whole.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Status written = writePropertyListFile(path, QVariantMap{{"big", QString(4096, 'x')}});
    // The limit holds for the whole process, so it is lifted before the checks, which may
    // themselves lead to output in a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_TRUE(written.error().contains("cannot write")) << written.error().toStdString();
    EXPECT_EQ(kivtest::readFile(path.toStdString()), before);
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files), QStringList{"setting.plist"});
}

TEST(PropertyList, AnExistingFileKeepsItsMode) {
    kivtest::TempDir dir;
    const QString path = QString::fromStdString(dir.file("private.plist"));
    ASSERT_TRUE(writePropertyListFile(path, QVariantMap{{"a", 1}}));
    // The mode is set by hand so that it differs from what a usual umask gives a new file. A write
    // that puts a new file in place of the old one has to carry the mode over.
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(writePropertyListFile(path, QVariantMap{{"a", 2}}));
    struct stat info {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// What a damaged settings file still holds: every entry whose value was
// read whole before the damage, never a value cut short; a file another
// program re-encoded in GB 18030 reads whole (one in UTF-16 with its byte
// order mark is no damage: it reads as it is).
TEST(PropertyList, ADamagedDocumentYieldsTheEntriesReadWholeBeforeTheDamage) {
    // The keys are in the order in which the writer puts them out, so the place of the damage
    // alone decides which entries come before it.
    const QVariantMap settings{{"HQReflushTime", qlonglong(7)},
                               {"JYLockTime", qlonglong(15)},
                               {"MNested", QVariantMap{{"a", qlonglong(1)}, {"b", QString("x")}}},
                               {"Name", QStringLiteral("自选股一")},
                               {"ZLast", qlonglong(123456)}};
    const QByteArray document = serializePropertyList(settings).value();
    // Finds where the damage begins. It uses EXPECT because the ASSERT macros return without a
    // value and cannot stand in a lambda that returns an offset.
    const auto at = [&](const char* text) {
        const qsizetype found = document.indexOf(text);
        EXPECT_GE(found, 0) << text;
        return found;
    };
    // The bytes follow from their index, so the damage is the same in every run. The array is
    // taken by value, which leaves the document whole for the next case.
    const auto random = [](QByteArray bytes, qsizetype from) {
        for (qsizetype i = from; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 151 + 7) & 0xFF);
        return bytes;
    };
    const auto zeroed = [](QByteArray bytes, qsizetype from) {
        for (qsizetype i = from; i < bytes.size(); ++i) bytes[i] = '\0';
        return bytes;
    };
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(document);
    // The text still declares UTF-8 in its first line after this encoding; that contradiction is
    // why the ordinary reader refuses it.
    QStringEncoder gb18030("GB18030");
    // Cutting 123456 after three digits leaves 123, a valid number that must still not be
    // returned. The cut in the nested dictionary comes after its entry a was complete, yet MNested
    // is dropped as a whole. <key>Name</key> is 15 characters long, so that cut falls exactly
    // between the key and its value. The expected keys are sorted, as QVariantMap::keys gives
    // them.
    const struct {
        const char* note;
        QByteArray damaged;
        QStringList kept;
    } cases[] = {
        {"cut inside the last number",
         document.left(at("123456") + 3),
         {"HQReflushTime", "JYLockTime", "MNested", "Name"}},
        {"cut inside a nested dictionary", document.left(at("<key>b</key>") + 6), {"HQReflushTime", "JYLockTime"}},
        {"cut after a key, before its value",
         document.left(at("<key>Name</key>") + 15),
         {"HQReflushTime", "JYLockTime", "MNested"}},
        {"zeroed from the second key on", zeroed(document, at("<key>JYLockTime")), {"HQReflushTime"}},
        {"random bytes from inside a text on",
         random(document, at("自选股")),
         {"HQReflushTime", "JYLockTime", "MNested"}},
        {"re-encoded as GB 18030", QByteArray(gb18030.encode(text)), settings.keys()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // A document that the ordinary reader accepted would say nothing about salvaging, so the
        // case has to be refused first.
        ASSERT_FALSE(parsePropertyList(c.damaged)) << "the damage is one the reader refuses";
        const std::optional<QVariant> salvaged = salvagePropertyList(c.damaged);
        ASSERT_TRUE(salvaged);
        ASSERT_EQ(salvaged->typeId(), QMetaType::QVariantMap);
        const QVariantMap kept = salvaged->toMap();
        EXPECT_EQ(kept.keys(), c.kept);
        for (const QString& key : kept.keys()) EXPECT_EQ(kept.value(key), settings.value(key)) << key.toStdString();
    }
    // With the damage starting at byte 0 there is no beginning of a value to keep, and the result
    // is empty instead of an empty map.
    EXPECT_FALSE(salvagePropertyList(random(document, 0))) << "nothing begins";
    const QVariantList items{QString("a"), QVariantMap{{"k", qlonglong(1)}}, QString("c")};
    const QByteArray list = serializePropertyList(items).value();
    // The cut falls inside the dictionary that is the second item, before its key. That item is
    // dropped whole and the "a" before it stays.
    const std::optional<QVariant> head = salvagePropertyList(list.left(list.indexOf("<key>k</key>")));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->toList(), QVariantList{QString("a")}) << "an array keeps the items read whole";
}

}  // namespace
}  // namespace kiv::platform
