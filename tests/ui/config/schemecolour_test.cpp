// The scheme colour files of the colour scheme: colour numbers, the red/
// green reversal and the shipped scheme resources.
#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/config/ColourInfo.h"

namespace {

// Builds the dictionary a scheme file would give. Values are variants so that a case can pass
// numbers as well as texts, and a key given twice keeps its last value.
QVariantMap Scheme(std::initializer_list<std::pair<const char*, QVariant>> entries) {
    QVariantMap dict;
    for (const auto& [key, value] : entries) dict.insert(QString::fromLatin1(key), value);
    return dict;
}

class SchemeColourTest : public ::testing::Test {
protected:
    // Construction already loads a scheme, as the last test shows by reading one without a fill.
    // Tests therefore set the keys they check instead of counting on empty colours.
    ColourInfo make() const { return ColourInfo(QString::fromStdString(m_home.home())); }
    kivtest::TempHome m_home;
};

TEST(SchemeColour, ColourNumbers) {
    struct Case {
        const char* text;
        KivRgba colour;
    };
    // Three decimal digits for each of red, green and blue, then optionally three for the opacity
    // in percent: 000000255050 is blue 255 at 50 / 100 = 0.5. The length decides: 9 and 12 digits
    // are read, an empty text is the clear colour, and the other lengths here give black. Short
    // numbers are not padded, so 128255 is not read as 000128255.
    const Case cases[] = {
        {"255000000", KivRgba::fromRgb255(255, 0, 0)},
        {"000128255", KivRgba::fromRgb255(0, 128, 255)},
        {"000000255050", KivRgba::fromRgb255(0, 0, 255, 0.5)},
        {"255255255100", KivRgba::fromRgb255(255, 255, 255, 1.0)},
        {"000000000000", KivRgba{0, 0, 0, 0}},
        {"", kClearColour},
        {"12345678", KivRgba::black()},
        {"128255", KivRgba::black()},
        {"1234567890123", KivRgba::black()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColourInfo::ColourFromNumber(QString::fromLatin1(c.text)), c.colour);
    }
}

TEST_F(SchemeColourTest, ReversalFlagOneExchangesAtLoad) {
    ColourInfo info = make();
    // The values are chosen to be traceable: the second pair has 1 as its blue part, so it cannot
    // be mistaken for the first, and the two derived colours start with values of their own that
    // must vanish.
    info.fillColorInfo(Scheme({{"breverse_redgreen", QStringLiteral("1")},
                               {"hq_up", QStringLiteral("255000000")},
                               {"hq_down", QStringLiteral("000200000")},
                               {"hq_down2", QStringLiteral("001001001")},
                               {"SC_BklzgZfColor", QStringLiteral("002002002")},
                               {"Ggbaseinfo_textColor_up", QStringLiteral("255000001")},
                               {"Ggbaseinfo_textColor_down", QStringLiteral("000200001")}}));
    EXPECT_EQ(info.breverse_redgreen(), 1);
    EXPECT_EQ(info.hq_up_Color(), KivRgba::fromRgb255(0, 200, 0));
    EXPECT_EQ(info.hq_down_Color(), KivRgba::fromRgb255(255, 0, 0));
    // With the exchange these two stop being independent: the first takes the new rise colour
    // 0,200,0 in place of 2,2,2, and the second takes the new fall colour 255,0,0 in place of
    // 1,1,1. They are set after the swap, or they would hold the old sides.
    EXPECT_EQ(info.SC_BklzgZfColor(), info.hq_up_Color());
    EXPECT_EQ(info.hq_down_Color2(), info.hq_down_Color());
    EXPECT_EQ(info.Ggbaseinfo_textColor_up(), KivRgba::fromRgb255(0, 200, 1));
    EXPECT_EQ(info.Ggbaseinfo_textColor_down(), KivRgba::fromRgb255(255, 0, 1));
}

TEST_F(SchemeColourTest, ReversalFlagTwoExchangesNothingButTheRiseFallChoiceReverses) {
    ColourInfo info = make();
    // The flag comes as a number here and as a text in the other tests; both forms are accepted,
    // unlike for colours, where a number is skipped.
    info.fillColorInfo(Scheme({{"breverse_redgreen", qlonglong(2)},
                               {"hq_up", QStringLiteral("255000000")},
                               {"hq_down", QStringLiteral("000200000")}}));
    EXPECT_EQ(info.breverse_redgreen(), 2);
    EXPECT_EQ(info.hq_up_Color(), KivRgba::fromRgb255(255, 0, 0));
    info.setDefault_Up(KivRgba::fromRgb255(255, 0, 0));
    info.setDefault_Down(KivRgba::fromRgb255(0, 200, 0));
    // With flag 2 the stored pair stays as loaded and the reversal happens on lookup: the call
    // answers with the fall colour set just above, not the rise colour. Exchanging at load as well
    // would cancel it out.
    EXPECT_EQ(info.GetUpDownColor(QStringLiteral("GGHQ1_PriceColor"), 0), KivRgba::fromRgb255(0, 200, 0));
}

TEST_F(SchemeColourTest, TwoReversalsRestoreThePairsButNotTheDerivedColours) {
    ColourInfo info = make();
    // Flag 0 loads the pairs as written, so the exchanges in this test come from the explicit
    // calls alone.
    info.fillColorInfo(Scheme({{"breverse_redgreen", QStringLiteral("0")},
                               {"hq_up", QStringLiteral("255000000")},
                               {"hq_down", QStringLiteral("000200000")},
                               {"hq_down2", QStringLiteral("001001001")},
                               {"SC_BklzgZfColor", QStringLiteral("002002002")},
                               {"Ggbaseinfo_textColor_hyup", QStringLiteral("003003003")},
                               {"Ggbaseinfo_textColor_hydown", QStringLiteral("004004004")},
                               {"Ggbaseinfo_backColor_up", QStringLiteral("005005005")},
                               {"Ggbaseinfo_backColor_down", QStringLiteral("006006006")}}));
    // The first call swaps the pairs and the second swaps them back. Each call also overwrites the
    // derived colours, and nothing keeps their former values.
    info.reverse_redgreen();
    info.reverse_redgreen();
    EXPECT_EQ(info.breverse_redgreen(), 0) << "the flag is left as it was";
    EXPECT_EQ(info.hq_up_Color(), KivRgba::fromRgb255(255, 0, 0));
    EXPECT_EQ(info.hq_down_Color(), KivRgba::fromRgb255(0, 200, 0));
    EXPECT_EQ(info.Ggbaseinfo_textColor_hyup(), KivRgba::fromRgb255(3, 3, 3));
    EXPECT_EQ(info.Ggbaseinfo_backColor_down(), KivRgba::fromRgb255(6, 6, 6));
    // The loaded 2,2,2 and 1,1,1 are gone for good; what remains are copies of the restored rise
    // and fall colours. Calling the reversal twice is therefore not a full undo.
    EXPECT_EQ(info.SC_BklzgZfColor(), info.hq_up_Color());
    EXPECT_EQ(info.hq_down_Color2(), info.hq_down_Color());
}

TEST_F(SchemeColourTest, LaterSchemeKeepsWhatItDoesNotName) {
    ColourInfo info = make();
    info.fillColorInfo(Scheme({{"hq_up", QStringLiteral("255000000")}, {"seg_line", QStringLiteral("001002003")}}));
    // The second fill works on top of the first: hq_up is replaced, while seg_line keeps 1,2,3
    // because the number 5 is not taken as a colour.
    info.fillColorInfo(
        Scheme({{"hq_up", QStringLiteral("000000255")}, {"seg_line", qlonglong(5)}, {"GGK_Up", QStringLiteral("")}}));
    EXPECT_EQ(info.hq_up_Color(), KivRgba::fromRgb255(0, 0, 255));
    EXPECT_EQ(info.seg_line(), KivRgba::fromRgb255(1, 2, 3)) << "a value that is not a text is skipped";
    EXPECT_FALSE(info.GGK_Up().has_value()) << "a skin key is no scheme key";
}

TEST_F(SchemeColourTest, AddColorWithKeyTakesOnlySchemeKeys) {
    ColourInfo info = make();
    const KivRgba red = KivRgba::fromRgb255(255, 0, 0);
    // Here the answer does tell whether the key was taken, and a refused key leaves the colours
    // untouched.
    EXPECT_TRUE(info.addColorWithKey(QStringLiteral("hq_up"), red));
    EXPECT_EQ(info.hq_up_Color(), red);
    EXPECT_TRUE(info.addColorWithKey(QStringLiteral("Zxg_InPmColor"), red));
    EXPECT_EQ(info.Zxg_InPmColor(), red);
    EXPECT_FALSE(info.addColorWithKey(QStringLiteral("GGK_Up"), red));
    EXPECT_FALSE(info.GGK_Up().has_value());
    // Keys are the names used in the scheme file, which differ from the getters: hq_up is the key,
    // hq_up_Color the getter. Black is passed so that a wrong match would overwrite the red.
    EXPECT_FALSE(info.addColorWithKey(QStringLiteral("hq_up_Color"), KivRgba::black())) << "a property name is no key";
    EXPECT_EQ(info.hq_up_Color(), red);
}

TEST_F(SchemeColourTest, UnreadableSchemeChangesNothingAndDoesNotReverseAgain) {
    ColourInfo info = make();
    info.fillColorInfo(Scheme({{"breverse_redgreen", QStringLiteral("1")},
                               {"hq_up", QStringLiteral("255000000")},
                               {"hq_down", QStringLiteral("000200000")}}));
    // Already the exchanged colour, 0,200,0. If a failed load ran the exchange again, the flag
    // still being 1, this would turn back to 255,0,0.
    const KivColour up = info.hq_up_Color();
    // The two ways to have no scheme: a name that leads to no file, and a missing dictionary
    // handed over directly. Both must return before the reversal step.
    info.fillScehme(QStringLiteral("noSuchScheme"));
    info.fillColorInfo(std::nullopt);
    EXPECT_EQ(info.hq_up_Color(), up);
    EXPECT_EQ(info.breverse_redgreen(), 1);
}

TEST_F(SchemeColourTest, ShippedSchemesNameEveryKey) {
    // The table gives each key as a string literal beside the getter name, so it is used as it
    // stands and not turned into text with #.
    const QStringList keys{
#define KIV_NAME(key, name, Setter) QStringLiteral(key),
        KIV_COLOUR_SCHEME_KEYS(KIV_NAME)
#undef KIV_NAME
    };
    ASSERT_EQ(keys.size(), 162);
    ColourInfo light = make();
    ColourInfo dark = make();
    // The black scheme is laid over the one loaded at construction, by the same rule that a later
    // fill replaces what it names.
    dark.fillScehme(QStringLiteral("colourInfo_black"));
    for (const QString& key : keys) {
        EXPECT_TRUE(light.colourForKey(key).has_value()) << key.toStdString();
        EXPECT_TRUE(dark.colourForKey(key).has_value()) << key.toStdString();
    }
    EXPECT_EQ(light.breverse_redgreen(), 0);
    // Proof that the second scheme was really read, since a failed fill would leave both objects
    // with the same background.
    EXPECT_NE(light.hq_backColor(), dark.hq_backColor());
    for (const ColourInfo* info : {&light, &dark}) {
        // The schemes carry the unreversed convention, so a pair swapped in one of the files by
        // mistake fails here.
        EXPECT_GT(info->hq_up_Color()->red, info->hq_up_Color()->green) << "rises are red";
        EXPECT_GT(info->hq_down_Color()->green, info->hq_down_Color()->red) << "falls are green";
    }
}

}  // namespace
