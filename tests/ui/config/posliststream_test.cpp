// The position list read as the parser goes, held against the positions of
// its dictionary read through libxml2's tree: one result for the shipped
// list and for damaged lists.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/PropertyList.h"

namespace {

// Plain names of the position table, taken from the table itself so that a new key is compared
// without a change here.
const char* const kPositionKeys[] = {
#define KIV_KEY_NAME(name, Setter) #name,
    KIV_POSITION_KEYS(KIV_KEY_NAME)
#undef KIV_KEY_NAME
};

// The positions FillPosInfo takes from the first dictionary of the
// "posinfo" array, the document read as a tree.
PositionInfo PositionsOfTree(const std::string& document) {
    // Made unfilled and without a home, so it holds initial values. Each early return hands these
    // back, which is the expected result for a list that cannot be used.
    PositionInfo info(PositionInfo::Unfilled{}, QString());
    const auto list = kiv::platform::parsePropertyListTree(QByteArray::fromStdString(document));
    // The type is checked at each level before converting, because a QVariant of the wrong kind
    // converts to an empty map or list without an error.
    if (!list || list.value().typeId() != QMetaType::QVariantMap) return info;
    const QVariant posinfo = list.value().toMap().value(QStringLiteral("posinfo"));
    if (posinfo.typeId() != QMetaType::QVariantList) return info;
    const QVariantList entries = posinfo.toList();
    if (!entries.isEmpty() && entries.front().typeId() == QMetaType::QVariantMap)
        info.FillPosInfo(entries.front().toMap());
    return info;
}

// Puts the entries into the first dictionary of posinfo, where both readers look for positions.
std::string PositionList(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>posinfo</key><array><dict>" +
           entries + "</dict></array></dict></plist>\n";
}

std::string ShippedList() {
    // Opened as binary so that the parser gets the bytes as they are stored. A file that fails to
    // open gives an empty string, which the test asserts against.
    std::ifstream in(KIV_SOURCE_DIR "/home/syscfg/posinfo_6p.dict", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PositionListStreamTest : public ::testing::Test {
protected:
    // The positions FillPosList reads from the list in a home folder.
    PositionInfo streamed(const std::string& document) const {
        // The document has to be in place before FillPosList, which reads it from the home folder
        // given to the constructor.
        m_home.write("syscfg/posinfo_6p.dict", document);
        PositionInfo info(PositionInfo::Unfilled{}, QString::fromStdString(m_home.home()));
        info.FillPosList();
        return info;
    }

    kivtest::TempHome m_home;
};

TEST_F(PositionListStreamTest, ListsReadAsTheirDictionaries) {
    const std::string shipped = ShippedList();
    ASSERT_FALSE(shipped.empty());
    // The initial values, against which a change is measured.
    const PositionInfo empty(PositionInfo::Unfilled{}, QString());
    struct Case {
        const char* what;
        std::string document;
        // Guards against an empty agreement: two readers that both took nothing would match on all
        // keys, and this flag would still fail the case.
        bool bChanges;  // whether any position differs from its initial value
    };
    // The cut list and the faulty value matter most: good entries come before the damage, yet the
    // tree reader yields nothing, so the streaming reader must not let values through until the
    // document has proved sound. In a repeated key the later entry replaces the earlier, even with
    // another kind: after 24 and then true, the 24 must not survive, and EDGE_W alone brings the
    // change.
    const Case cases[] = {
        {"the shipped list", shipped, true},
        {"the shipped list cut", shipped.substr(0, shipped.size() / 2), false},
        {"texts", PositionList("<key>LIST_H</key><string>24.5</string><key>EDGE_W</key><string> 8px</string>"), true},
        {"an empty text", PositionList("<key>LIST_H</key><string/><key>EDGE_W</key><string>8</string>"), true},
        {"numbers", PositionList("<key>LIST_H</key><integer>24</integer><key>EDGE_W</key><real>8.5</real>"), true},
        {"a key twice", PositionList("<key>LIST_H</key><string>24</string><key>LIST_H</key><string>30</string>"), true},
        {"a key then another kind",
         PositionList(
             "<key>LIST_H</key><string>24</string><key>LIST_H</key><true/><key>EDGE_W</key><string>8</string>"),
         true},
        {"an unknown key", PositionList("<key>NO_SUCH</key><string>1</string><key>LIST_H</key><string>24</string>"),
         true},
        {"a text beyond ASCII", PositionList("<key>LIST_H</key><string>\xef\xbc\x92\xef\xbc\x94</string>"), false},
        {"a faulty value", PositionList("<key>LIST_H</key><string>24</string><key>x</key><integer>z</integer>"), false},
        {"no posinfo",
         "<?xml version=\"1.0\"?><plist><dict><key>other</key><array><dict><key>LIST_H</key><string>24</string>"
         "</dict></array></dict></plist>",
         false},
        {"not a property list", "<?xml version=\"1.0\"?><Root/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PositionInfo stream = streamed(c.document);
        const PositionInfo tree = PositionsOfTree(c.document);
        bool bChanged = false;
        for (const char* key : kPositionKeys) {
            const QString name = QString::fromLatin1(key);
            // Compared exactly, with no tolerance: both ways must turn the same text into the same
            // float.
            EXPECT_EQ(stream.valueForKey(name), tree.valueForKey(name)) << key;
            bChanged = bChanged || stream.valueForKey(name) != empty.valueForKey(name);
        }
        // Checked after the loop, since one changed key among them all is enough.
        EXPECT_EQ(bChanged, c.bChanges);
    }
}

}  // namespace
