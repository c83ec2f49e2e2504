// The deployment file: the shipped one reads and gives every link, a faulty one is refused with
// the field named, and the store's web host reaches the market:// rule of the Application service.
#include "shell/Deployment.h"
#include "platform/app/App.h"
#include "platform/core/AssetFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace ct {
namespace {

using nlohmann::json;

// Reads the file as plain JSON, without Deployment's checks, so that tests can alter it. Each call
// parses it afresh, so a change made by one test or case does not reach the next. Broken JSON
// makes json::parse throw, which fails the calling test.
json shipped() {
    std::ifstream in(findAssetFile("deployment.json"));
    return json::parse(in);
}

TEST(DeploymentTest, TheShippedFileGivesEveryAccountsLinks) {
    auto d = Deployment::load(findAssetFile("deployment.json"));
    ASSERT_TRUE(d) << d.error().message;
    EXPECT_FALSE(d->promotionEnabled);
    const std::string store = "https://store.countertop.example";
    const std::string shared = "https://games.countertop.example/privacy_policy.html";
    struct Row {
        int storeName;
        std::string moreGames, privacy;
    };
    // An account with a number gets a dev?id= link and one with a name a developer?id= link. The
    // name is encoded for a query: "Mossgrave & Daughters Studio" has + for each space and %26 for
    // the ampersand. Accounts run from 0 to 6; 7 and -1 lie just outside and give empty links, not
    // an error.
    const Row rows[] = {
        {0, store + "/store/apps/dev?id=8150000000000000001", "https://orvando.countertop.example/privacypolicy.html"},
        {1, store + "/store/apps/developer?id=Tullmark+Games", shared},
        {2, store + "/store/apps/dev?id=8150000000000000003", shared},
        {3, store + "/store/apps/dev?id=8150000000000000004", "https://lorwick.countertop.example/privacy-policy/"},
        {4, store + "/store/apps/dev?id=8150000000000000005", "https://hestervale.countertop.example/privacy-policy"},
        {5, store + "/store/apps/developer?id=Mossgrave+%26+Daughters+Studio",
         "https://mossgrave.countertop.example/privacy-policy"},
        {6, store + "/store/apps/developer?id=Wystrand+Play", shared},
        {7, "", ""},
        {-1, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.storeName);
        EXPECT_EQ(d->moreGamesLink(r.storeName), r.moreGames);
        EXPECT_EQ(d->privacyLink(r.storeName), r.privacy);
    }
    EXPECT_EQ(d->promotionServer, "");
    EXPECT_EQ(d->geolocation, "");
}

TEST(DeploymentTest, PromotionEndpointsComeFromTheServerBaseAndTheLookupAddress) {
    json j = shipped();
    // Replaces the whole promotion object. The server is given with a trailing slash on purpose:
    // the paths expected below have a single slash after the host, so the base and the path are
    // joined without doubling it.
    j["promotion"] = {{"server", "https://games.countertop.example/"},
                      {"geolocation", "https://geo.countertop.example/json"}};
    // Goes back through text, so the altered values pass the same parser and checks as a file
    // would.
    auto d = Deployment::parse(j.dump());
    ASSERT_TRUE(d) << d.error().message;
    EXPECT_TRUE(d->promotionEnabled);
    EXPECT_EQ(d->promotionServer, "https://games.countertop.example/cp/cp_manager.php");
    EXPECT_EQ(d->promotionIcons, "https://games.countertop.example/cp/icons/");
    EXPECT_EQ(d->geolocation, "https://geo.countertop.example/json");

    // Only one of the two set: still off.
    j["promotion"]["geolocation"] = "";
    d = Deployment::parse(j.dump());
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->promotionEnabled);
    // The command line fills in what the file leaves empty.
    ASSERT_TRUE(d->setPromotionEndpoints("", "http://127.0.0.1:9/json"));
    // The empty first argument left the server from the file alone, as the next check shows, and
    // the switch was worked out again now that both addresses are set.
    EXPECT_TRUE(d->promotionEnabled);
    EXPECT_EQ(d->promotionServer, "https://games.countertop.example/cp/cp_manager.php");
    // A refused address changes nothing: the server set earlier is still in place afterwards.
    EXPECT_FALSE(d->setPromotionEndpoints("file:///etc", ""));
    EXPECT_EQ(d->promotionServer, "https://games.countertop.example/cp/cp_manager.php");
}

