// The quote hosts the application delegate gives the auxiliary socket
// client: the default host and the settings' override, the host a search
// picked, the next host with its wrap, and nothing without cluster "100".
#include <gtest/gtest.h>

#include "app/QuoteSiteHelpers.h"

namespace {

using namespace QuoteSiteHelpers;

// The name is the ID behind a fixed prefix, so a test can tell from the name alone which host came
// back.
QVariantMap Host(const char* id, const char* addr, const char* port) {
    return {{"ID", id}, {"Name", QStringLiteral("主站") + id}, {"Addr", addr}, {"Port", port}};
}

// Cluster "100" with hosts A, B, C and the default host given.
QVariantMap Clusters(const char* defHost) {
    // The order of the list fixes the indexes the tests count with: A is 0, B is 1 and C is 2.
    const QVariantList hosts{Host("A", "10.0.0.1", "7709"), Host("B", "10.0.0.2", "7710"),
                             Host("C", "10.0.0.3", "7711")};
    // The key "100" stands twice, first for the cluster and then, inside it, for its list of
    // hosts.
    return {{"100", QVariantMap{{"ID", "100"}, {"DefHost", defHost}, {"Balance", "YES"}, {"100", hosts}}}};
}

// The settings nest their default host under "HostSet" and the cluster's key, and name it by ID,
// as the cluster's own DefHost does.
QVariant HostSet(const char* defHost) {
    return QVariantMap{{"HostSet", QVariantMap{{"100", QVariantMap{{"DefHost", defHost}, {"Balance", 0}}}}}};
}

TEST(QuoteSiteHelpers, LoginSiteByDefaultOverrideAndSearch) {
    struct Case {
        const char* name;
        const char* defHost;
        QVariant config;
        bool findBest;
        // The index goes in as current and is expected back as after, since LoginSite also moves
        // it to the host it chose.
        std::int32_t current;
        QString ip;
        std::int32_t after;
    };
    // With three hosts the valid indexes are 0 to 2. A search that left 2 gives C, though the
    // cluster names B and the settings name A; 3 and -1 fall back to the default B and set the
    // index to 1.
    const std::vector<Case> cases{
        {"the default host", "B", {}, false, 0, "10.0.0.2", 1},
        {"the settings' host overrides", "B", HostSet("C"), false, 0, "10.0.0.3", 2},
        {"an empty override does not", "B", HostSet(""), false, 0, "10.0.0.2", 1},
        {"an unknown host gives the first", "Z", {}, false, 2, "10.0.0.1", 0},
        {"the searched host wins", "B", HostSet("A"), true, 2, "10.0.0.3", 2},
        {"a searched index out of range does not", "B", {}, true, 3, "10.0.0.2", 1},
        {"nor a negative one", "B", {}, true, -1, "10.0.0.2", 1},
    };
    for (const Case& c : cases) {
        // LoginSite writes to the index it is given, so each case works on its own copy.
        std::int32_t current = c.current;
        const auto site = LoginSite(Clusters(c.defHost), c.config, c.findBest, current);
        ASSERT_TRUE(site.has_value()) << c.name;
        EXPECT_EQ(site->ip(), c.ip) << c.name;
        EXPECT_EQ(current, c.after) << c.name;
    }
}

TEST(QuoteSiteHelpers, SiteCarriesAddressPortAndName) {
    std::int32_t current = 0;
    const auto site = LoginSite(Clusters("C"), {}, false, current);
    ASSERT_TRUE(site.has_value());
    EXPECT_EQ(site->ip(), "10.0.0.3");
    EXPECT_EQ(site->nport(), 7711);
    EXPECT_EQ(site->sname(), "主站C");
}

TEST(QuoteSiteHelpers, NextHostAndChangeWrap) {
    const QVariantMap clusters = Clusters("B");
    std::int32_t current = 0;
    ASSERT_EQ(LoginSite(clusters, {}, false, current)->ip(), "10.0.0.2");
    EXPECT_EQ(NextSite(clusters, current)->ip(), "10.0.0.3");
    EXPECT_EQ(current, 1) << "asking for the next host moves nothing";
    // Index 2 is the last host, so the next one is A at index 0.
    EXPECT_EQ(NextSite(clusters, 2)->ip(), "10.0.0.1");

    QStringList restarts;
    // The index is read when the callback runs, not when it is made, so the recorded text shows
    // whether it had moved before the restart.
    const auto restart = [&] { restarts << QString::number(current); };
    ChangeToNextSite(clusters, current, restart);
    EXPECT_EQ(current, 2);
    ChangeToNextSite(clusters, current, restart);
    EXPECT_EQ(current, 0);
    // An index below the list does not count up from where it is: -5 leads to the first host.
    current = -5;
    ChangeToNextSite(clusters, current, restart);
    EXPECT_EQ(current, 0);
    // The client restarts once the new host is current.
    EXPECT_EQ(restarts, (QStringList{"2", "0", "0"}));
}

TEST(QuoteSiteHelpers, NothingWithoutTheQuoteCluster) {
    // The three maps lack a host in different ways: no cluster at all, a complete cluster under
    // another key, and cluster "100" with an empty list.
    for (const QVariantMap& clusters : {QVariantMap{}, QVariantMap{{"101", Clusters("A").value("100")}},
                                        QVariantMap{{"100", QVariantMap{{"DefHost", "A"}, {"100", QVariantList{}}}}}}) {
        std::int32_t current = 1;
        // The override and the search are both set, with an index that would be valid in a full
        // list, so neither of them can stand in for the missing cluster.
        EXPECT_FALSE(LoginSite(clusters, HostSet("A"), true, current).has_value());
        EXPECT_FALSE(NextSite(clusters, current).has_value());
        bool restarted = false;
        ChangeToNextSite(clusters, current, [&] { restarted = true; });
        EXPECT_FALSE(restarted);
        EXPECT_EQ(current, 1);
    }
}

}  // namespace
