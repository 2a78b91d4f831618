/*
 * Checks the reading, limiting and writing back of the system configuration, first on
 * SysConfigModel alone and then through the EUSysConfig window. The model tests feed XML built by
 * Config(), with or without a saved policy, and compare the clusters and proxy that come out. The
 * window tests call Open(), which puts the window over a FakeStore, then set fields, click buttons
 * and look at what reached the store, the in-memory CustomSetting, the settings file and the shell
 * fake. Done writes to the store and the file, while Cancel leaves both alone.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/EUSysConfig.h"
#include "app/ShellFake.h"
#include "app/SysConfigModel.h"
#include "support/ui/TempHome.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

// As the bridge hands it out: decoded, its gb2312 declaration kept.
QString Config(const QString& proxy, const QString& balance = QStringLiteral("YES")) {
    // Cluster 101 stands in two groups on purpose, to show which one wins. The two-argument arg()
    // fills %1 and %2 in one pass, so a percent sign inside the proxy text is not taken for a
    // place marker.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<Optional>\n <TAEngine WorkThreads=\"2\">\n  %1\n"
               "  <ClusterGroup>\n"
               "   <Cluster ID=\"100\" Name=\"行情主站\" DefHost=\"2\" Balance=\"%2\">\n"
               "    <Host ID=\"1\" Name=\"本地行情\" Address=\"127.0.0.1\" Port=\"17709\"/>\n"
               "    <Host ID=\"2\" Name=\"本地行情二\" Address=\"127.0.0.1\" Port=\"17709\"/>\n"
               "   </Cluster>\n"
               "   <Cluster ID=\"101\" Name=\"资讯主站\" DefHost=\"1\" Balance=\"NO\">\n"
               "    <Host ID=\"1\" Name=\"资讯一\"/>\n"
               "   </Cluster>\n"
               "  </ClusterGroup>\n"
               "  <ClusterGroup>\n"
               "   <Cluster ID=\"101\" Name=\"资讯备份\" DefHost=\"3\" Balance=\"YES\"/>\n"
               "  </ClusterGroup>\n"
               " </TAEngine>\n</Optional>\n")
        .arg(proxy, balance);
}

// This proxy is switched off and blank but has all six attributes, so a rewrite has a place for
// each value. Saving a window opened on it unchanged must give an equal proxy.
const QString kNoProxy =
    QStringLiteral("<Proxy Type=\"0\" Server=\"\" Port=\"\" Authorization=\"NO\" Username=\"\" Password=\"\"/>");

// Stands in for the configuration store: it serves xml and hostSet to the window and records what
// the window sends back. The recorded lists keep the order of the calls and are never cleared
// here.
class FakeStore final : public SysConfigStore {
public:
    struct Policy {
        QString cluster;
        bool balance;
        QString defHost;
        // The defaulted comparison lets a test compare a whole recorded policy in one EXPECT_EQ.
        bool operator==(const Policy&) const = default;
    };

    QString GetTaapiXML() override { return xml; }
    QVariant GetTaapiSetJson() override { return hostSet; }
    void SetTaapiXML2(const QString& text) override {
        writes.append(text);
        // The written text also becomes the current one, so a later GetTaapiXML() returns what was
        // saved last.
        xml = text;
    }
    void SetSessionPolicy(const QString& cluster, bool balance, const QString& defHost) override {
        policies.push_back({cluster, balance, defHost});
    }

    QString xml;
    QVariant hostSet;
    QStringList writes;
    std::vector<Policy> policies;
};

// Builds the nested map of a saved policy, HostSet, then cluster id, then the values. An invalid
// QVariant leaves its key out, while an empty string is valid and goes in as an empty DefHost; the
// model has to treat that as "no host saved".
QVariantMap SysConfigHostSet(const QString& cluster, const QVariant& defHost, const QVariant& balance) {
    QVariantMap entry;
    if (defHost.isValid()) entry.insert(QStringLiteral("DefHost"), defHost);
    if (balance.isValid()) entry.insert(QStringLiteral("Balance"), balance);
    return {{QStringLiteral("HostSet"), QVariantMap{{cluster, entry}}}};
}

// The windows are locals of the test bodies, so they go before the fixture's members and may keep
// using custom through the pointer they were given. The home is built before custom and outlives
// it.
class SysConfigWindow : public ::testing::Test {
protected:
    // A window over a store holding the configuration (and policy).
    std::unique_ptr<EUSysConfig> Open(const QString& xml, const QVariant& policy = {}) {
        auto owned = std::make_unique<FakeStore>();
        owned->xml = xml;
        owned->hostSet = policy;
        // The raw pointer is taken before the move, because owned is null afterwards. The window
        // then owns the store, so store is valid no longer than the window last opened; a second
        // Open() points it at a new, empty store.
        store = owned.get();
        auto window = std::make_unique<EUSysConfig>(std::move(owned), &custom);
        // The fields are filled here, so settings a test wants to see on show must be made before
        // Open().
        window->showInfo();
        return window;
    }
    // Whether the file exists tells a change held in memory from one that was saved: ending an
    // edit must not create it, Done must.
    bool SettingsFlushed() const {
        return QFile::exists(QString::fromStdString(home.caches()) + QStringLiteral("/customsetting.plist"));
    }
    QVariantMap FlushedSettings() const {
        const auto read = kiv::platform::readPropertyListFile(QString::fromStdString(home.caches()) +
                                                              QStringLiteral("/customsetting.plist"));
        // A file that can't be read gives an empty map, so the value checks of a test fail rather
        // than the read itself.
        return read ? read.value().toMap() : QVariantMap();
    }

    kivtest::TempHome home;
    kivtest::ShellFake shell;
    CustomSetting custom;
    FakeStore* store = nullptr;
};

}  // namespace

TEST(SysConfigModel, ReadsTheProxyAndTheClusters) {
    SysConfigModel model;
    model.LoadTaAPIXml(Config(QStringLiteral("<Proxy Type=\"1\" Server=\"10.1.1.1\" Port=\"8080\" "
                                             "Authorization=\"NO\" Username=\"amy\" Password=\"p&gt;w\"/>")),
                       {});
    const SysConfigProxy& proxy = model.proxy();
    EXPECT_EQ(proxy.type, QStringLiteral("1"));
    EXPECT_EQ(proxy.server, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(proxy.port, QStringLiteral("8080"));
    // The stored value is NO, but amy is a user name, so the model reports YES.
    EXPECT_EQ(proxy.auth, QStringLiteral("YES"));  // a user name decides, not the stored value
    EXPECT_EQ(proxy.pass, QStringLiteral("p>w"));

    const SysConfigCluster* quote = model.cluster(QStringLiteral("100"));
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->name, QStringLiteral("行情主站"));
    EXPECT_EQ(quote->defHost, QStringLiteral("2"));
    // The name comes from looking up DefHost among the cluster's hosts: 2 matches the second host.
    EXPECT_EQ(quote->defHostName(), QStringLiteral("本地行情二"));
    ASSERT_EQ(quote->hosts.size(), 2u);
    EXPECT_EQ(quote->hosts[0].name, QStringLiteral("本地行情"));
    // A later cluster of the same id replaces the earlier one.
    ASSERT_NE(model.cluster(QStringLiteral("101")), nullptr);
    EXPECT_EQ(model.cluster(QStringLiteral("101"))->name, QStringLiteral("资讯备份"));
    // Replacing is complete: the later cluster has no hosts, and the earlier one's host is not
    // carried over.
    EXPECT_TRUE(model.cluster(QStringLiteral("101"))->hosts.empty());
}

// The configuration says host 2 and Balance YES in each row. A policy counts only for the cluster
// it names, and its two values are taken separately: in the last row the empty host leaves 2 in
// place while Balance 0 still turns YES into NO.
TEST(SysConfigModel, ASavedPolicyOverridesTheConfiguration) {
    const struct {
        const char* label;
        QVariant policy;
        const char* defHost;
        const char* balance;
    } cases[] = {
        {"no policy", QVariant(), "2", "YES"},
        {"other cluster", SysConfigHostSet(QStringLiteral("200"), QStringLiteral("1"), 0), "2", "YES"},
        {"balance off", SysConfigHostSet(QStringLiteral("100"), QStringLiteral("1"), 0), "1", "NO"},
        {"balance on", SysConfigHostSet(QStringLiteral("100"), QStringLiteral("1"), 1), "1", "YES"},
        {"empty host keeps the configuration's", SysConfigHostSet(QStringLiteral("100"), QString(), 0), "2", "NO"},
    };
    for (const auto& c : cases) {
        SysConfigModel model;
        model.LoadTaAPIXml(Config(kNoProxy), c.policy);
        const SysConfigCluster* quote = model.cluster(QStringLiteral("100"));
        ASSERT_NE(quote, nullptr) << c.label;
        EXPECT_EQ(quote->defHost, QString::fromLatin1(c.defHost)) << c.label;
        // Balance comes in as the number 0 or 1 but is kept as the text NO or YES, the same form
        // the XML uses.
        EXPECT_EQ(quote->balance, QString::fromLatin1(c.balance)) << c.label;
    }
}

// The inputs are an empty text, unclosed tags, plain text, and well-formed XML without the engine
// element. Loading them must leave a default proxy and no clusters.
TEST(SysConfigModel, BadConfigurationsLeaveEverythingEmpty) {
    for (const QString& xml : {QString(), QStringLiteral("<Optional><TAEngine>"), QStringLiteral("not xml"),
                               QStringLiteral("<Optional><Other/></Optional>")}) {
        SysConfigModel model;
        model.LoadTaAPIXml(xml, {});
        EXPECT_TRUE(model.m_dicClusterGroup().isEmpty()) << xml.toStdString();
        EXPECT_EQ(model.proxy(), SysConfigProxy{}) << xml.toStdString();
        // A rewrite needs a configuration it can parse, so for the same inputs it returns no text
        // instead of making up a document.
        EXPECT_FALSE(SysConfigModel::RewriteProxy(xml, SysConfigProxy{}).has_value());
    }
}

// The type is 1 when the box is ticked and both server and port are filled in; the authorization
// is YES when, on top of that, there is a user name. In the third row the port is missing, so amy
// alone gives type 0 and NO.
TEST(SysConfigModel, ProxyRules) {
    const struct {
        bool box;
        const char* server;
        const char* port;
        const char* user;
        const char* type;
        const char* auth;
    } cases[] = {
        {true, "10.1.1.1", "8080", "amy", "1", "YES"}, {true, "10.1.1.1", "8080", "", "1", "NO"},
        {true, "10.1.1.1", "", "amy", "0", "NO"},      {true, "", "8080", "amy", "0", "NO"},
        {false, "10.1.1.1", "8080", "amy", "0", "NO"},
    };
    for (const auto& c : cases) {
        const SysConfigProxy proxy =
            SysConfigModel::ProxyFromFields(c.box, QString::fromLatin1(c.server), QString::fromLatin1(c.port),
                                            QString::fromLatin1(c.user), QStringLiteral("pw"));
        EXPECT_EQ(proxy.type, QString::fromLatin1(c.type)) << c.server << ":" << c.port << " " << c.user;
        EXPECT_EQ(proxy.auth, QString::fromLatin1(c.auth)) << c.server << ":" << c.port << " " << c.user;
        // Turning the proxy off does not wipe what was typed: server and password come back
        // unchanged in all the rows.
        EXPECT_EQ(proxy.server, QString::fromLatin1(c.server));
        EXPECT_EQ(proxy.pass, QStringLiteral("pw"));
        EXPECT_EQ(SysConfigModel::ProxyOn(proxy), proxy.type == QLatin1String("1"));
    }
}

// The refresh interval has a floor of 5 and the lock time a floor of 1. So the text 3 gives 5 and
// 3, 0 gives 5 and 1, and 12 passes through both. Empty text gives no value, which lets the caller
// keep the old setting.
TEST(SysConfigModel, IntervalAndLockTimeLimits) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> refresh;
        std::optional<std::uint64_t> lock;
    } cases[] = {
        {"3", 5, 3}, {"0", 5, 1}, {"5", 5, 5}, {"12", 12, 12}, {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SysConfigModel::RefreshFromText(QString::fromLatin1(c.text)), c.refresh) << c.text;
        EXPECT_EQ(SysConfigModel::LockTimeFromText(QString::fromLatin1(c.text)), c.lock) << c.text;
    }
}

TEST(SysConfigModel, RewritingSetsOnlyTheAttributesThereAre) {
    const SysConfigProxy proxy{QStringLiteral("1"),   QStringLiteral("10.1.1.1"), QStringLiteral("8080"),
                               QStringLiteral("YES"), QStringLiteral("amy"),      QStringLiteral("a<b>\"c")};
    // This element lacks Authorization although the new proxy says YES, so the rewrite has a value
    // with nowhere to go.
    const QString xml = Config(QStringLiteral("<Proxy Type=\"0\" Server=\"\" Port=\"\" Username=\"\" Password=\"\"/>"));
    const std::optional<QString> text = SysConfigModel::RewriteProxy(xml, proxy);
    ASSERT_TRUE(text.has_value());

    SysConfigModel reread;
    reread.LoadTaAPIXml(*text, {});
    EXPECT_EQ(reread.proxy().server, QStringLiteral("10.1.1.1"));
    // The angle brackets and the quote must be escaped on writing, or the text would not parse
    // again; reading it back gives the same password.
    EXPECT_EQ(reread.proxy().pass, QStringLiteral("a<b>\"c"));
    EXPECT_FALSE(text->contains(QStringLiteral("Authorization")));  // not added
    // The input indents the cluster by three blanks. The rewritten text has it straight after the
    // line break, so the indentation is dropped and not kept.
    EXPECT_TRUE(text->contains(QStringLiteral("<ClusterGroup>\n<Cluster")));
    // The other clusters and the engine's attributes survive.
    EXPECT_EQ(reread.cluster(QStringLiteral("100"))->hosts.size(), 2u);
    EXPECT_TRUE(text->contains(QStringLiteral("WorkThreads=\"2\"")));
    // Saving again gives the same text: no blank lines pile up.
    EXPECT_EQ(SysConfigModel::RewriteProxy(*text, proxy), text);
}

// The engine element is found under a TAAPI root as well as under Optional, the root that Config()
// uses.
TEST(SysConfigModel, TheShippedRootNameIsReadToo) {
    SysConfigModel model;
    model.LoadTaAPIXml(QStringLiteral("<TAAPI><TAEngine>%1<ClusterGroup><Cluster ID=\"100\" DefHost=\"1\">"
                                      "<Host ID=\"1\" Name=\"本地行情\"/></Cluster></ClusterGroup></TAEngine></TAAPI>")
                           .arg(kNoProxy),
                       {});
    ASSERT_NE(model.cluster(QStringLiteral("100")), nullptr);
    EXPECT_EQ(model.proxy().type, QStringLiteral("0"));
}

TEST_F(SysConfigWindow, ShowsTheQuoteHostAndTheSettings) {
    custom.setNHQReflushTime(8);
    // The policy differs from the configuration in both values, host 1 against 2 and off against
    // YES, so the checks below can tell which source the window shows.
    auto window = Open(Config(kNoProxy), SysConfigHostSet(QStringLiteral("100"), QStringLiteral("1"), 0));
    EXPECT_EQ(window->hqSiteComboBox()->count(), 2);
    EXPECT_EQ(window->hqSiteComboBox()->currentText(), QStringLiteral("本地行情"));
    // A saved policy with Balance 0 turns best-host off though the configuration says YES.
    EXPECT_FALSE(window->autoFindbest()->isChecked());
    // The host list is free to use just because best-host is off; the two states are opposites.
    EXPECT_TRUE(window->hqSiteComboBox()->isEnabled());
    EXPECT_EQ(window->refreshCountText()->text(), QStringLiteral("8"));
    EXPECT_TRUE(window->autoRefresh()->isChecked());
    EXPECT_FALSE(window->httpAgentFlag()->isChecked());
    EXPECT_FALSE(window->agentAddressText()->isEnabled());
    EXPECT_EQ(window->agentPasswordText()->echoMode(), QLineEdit::Password);
    // With this configuration there is no value for the trading sites, so an invalid QVariant is
    // expected, not an empty map.
    EXPECT_FALSE(window->jyQSInfos().isValid());
    // These widgets still exist and can be called, but they have to be out of use in three ways:
    // disabled, hidden within the window and fully transparent.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             window->sfhqSiteComboBox(), window->jySiteComboBox(), window->xyjySiteComboBox(), window->sfhqlabelText(),
             window->jylabelText(), window->xyjylabelText(), window->lockspanText(), window->jylockLabel1(),
             window->jylockLabel2()}) {
        EXPECT_FALSE(hidden->isEnabled());
        // isVisibleTo() asks whether the widget would show if the window did, so the check does
        // not depend on the window being on screen.
        EXPECT_FALSE(hidden->isVisibleTo(window.get()));
        EXPECT_EQ(kiv::platform::alphaValue(hidden), 0.0);
    }
}

TEST_F(SysConfigWindow, BestHostOnDisablesTheHostList) {
    auto window = Open(Config(kNoProxy));
    EXPECT_TRUE(window->autoFindbest()->isChecked());
    EXPECT_FALSE(window->hqSiteComboBox()->isEnabled());
    // Without a policy the configuration's YES ticks the box, so this click unticks it and frees
    // the list at once, before anything is saved.
    window->autoFindbest()->click();
    EXPECT_TRUE(window->hqSiteComboBox()->isEnabled());
}

TEST_F(SysConfigWindow, DoneRaisesTheIntervalAndTheLockTime) {
    auto window = Open(Config(kNoProxy));
    window->refreshCountText()->setText(QStringLiteral("3"));
    // The lock field is disabled in the window, but its text is still read on Done.
    window->lockspanText()->setText(QStringLiteral("0"));
    window->doneButton()->click();

    EXPECT_EQ(custom.nHQReflushTime(), 5u);
    // The limited value goes back into the field too, so what is shown equals what was stored: 3
    // becomes 5, and below 0 becomes 1.
    EXPECT_EQ(window->refreshCountText()->text(), QStringLiteral("5"));
    EXPECT_EQ(custom.nJYLockTime(), 1u);
    EXPECT_EQ(window->lockspanText()->text(), QStringLiteral("1"));
    // Reading the file shows that Done saved the raised values and not the typed ones.
    const QVariantMap saved = FlushedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("HQReflushTime")).toInt(), 5);
    EXPECT_EQ(saved.value(QStringLiteral("JYLockTime")).toInt(), 1);
    EXPECT_EQ(shell.sheetClosings, 1);
}

TEST_F(SysConfigWindow, EditingAFieldAppliesTheLimitAtOnce) {
    auto window = Open(Config(kNoProxy));
    window->refreshCountText()->setText(QStringLiteral("2"));
    // setText() does not make a QLineEdit report that editing has ended, so the test makes that
    // call itself, with the tag that tells which field it was.
    window->controlTextDidEndEditing(EUSysConfig::kRefreshTag);
    EXPECT_EQ(custom.nHQReflushTime(), 5u);
    EXPECT_EQ(window->refreshCountText()->text(), QStringLiteral("5"));
    window->refreshCountText()->setText(QString());
    window->controlTextDidEndEditing(EUSysConfig::kRefreshTag);
    // An emptied field has no number in it, so the setting stays at the 5 from the edit before.
    EXPECT_EQ(custom.nHQReflushTime(), 5u);
    EXPECT_FALSE(SettingsFlushed());
}

TEST_F(SysConfigWindow, DoneSendsTheHostPolicy) {
    {
        auto window = Open(Config(kNoProxy));  // best host on
        window->doneButton()->click();
        ASSERT_EQ(store->policies.size(), 1u);
        // The policy carries the default host even when best-host is on; the flag says whether it
        // is fixed. The extra parentheses keep the macro from splitting the braces at their
        // commas.
        EXPECT_EQ(store->policies[0], (FakeStore::Policy{QStringLiteral("100"), true, QStringLiteral("2")}));
    }
    {
        auto window = Open(Config(kNoProxy, QStringLiteral("NO")));
        // The user picks a name, but the policy must hold the host's ID: the first host's name
        // turns into 1, replacing the default 2.
        window->hqSiteComboBox()->setCurrentText(QStringLiteral("本地行情"));
        window->doneButton()->click();
        // The count is 1 and not 2 because this window has a store of its own.
        ASSERT_EQ(store->policies.size(), 1u);
        EXPECT_EQ(store->policies[0], (FakeStore::Policy{QStringLiteral("100"), false, QStringLiteral("1")}));
        EXPECT_EQ(window->model().cluster(QStringLiteral("100"))->balance, QStringLiteral("NO"));
    }
}

TEST_F(SysConfigWindow, AnUnchangedProxyIsNotRewritten) {
    auto window = Open(Config(kNoProxy));
    // The fields give back the same proxy that was loaded, and equality is what stops the write.
    window->doneButton()->click();
    EXPECT_TRUE(store->writes.isEmpty());
}

TEST_F(SysConfigWindow, AProxyTheRulesChangeIsRewritten) {
    // The stored proxy is on although it has no port. The rules turn its type from 1 into 0, so
    // saving writes the XML although the user touched nothing.
    const QString stored = QStringLiteral(
        "<Proxy Type=\"1\" Server=\"10.1.1.1\" Port=\"\" Authorization=\"YES\" Username=\"\" Password=\"\"/>");
    auto window = Open(Config(stored));
    window->doneButton()->click();
    ASSERT_EQ(store->writes.size(), 1);
    SysConfigModel reread;
    reread.LoadTaAPIXml(store->writes[0], {});
    EXPECT_EQ(reread.proxy().type, QStringLiteral("0"));
    // The address stays in the rewritten XML, ready for the day a port is added.
    EXPECT_EQ(reread.proxy().server, QStringLiteral("10.1.1.1"));
    EXPECT_TRUE(store->writes[0].contains(QStringLiteral("Authorization=\"NO\"")));
}

TEST_F(SysConfigWindow, TickingTheProxyWithoutAPortSavesItOff) {
    auto window = Open(Config(kNoProxy));
    // Ticking the box enables the proxy fields but does not make the proxy valid; that is judged
    // on Done.
    window->httpAgentFlag()->click();
    EXPECT_TRUE(window->agentPortText()->isEnabled());
    window->agentAddressText()->setText(QStringLiteral("10.1.1.1"));
    window->agentUserText()->setText(QStringLiteral("amy"));
    window->doneButton()->click();
    // Server and user name are there but the port is empty, so type and authorization fall back to
    // 0 and NO despite the ticked box.
    EXPECT_EQ(window->proxy().type, QStringLiteral("0"));
    EXPECT_EQ(window->proxy().auth, QStringLiteral("NO"));
    ASSERT_EQ(store->writes.size(), 1);  // the server and user name changed
    EXPECT_TRUE(store->writes[0].contains(QStringLiteral("Type=\"0\"")));
}

TEST_F(SysConfigWindow, AFullProxyIsSaved) {
    auto window = Open(Config(kNoProxy));
    window->httpAgentFlag()->click();
    window->agentAddressText()->setText(QStringLiteral("10.1.1.1"));
    window->agentPortText()->setText(QStringLiteral("3128"));
    window->agentUserText()->setText(QStringLiteral("amy"));
    window->agentPasswordText()->setText(QStringLiteral("s3cret"));
    window->doneButton()->click();
    ASSERT_EQ(store->writes.size(), 1);
    SysConfigModel reread;
    reread.LoadTaAPIXml(store->writes[0], {});
    // Read back from the written XML, all six values must match, among them the YES that nobody
    // typed and that follows from the user name.
    EXPECT_EQ(reread.proxy(), (SysConfigProxy{QStringLiteral("1"), QStringLiteral("10.1.1.1"), QStringLiteral("3128"),
                                              QStringLiteral("YES"), QStringLiteral("amy"), QStringLiteral("s3cret")}));
}

TEST_F(SysConfigWindow, CancelWritesNothing) {
    auto window = Open(Config(kNoProxy));
    window->refreshCountText()->setText(QStringLiteral("30"));
    // 30 is above the floor of 5, so it goes into the setting unchanged as soon as the edit ends.
    window->controlTextDidEndEditing(EUSysConfig::kRefreshTag);
    window->httpAgentFlag()->click();
    window->agentAddressText()->setText(QStringLiteral("10.1.1.1"));
    window->cancelButton()->click();

    EXPECT_EQ(custom.nHQReflushTime(), 30u);  // in memory only
    EXPECT_FALSE(SettingsFlushed());
    EXPECT_TRUE(store->writes.isEmpty());
    EXPECT_TRUE(store->policies.empty());
    // Cancel closes the sheet just as Done does; the difference lies in what is written.
    EXPECT_EQ(shell.sheetClosings, 1);
}

TEST_F(SysConfigWindow, TheSharedWindowIsClosedWhenShownInIt) {
    auto window = Open(Config(kNoProxy));
    // This flag decides how the window closes: with it set, the shared window is hidden and the
    // shell is not asked to close a sheet.
    window->setM_btwflag(true);
    KivWindowController* shared = KivWindowController::sharedInstance(nullptr);
    // The call has to come back while the window is still open, since the check and the click on
    // Cancel follow it.
    shared->RunFeModal(window.get());
    ASSERT_TRUE(shared->myWindow()->isVisible());
    window->cancelButton()->click();
    EXPECT_FALSE(shared->myWindow()->isVisible());
    EXPECT_EQ(shell.sheetClosings, 0);
}

TEST_F(SysConfigWindow, TheRefreshBoxTogglesItsField) {
    custom.setNHQReflushTime(9);
    auto window = Open(Config(kNoProxy));
    window->refreshCountText()->setText(QStringLiteral("42"));
    window->autoRefresh()->click();
    EXPECT_FALSE(window->refreshCountText()->isEnabled());
    // Switching refresh off leaves the typed text alone, though the field can no longer be edited.
    EXPECT_EQ(window->refreshCountText()->text(), QStringLiteral("42"));
    window->autoRefresh()->click();
    EXPECT_TRUE(window->refreshCountText()->isEnabled());
    // Switching it on again fills the field from the stored setting. The 42 was never applied,
    // because no end of editing was reported, so 9 returns.
    EXPECT_EQ(window->refreshCountText()->text(), QStringLiteral("9"));
}

TEST_F(SysConfigWindow, TheWindowControllerShowsTheViewInItsWindow) {
    // The frame is declared before the controller that is given its address, so it is destroyed
    // after it.
    QWidget frame;
    SysConfigWindowController controller(&frame, &shell);
    ASSERT_NE(controller.mainView(), nullptr);
    EXPECT_EQ(controller.mainView()->parentWidget(), &frame);
    EXPECT_EQ(controller.window(), &frame);
    // The flag starts out false, so a view made this way closes as a sheet unless someone sets it.
    EXPECT_FALSE(controller.mainView()->m_btwflag());
}