TEST(DeploymentTest, AFaultyFileIsRefusedWithTheFieldNamed) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing and work
        // only on the document passed to them.
        void (*spoil)(json&);
        const char* says;
    };
    // Each case breaks one thing in an otherwise good file, so the named field can only come from
    // that change. Index 3 is Lorwick, the same place as in the table of links. Orvando already
    // has a number, so adding a name gives it both, and the two exclude each other. The
    // geolocation address is refused for its path alone: its scheme and host are those accepted in
    // the test above.
    const Case cases[] = {
        {"not an http host", [](json& j) { j["storeWebHost"] = "ftp://store.countertop.example"; }, "storeWebHost"},
        {"an account missing", [](json& j) { j["accounts"].erase(3); }, "no account Lorwick"},
        {"number and name", [](json& j) { j["accounts"][0]["developerName"] = "Both"; }, "account Orvando"},
        {"a number with letters", [](json& j) { j["accounts"][2]["developerNumber"] = "12ab"; }, "developerNumber"},
        {"no privacy page", [](json& j) { j["accounts"][4].erase("privacyPage"); }, "privacyPage"},
        {"promotion scheme", [](json& j) { j["promotion"]["server"] = "ftp://games.countertop.example"; },
         "promotion.server"},
        {"geolocation path", [](json& j) { j["promotion"]["geolocation"] = "https://geo.countertop.example/xml"; },
         "promotion.geolocation"},
        {"geolocation missing", [](json& j) { j["promotion"].erase("geolocation"); }, "geolocation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json j = shipped();
        c.spoil(j);
        auto d = Deployment::parse(j.dump());
        // Stops here if the file was accepted, because there would be no error to read on the next
        // line.
        ASSERT_FALSE(d);
        EXPECT_NE(d.error().message.find(c.says), std::string::npos) << d.error().message;
    }
    // JSON cut off in the middle and a file that is not there both come back as failed results,
    // not as exceptions.
    EXPECT_FALSE(Deployment::parse("{\"storeWebHost\": "));
    EXPECT_FALSE(Deployment::load("/nonexistent/deployment.json"));
}

// A replacement file takes over; a bad one is logged and the values before it stay.
TEST(DeploymentTest, AnotherFileReplacesTheValuesAndABadOneKeepsThem) {
    test::TestScene t;
    TempDir dir;
    json j = shipped();
    j["storeWebHost"] = "https://other.countertop.example/";
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before useFile reads it.
    std::ofstream(dir.path() / "good.json") << j.dump();
    std::ofstream(dir.path() / "bad.json") << "[1, 2";
    DeploymentService& service = t.scene().service<DeploymentService>();
    ASSERT_TRUE(service.useFile(dir.path() / "good.json"));
    // The trailing slash of the file's value is gone, so a path that starts with a slash can be
    // added directly.
    EXPECT_EQ(service.values().storeWebHost, "https://other.countertop.example");
    // The values that stay are those of good.json, the last file that was accepted, and not the
    // shipped ones.
    EXPECT_FALSE(service.useFile(dir.path() / "bad.json"));
    EXPECT_TRUE(t.log().contains("deployment: not a JSON object"));
    EXPECT_EQ(DeploymentService::of(t.scene()).storeWebHost, "https://other.countertop.example");
    // The host is also held by the Application service, so a replacement has to reach it there,
    // and the refused file must not have disturbed it.
    EXPECT_EQ(Application::of(t.scene()).storeWebHost, "https://other.countertop.example");
}

TEST(ApplicationStoreLinkTest, MarketLinksOpenTheStoresWebPageWithoutAStoreApp) {
    test::TestScene t;
    Application& app = Application::of(t.scene());
    // A precondition for the rest: the links are expected to turn into web addresses only where no
    // store app can take them.
    ASSERT_FALSE(app.hasStoreApp());
    std::vector<std::string> handed;
    // Takes the place of the real opener, so no browser starts, and records what would have been
    // handed to the system. Returning true reports the link as opened.
    app.urlOpener = [&](const std::string& url) {
        handed.push_back(url);
        return true;
    };
    // This has to come before the DeploymentService is first asked for, because that call sets the
    // web host and the same link would then be rewritten.
    EXPECT_TRUE(app.openURL("market://details?id=org.countertop.game"));
    DeploymentService::of(t.scene()); // the shipped file sets the store's web host
    EXPECT_TRUE(app.openURL("market://details?id=org.countertop.game"));
    EXPECT_TRUE(app.openURL("https://games.countertop.example/privacy_policy.html"));
    const std::vector<std::string> expected = {
        "market://details?id=org.countertop.game", // no host known: handed over as it is
        "https://store.countertop.example/store/apps/details?id=org.countertop.game",
        "https://games.countertop.example/privacy_policy.html"};
    EXPECT_EQ(handed, expected);
    // The service records the address it handed over, after the rewriting, and not the one it was
    // asked to open.
    EXPECT_EQ(app.openedLinks(), expected);
    EXPECT_TRUE(t.log().contains("Opening link: market://details?id=org.countertop.game as "
                                 "https://store.countertop.example/store/apps/details?id=org.countertop.game"));
    // The opener holds a reference to handed, which is destroyed before the scene because it was
    // declared later. Clearing it keeps the service from holding a dangling reference.
    app.urlOpener = nullptr;
}

} // namespace
} // namespace ct
