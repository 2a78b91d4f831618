// The view factory: which class an item gives, and with which parameter;
// the view-name registry; the names the basic module registers.
#include <gtest/gtest.h>

#include "ScreenTreeFixture.h"

namespace {

using kivtest::FakeScreen;
using kivtest::TestHost;

// Checks how a host turns an item into a controller. A table of cases runs through one
// parameterized test, which builds an item from three strings, asks a new TestHost for a
// controller and compares its class, item, delegate and parameter. The other tests work on the
// host's registry of names and on a bare KivViewFactory's table of classes. These are two separate
// steps: a name leads to a class name, and that class name needs a creator before a controller can
// be made, so a registered name may still give nothing.
struct FactoryCase {
    const char* templateName;
    const char* type;
    const char* itemID;
    const char* expected;  // class made, or nullptr for none
    // Read only when a class is expected. Rows with a nullptr class return before the parameter is
    // looked at, so their value here has no effect.
    bool getsParam;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FactoryCase. Without it a failing row would be printed as raw bytes, mostly pointer values. The
// three strings must not be null, as they are streamed as C strings.
void PrintTo(const FactoryCase& c, std::ostream* os) {
    *os << "template '" << c.templateName << "' type '" << c.type << "' id '" << c.itemID << "'";
}

// Asks a FakeScreen for its className first, because one C++ type stands in for several
// controllers and its meta-object could not tell them apart. Real controllers answer through Qt's
// meta-object. The reference means the caller has already ruled out null.
QString classOf(KivMacBaseViewController& controller) {
    if (auto* fake = dynamic_cast<FakeScreen*>(&controller)) return fake->className;
    return QString::fromLatin1(controller.metaObject()->className());
}

// Holds no state. The host is made inside the test body, so a registration cannot carry over from
// one row to the next.
class ViewFactoryRules : public ::testing::TestWithParam<FactoryCase> {};

TEST_P(ViewFactoryRules, ItemGivesClass) {
    const FactoryCase& c = GetParam();
    TestHost host(false);
    // "HQCOMBO" is registered by the basic module, but its class is not.
    auto item = std::make_shared<KivItemInfo>();
    item->setTemplateName(c.templateName);
    item->setType(c.type);
    item->setItemID(c.itemID);
    // Passed for each row, also those that expect no parameter. An empty m_param below therefore
    // shows that the factory held it back, not that the caller gave none.
    const QVariantMap param{{"ZQCODE", "600000"}};
    auto controller = host.CreateViewController(item, param);
    // Rows without a class end here, since the checks further down dereference the controller.
    if (!c.expected) {
        EXPECT_EQ(controller, nullptr);
        return;
    }
    // ASSERT rather than EXPECT: the test must stop on null before the lines below use the
    // pointer.
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(classOf(*controller), QString::fromLatin1(c.expected));
    EXPECT_EQ(controller->iteminfo(), item);
    EXPECT_EQ(controller->m_sdkdelegate(), &host);
    if (c.getsParam) {
        // Compares presence and content together: an empty optional is unequal to one that holds a
        // map.
        EXPECT_EQ(controller->m_param(), std::optional<QVariantMap>(param));
    } else {
        EXPECT_FALSE(controller->m_param().has_value());
    }
}

// Outside the "Custom" rows the ID is mostly "x", which is not a registered name here, so a class
// can come only from the type or the template. "Custom" is decided before the type: {"Custom",
// "ZST", "ZXG"} gives KivZXGViewController, while type "ZST" without that template gives
// KivZstViewController.
INSTANTIATE_TEST_SUITE_P(ViewFactory, ViewFactoryRules,
                         ::testing::Values(
                             // "Custom": the registered name, with the caller's parameter.
                             FactoryCase{"Custom", "", "GGCOMBO", "KivGgComboController", true},
                             FactoryCase{"Custom", "ZST", "ZXG", "KivZXGViewController", true},
                             FactoryCase{"Custom", "", "TAB", "KivTabViewController", true},
                             FactoryCase{"Custom", "", "ViewLayout", "KivViewLayoutViewController", true},
                             FactoryCase{"Custom", "", "VScroll", "KivScrollViewController", true},
                             FactoryCase{"Custom", "", "PTJYCOMBO", "KivJyComboController", true},
                             FactoryCase{"Custom", "", "HQCOMBO", nullptr, false},  // registered, class not resolved
                             FactoryCase{"Custom", "", "NOPE", nullptr, false},
                             FactoryCase{"Custom", "", "", nullptr, false},
                             FactoryCase{"Custom", "", "ggcombo", nullptr, false},
                             // Type rules, without a parameter.
                             FactoryCase{"", "JyURL", "x", "KivWebViewController", false},
                             FactoryCase{"", "LocalURL", "x", "KivWebViewController", false},
                             FactoryCase{"", "NetURL", "x", "KivWebViewController", false},
                             FactoryCase{"", "HQGG", "x", "KivGGViewController", false},
                             FactoryCase{"", "HQMG", "x", "KivMGViewController", false},
                             FactoryCase{"", "ZXG", "x", "KivZXGViewController", false},
                             FactoryCase{"", "FXT", "x", "KivFxtViewController", false},
                             FactoryCase{"", "FXTZH", "x", "KivFxtZhViewController", false},
                             FactoryCase{"", "ZST", "x", "KivZstViewController", false},
                             FactoryCase{"", "FSFX", "x", "KivFxZstViewController", false},
                             FactoryCase{"", "TICK", "x", "KivTickViewController", false},
                             FactoryCase{"", "MMP", "x", "KivMmpViewController", false},
                             FactoryCase{"", "GGBASEINFO", "x", "KivBaseInfoViewController", false},
                             FactoryCase{"", "GGRELATIONBLOCK", "x", "KivStockConnectViewController", false},
                             // A type rule wins over the template.
                             FactoryCase{"Tab", "ZST", "x", "KivZstViewController", false},
                             FactoryCase{"VScroll", "HQMG", "x", "KivMGViewController", false},
                             // Template rules, then "Observe".
                             FactoryCase{"ViewLayout", "", "x", "KivViewLayoutViewController", false},
                             FactoryCase{"Tab", "", "x", "KivTabViewController", false},
                             FactoryCase{"VScroll", "", "x", "KivScrollViewController", false},
                             FactoryCase{"Tab", "Observe", "x", "KivTabViewController", false},
                             FactoryCase{"", "Observe", "x", "KivObserveViewController", false},
                             // Exact comparisons.
                             FactoryCase{"tab", "", "x", nullptr, false}, FactoryCase{"", "zst", "x", nullptr, false},
                             FactoryCase{"", "ZST ", "x", nullptr, false},
                             FactoryCase{"custom", "", "GGCOMBO", nullptr, false},
                             FactoryCase{"", "", "x", nullptr, false}));

TEST(ViewFactory, NullItemGivesNothing) {
    TestHost host(false);
    EXPECT_EQ(host.CreateViewController(nullptr, std::nullopt), nullptr);
}

// The result of a registration tells whether the entry was stored. Each refusal is followed up by
// a lookup where it matters, to show that the registry did not change.
TEST(ViewFactory, FirstRegistrationOfANameWins) {
    TestHost host(false);
    // "ZXG" is already taken when the host has been constructed, so this call is refused and the
    // next line still finds the earlier class.
    EXPECT_FALSE(host.KivRegisterViewControllor("ZXG", "KivOtherController"));
    EXPECT_EQ(host.GetKivRegisterViewControllorClassName("ZXG"), "KivZXGViewController");
    EXPECT_TRUE(host.KivRegisterViewControllor("NEWVIEW", "KivTabViewController", QVariant("ignored")));
    EXPECT_EQ(host.GetKivRegisterViewControllorClassName("NEWVIEW"), "KivTabViewController");
    EXPECT_FALSE(host.KivRegisterViewControllor("", "KivTabViewController"));
    EXPECT_FALSE(host.KivRegisterViewControllor("EMPTYCLASS", ""));
    EXPECT_FALSE(host.KivRegisterViewControllor(QString(), QString()));
    // A refused registration leaves no entry behind. isNull is stricter than isEmpty: QString("")
    // is empty but not null, so a stored empty class name would not pass.
    EXPECT_TRUE(host.GetKivRegisterViewControllorClassName("EMPTYCLASS").isNull());
    EXPECT_TRUE(host.GetKivRegisterViewControllorClassName("").isNull());
    EXPECT_TRUE(host.GetKivRegisterViewControllorClassName("UNKNOWN").isNull());
}

// Nothing is registered in the test itself; the names must be there once the host is constructed.
// Several names may share a class, as "WEB" and "JYWEB" do.
TEST(ViewFactory, BasicModuleRegistersItsNames) {
    TestHost host(false);
    const std::pair<const char*, const char*> names[] = {
        {"ZXG", "KivZXGViewController"},        {"HQ", "KivMGViewController"},
        {"WEB", "KivWebViewController"},        {"JYWEB", "KivWebViewController"},
        {"TAB", "KivTabViewController"},        {"ViewLayout", "KivViewLayoutViewController"},
        {"VScroll", "KivScrollViewController"}, {"ZXGCOMBO", "KivZxgComboController"},
        {"GGCOMBO", "KivGgComboController"},    {"HQCOMBO", "KivHqComboController"},
        {"ZXCOMBO", "KivZxComboController"},    {"PTJYCOMBO", "KivJyComboController"},
        {"XYJYCOMBO", "KivJyComboController"},  {"GGINFOCOMBO", "KivGgInfoComboController"}};
    for (const auto& [name, className] : names)
        EXPECT_EQ(host.GetKivRegisterViewControllorClassName(name), className) << name;
    // A name in the registry is not enough to make a controller, so the container classes are also
    // looked up in the factory's class table.
    for (const char* container : {"KivTabViewController", "KivViewLayoutViewController", "KivScrollViewController"})
        EXPECT_TRUE(host.viewFactory().IsViewClassRegistered(container)) << container;
}

// Uses a factory without a host, so the table holds just what the test puts in.
TEST(ViewFactory, ClassTableKeepsTheFirstCreator) {
    KivViewFactory factory;
    EXPECT_TRUE(factory.RegisterViewClass("KivTabViewController", KivViewFactory::creatorOf<KivTabViewController>()));
    // The second creator makes a different class under the same name. The class of the object made
    // below therefore tells which creator was kept.
    EXPECT_FALSE(
        factory.RegisterViewClass("KivTabViewController", KivViewFactory::creatorOf<KivScrollViewController>()));
    EXPECT_FALSE(factory.RegisterViewClass("", KivViewFactory::creatorOf<KivScrollViewController>()));
    // A default-constructed creator holds nothing to call and is refused, as is the empty class
    // name above.
    EXPECT_FALSE(factory.RegisterViewClass("KivScrollViewController", KivViewCreator()));
    auto made = factory.CreateViewControllerOfClass("KivTabViewController", nullptr, std::make_shared<KivItemInfo>(),
                                                    std::nullopt);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->metaObject()->className(), "KivTabViewController");
    EXPECT_EQ(factory.CreateViewControllerOfClass("KivScrollViewController", nullptr, nullptr, std::nullopt), nullptr);
}

}  // namespace
