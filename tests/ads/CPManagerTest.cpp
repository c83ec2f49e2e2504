// The cross-promotion manager against a real local server: the whole chain from the lookup to
// the click report, the reply rules and the identifier check, lookup failures, offline runs and
// the panel's buttons.
#include "ads/CPManager.h"
#include "ads/CPManagerSetup.h"
#include "platform/app/App.h"
#include "platform/ui/Ui.h"
#include "platform/web/Web.h"
#include "shell/Deployment.h"
#include "tests/support/LocalWebServer.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace ct {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
// The endpoints a test sets do not change this host: the icon and the click report go to the local
// server, while the opened store page keeps this one.
const std::string kStoreHost = "https://store.countertop.example";

// Each test gets its own server and scene. A test changes the reply members if it needs to, calls
// boot() once, then drives frames by hand, because the manager only advances when the scene steps
// while the server answers on its own threads.
class CPManagerTest : public ::testing::Test {
protected:
    // Replies, set before boot(); the server's threads only read them.
    std::string geoBody = R"({"businessName":"","city":"Lyon","continent":"Europe","country":"France",)"
                          R"("countryCode":"FR","lat":"45.76","lon":"4.83","region":"ARA","status":"success"})";
    int geoStatus = 200;
    // The whole body of the promotion reply is the identifier. The icon path is built from it, so
    // this value ends up as a request for /cp/icons/org.countertop.burgers.png.
    std::string cpReply = "org.countertop.burgers";
    // The size is checked again on the sprite, which shows that the picture on the panel is the
    // one served here.
    std::string icon = test::LocalWebServer::png(96, 96);

    // Routes are registered before the server starts, and the endpoints are set before the manager
    // is added, so its first frame already finds them. An empty lookup means this server's own
    // /json; configured = false leaves the endpoints unset but still runs the server, so that a
    // test can prove nothing reached it.
    CPManager* boot(bool configured = true, std::string lookup = {}) {
        auto& http = server.http();
        http.Get("/json", [this](const httplib::Request&, httplib::Response& res) {
            res.status = geoStatus;
            res.set_content(geoBody, "application/json");
        });
        // One path serves both messages and the "request" field tells them apart: NewRequest gets
        // cpReply, while anything else, such as ClickUpdate, gets "updated".
        http.Post("/cp/cp_manager.php", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("request") == "NewRequest" ? cpReply : "updated", "text/plain");
        });
        // Any icon name is answered with the same bytes, so a wrong name shows up in the recorded
        // path and not as a failed download.
        http.Get(R"(/cp/icons/.*)",
                 [this](const httplib::Request&, httplib::Response& res) { res.set_content(icon, "image/png"); });
        server.start();
        if (configured) {
            auto set = ts.scene().service<DeploymentService>().usePromotionEndpoints(
                server.url(), lookup.empty() ? server.url("/json") : lookup);
            EXPECT_TRUE(set);
        }
        CPManager* cp = addCPManager(ts.scene());
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        // Callers that use the pointer must allow for null.
        EXPECT_NE(cp, nullptr);
        return cp;
    }
    // Frames (with a breath of wall time each) until pred holds or `seconds` of wall time pass.
    bool runUntil(const std::function<bool()>& pred, double seconds = 10) {
        // The limit is wall time and not scene time, since the replies come over a real socket,
        // however many frames have run.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The predicate is tested before the deadline, so a condition that already holds returns
        // true without running a frame.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ts.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Until the manager's routines (one chain at a time) have all ended.
    void settle(CPManager& cp) {
        // One frame runs first, because before it a count of zero could mean that nothing has
        // started yet and the wait would end at once.
        ts.step();
        // A fatal failure here returns from settle() only; the calling test carries on and its own
        // checks still run.
        ASSERT_TRUE(runUntil([&] { return cp.runningRoutines() == 0; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the server records after it answered
    }
    // Press and release each get a frame of their own, so the UI sees the pointer go down and come
    // up as two separate states. A name with no click point fails with the reason from clickPoint.
    void tap(std::string_view name) {
        auto p = ui::clickPoint(ts.scene(), name);
        ASSERT_TRUE(p) << p.error().message;
        ts.press(*p);
        ts.step();
        ts.release();
        ts.step();
    }
    // Relies on find() giving null for a hidden object: the panel is not found before showCp() and
    // again not found after PromoClose.
    bool panelShown() { return ts.find("PromoPanel") != nullptr; }
    // The count goes by the start of the path, so the folder name alone covers every icon below
    // it.
    size_t iconRequests() { return server.requestCount("GET", "/cp/icons/"); }

    // Members are destroyed in reverse order: the scene goes first, then the server, and last the
    // reply strings that the server's handlers read through this. Moving the server above the
    // strings would let a handler outlive them.
    test::LocalWebServer server;
    test::TestScene ts;
};

TEST_F(CPManagerTest, TheWholeChainShowsTheIconAndReportsATap) {
    CPManager* cp = boot();
    ASSERT_TRUE(cp);
    // When this returns, the lookup, the promotion request and the icon download are done, so the
    // fields and the request list can be read without racing the chain.
    settle(*cp);
    ASSERT_TRUE(cp->CPAvailable);
    EXPECT_EQ(cp->SelectedIdentifier, "org.countertop.burgers");
    EXPECT_EQ(cp->user_continent, "Europe");
    EXPECT_EQ(cp->user_city, "Lyon");

    auto seen = server.requests();
    // Fatal, because the lines below index the list up to seen[2].
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method + " " + seen[0].path, "GET /json");
    EXPECT_EQ(seen[1].method + " " + seen[1].path, "POST /cp/cp_manager.php");
    // The eight fields in order; "region" carries the continent, never the lookup's "ARA".
    EXPECT_EQ(seen[1].form, (Fields{{"request", "NewRequest"},
                                    {"identifier", "org.countertop.game"},
                                    {"city", "Lyon"},
                                    {"country", "France"},
                                    {"region", "Europe"},
                                    {"platform", "Android"},
                                    {"Lon", "4.83"},
                                    {"Lat", "45.76"}}));
    EXPECT_EQ(seen[2].method + " " + seen[2].path, "GET /cp/icons/org.countertop.burgers.png");

    // The icon is in place, the panel not shown until asked.
    EXPECT_FALSE(panelShown());
    cp->showCp();
    ASSERT_TRUE(panelShown());
    auto* image = ts.find("PromoIcon")->getComponent<ui::Image>();
    // A sprite must exist before its width is read; a missing one ends the test here and does not
    // dereference null.
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->width(), 96);

    tap("PromoIcon");
    // Checked before settle(), so the page has to open on the tap itself and cannot depend on the
    // report having been answered.
    EXPECT_EQ(Application::of(ts.scene()).openedLinks().back(),
              kStoreHost + "/store/apps/details?id=org.countertop.burgers");
    settle(*cp);
    seen = server.requests();
    ASSERT_EQ(seen.size(), 4u);
    // The report names the running game, org.countertop.game, not the promoted one, and carries
    // none of the location fields of the first request.
    EXPECT_EQ(seen[3].form, (Fields{{"request", "ClickUpdate"}, {"identifier", "org.countertop.game"}}));
    EXPECT_TRUE(ts.log().contains("Done"));

    tap("PromoClose");
    EXPECT_FALSE(panelShown());
}

// Each row runs the full chain on its own server and scene, so neither requests nor log lines of
// one reply can count towards the next.
TEST_F(CPManagerTest, TheReplyIsARefusalOnlyWhenExactlyNoAndAnIdentifierOnlyWhenWellFormed) {
    struct Case {
        std::string reply;
        const char* iconPath; // nullptr: no icon request may be made
    };
    // The rows sit on both sides of each rule. "no" differs from the refusal only in case and is
    // promoted. The 256-letter name is one over the longest accepted length, 255. The row with a
    // zero byte passes its length, 7, because without it the string would end at the zero and
    // become the valid "com.x".
    const Case cases[] = {
        {"No", nullptr},
        {"no", "/cp/icons/no.png"},
        {"com.example_2.Game9", "/cp/icons/com.example_2.Game9.png"},
        {"No ", nullptr}, // with its space it is no identifier: dropped, not promoted
        {"../../etc/passwd", nullptr},
        {"http://127.0.0.1:1/x", nullptr},
        {"com.example game", nullptr},
        {std::string(10 * 1024, 'a'), nullptr},
        {std::string(256, 'a'), nullptr},
        {"com.x\r\nHost: evil", nullptr},
        {std::string("com.x\0y", 7), nullptr},
        {"", nullptr},
        {"com..x", nullptr},
        {".com", nullptr},
        {"com.", nullptr},
        {"com.%2e%2e", nullptr},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters so that the 10 KB row does not fill the failure message.
        SCOPED_TRACE("reply \"" + c.reply.substr(0, 40) + "\"");
        test::LocalWebServer row;
        row.http().Get("/json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(geoBody, "application/json");
        });
        const std::string reply = c.reply;
        row.http().Post("/cp/cp_manager.php", [reply](const httplib::Request&, httplib::Response& res) {
            res.set_content(reply, "text/plain");
        });
        row.http().Get(R"(/cp/icons/.*)",
                       [this](const httplib::Request&, httplib::Response& res) { res.set_content(icon, "image/png"); });
        row.start();
        // Declared after the row's server, so the scene and any request it still has are gone
        // before the server is.
        test::TestScene scene;
        ASSERT_TRUE(scene.scene().service<DeploymentService>().usePromotionEndpoints(row.url(), row.url("/json")));
        CPManager* cp = addCPManager(scene.scene());
        ASSERT_TRUE(cp);
        scene.step();
        // The same wait as settle(), written out because the helper drives the fixture's own
        // scene. Reaching the ten seconds is no failure in itself; the request counts below then
        // tell.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cp->runningRoutines() > 0 && std::chrono::steady_clock::now() < end) {
            scene.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Proves that the chain got as far as the promotion request, so a missing icon request
        // below is due to the reply and not to an earlier stop.
        ASSERT_EQ(row.requestCount("POST", "/cp/cp_manager.php"), 1u);
        auto seen = row.requests();
        if (c.iconPath) {
            ASSERT_EQ(seen.size(), 3u);
            EXPECT_EQ(seen.back().path, c.iconPath);
            EXPECT_TRUE(cp->CPAvailable);
        } else {
            EXPECT_EQ(seen.size(), 2u); // the lookup and the promotion request, nothing made from the reply
            EXPECT_FALSE(cp->CPAvailable);
            EXPECT_TRUE(cp->SelectedIdentifier.empty());
            // Only the exact refusal is silent. Every other rejected reply, the empty one
            // included, must leave a line in the log.
            EXPECT_EQ(scene.log().contains("not a package identifier"), c.reply != "No");
        }
        // Called for rejected replies too: asking for the panel without a promotion must leave it
        // hidden.
        cp->showCp();
        EXPECT_EQ(scene.find("PromoPanel") != nullptr, c.iconPath != nullptr);
    }
}

// The expected lines begin with "json", the last segment of the lookup's path, followed by the
// kind of error.
TEST_F(CPManagerTest, LookupFailuresGoToTheErrorLogWithTheSegmentAndStopTheChain) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        // When set, the lookup goes to a closed port, and the row's status and body are never
        // served.
        bool nobodyListens;
        const char* says;
    };
    const Case cases[] = {
        {"HTTP error", 500, "{}", false, "json: HTTP Error: HTTP error 500"},
        {"not found", 404, "{}", false, "json: HTTP Error: HTTP error 404"},
        {"connection", 200, "{}", true, "json: Error: "},
        {"garbage JSON", 200, "{\"city\": \"Lyon\", oops", false, "json: Error: bad JSON"},
        {"not an object", 200, "[\"Lyon\"]", false, "json: Error: JSON is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LocalWebServer row;
        const int status = c.status;
        const std::string body = c.body;
        row.http().Get("/json", [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
        row.start();
        // Only the lookup is pointed at the closed port. The promotion endpoint stays on the live
        // server, so a count of zero there means that the chain stopped, not that it could not
        // connect.
        const std::string lookup =
            c.nobodyListens ? "http://127.0.0.1:" + std::to_string(test::LocalWebServer::closedPort()) + "/json"
                            : row.url("/json");
        test::TestScene scene;
        ASSERT_TRUE(scene.scene().service<DeploymentService>().usePromotionEndpoints(row.url(), lookup));
        CPManager* cp = addCPManager(scene.scene());
        ASSERT_TRUE(cp);
        scene.step();
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cp->runningRoutines() > 0 && std::chrono::steady_clock::now() < end) {
            scene.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // For the connection row only the start of the message is compared, as the rest is not
        // fixed here.
        EXPECT_TRUE(scene.log().contains(c.says)) << scene.log().lastLine();
        // With "/" as the start of the path, this counts a POST to any address on the server.
        EXPECT_EQ(row.requestCount("POST", "/"), 0u);
        EXPECT_FALSE(cp->CPAvailable);
    }
}

TEST_F(CPManagerTest, StartingOfflineGivesNoPromotionAllRunEvenWhenTheConnectionReturns) {
    // Set before boot(), so the manager is offline from its very first frame.
    Application::of(ts.scene()).assumedReachability = NetworkReachability::NotReachable;
    CPManager* cp = boot();
    ts.step(5);
    Application::of(ts.scene()).assumedReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // Two seconds of scene time with the connection back give a retry the chance to show itself;
    // the short sleep then lets the server record it.
    ts.stepSeconds(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(server.requests().empty());
    cp->showCp();
    EXPECT_FALSE(panelShown());
}

TEST_F(CPManagerTest, AnIconTapOfflineOpensThePageButSendsNoReport) {
    CPManager* cp = boot();
    settle(*cp);
    ASSERT_TRUE(cp->CPAvailable);
    cp->showCp();
    // The connection is dropped only after the chain has finished, so the icon is in place and
    // just the report is affected.
    Application::of(ts.scene()).assumedReachability = NetworkReachability::NotReachable;
    tap("PromoIcon");
    EXPECT_EQ(Application::of(ts.scene()).openedLinks().back(),
              kStoreHost + "/store/apps/details?id=org.countertop.burgers");
    settle(*cp);
    EXPECT_EQ(server.requestCount("POST", "/cp/"), 1u); // the promotion request only
    EXPECT_FALSE(ts.log().contains("Done"));
}

TEST_F(CPManagerTest, AnIconThatIsNoImageLeavesThePanelHidden) {
    // Still served with status 200 and the type image/png, so only the bytes themselves can give
    // it away.
    icon = "<html>not found, but 200</html>";
    CPManager* cp = boot();
    settle(*cp);
    // The icon was asked for once and is not requested again after the bad answer.
    EXPECT_EQ(iconRequests(), 1u);
    EXPECT_FALSE(cp->CPAvailable);
    EXPECT_TRUE(ts.log().contains("not a PNG image"));
    cp->showCp();
    EXPECT_FALSE(panelShown());
}

TEST_F(CPManagerTest, WithoutEndpointsOneLineSaysSoAndNothingIsRequested) {
    CPManager* cp = boot(false);
    ts.stepSeconds(1);
    EXPECT_EQ(ts.log().count("Cross-promotion is not configured"), 1u);
    // The server's list covers only requests that reached it; this count also covers requests
    // started towards any other host.
    EXPECT_EQ(WebService::of(ts.scene()).startedCount(), 0u);
    EXPECT_TRUE(server.requests().empty());
    cp->showCp();
    EXPECT_FALSE(panelShown());
}

TEST_F(CPManagerTest, ASecondCopyRemovesItselfAndTheFirstKeepsItsChain) {
    CPManager* cp = boot();
    // Added before the first copy has run a frame, so the duplicate arrives at the moment when it
    // could start a second chain.
    EXPECT_EQ(addCPManager(ts.scene()), nullptr);
    settle(*cp);
    EXPECT_EQ(ts.count("CPManager"), 1);
    EXPECT_EQ(CPManager::instance.get(), cp);
    // A single lookup shows that the removed copy never began a chain of its own.
    EXPECT_EQ(server.requestCount("GET", "/json"), 1u);
    EXPECT_TRUE(cp->CPAvailable);
}

// The game as a player starts it, with the endpoints on its command line: the splash, the main
// menu's "PromoButton", the icon tap.
TEST_F(CPManagerTest, FromTheCommandLineTheMenuButtonShowsThePromotedGameAndATapReportsIt) {
    // Only the routes and the running server are wanted here. The manager in this process stays
    // without endpoints, so every recorded request comes from the game started below.
    boot(false);
    TempDir dir;
    {
        // The inner block closes the stream, so the whole script is on disk before the game reads
        // it.
        std::ofstream play(dir / "promo.play");
        play << "wait 4.5\n"
                "expect scene Game_menu\n"
                "wait 0.6\n"
                "click AgreeButton\n"
                "click PromoButton\n"
                "expect shown @PromoPanel\n"
                "click PromoIcon\n"
                "wait 1\n"
                "expect log Opening link: https://store.countertop.example/store/apps/details?id=org.countertop.burgers\n"
                "expect log Done\n"
                "click PromoClose\n"
                "expect hidden @PromoPanel\n";
    }
    auto r = test::runCountertop({"--headless", "--data-dir", (dir / "data").string(), "--promo-server", server.url(),
                                  "--geo-url", server.url("/json"), "--script", (dir / "promo.play").string()});
    EXPECT_EQ(r.status, 0) << r.err << "\n--- log ---\n" << r.out;
    std::vector<std::string> seen;
    for (const auto& q : server.requests()) seen.push_back(q.method + " " + q.path);
    // Comparing the whole list also rules out repeats: one lookup, one promotion request, one
    // icon, and a last POST for the tap.
    EXPECT_EQ(seen, (std::vector<std::string>{"GET /json", "POST /cp/cp_manager.php",
                                              "GET /cp/icons/org.countertop.burgers.png", "POST /cp/cp_manager.php"}));
}

TEST(CPManagerCommandLineTest, TheOptionsWinOverTheDeploymentFileAndRefuseOtherSchemes) {
    TempDir dir;
    // The deployment file named here has no endpoints, so a failed lookup in the log can only come
    // from the two options.
    auto ran = test::runCountertop({"--headless", "--data-dir", (dir / "data").string(), "--frames", "30",
                                    "--promo-server", "http://127.0.0.1:1", "--geo-url", "http://127.0.0.1:1/json",
                                    "--deployment", std::string(COUNTERTOP_TEST_DIR) + "/../assets/deployment.json"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.find("Cross-promotion is not configured"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find("json: Error: "), std::string::npos) << ran.out; // nobody listens on port 1

    auto shipped = test::runCountertop({"--headless", "--data-dir", (dir / "data").string(), "--frames", "5"});
    EXPECT_NE(shipped.out.find("Cross-promotion is not configured"), std::string::npos) << shipped.out;

    // The last entry has a host and a port but no scheme, and is refused just like the foreign
    // schemes. Status 2 marks a bad option.
    for (const char* bad : {"ftp://127.0.0.1/", "file:///etc/passwd", "127.0.0.1:8000"}) {
        SCOPED_TRACE(bad);
        auto refused = test::runCountertop({"--headless", "--frames", "1", "--promo-server", bad});
        EXPECT_EQ(refused.status, 2);
    }
}

// Without a promotion (the shipped deployment file has no endpoints) the menu offers no button
// that would do nothing.
TEST(CPManagerCommandLineTest, WithoutAPromotionTheMenuHasNoPromotionButton) {
    TempDir dir;
    {
        // Closed at the end of the block, so the script is complete before the run. The waits take
        // the game past its splash to the menu.
        std::ofstream play(dir / "menu.play");
        play << "wait 4.5\n"
                "expect scene Game_menu\n"
                "expect hidden @PromoButton\n";
    }
    auto r = test::runCountertop(
        {"--headless", "--data-dir", (dir / "data").string(), "--script", (dir / "menu.play").string()});
    EXPECT_EQ(r.status, 0) << r.err << "\n--- log ---\n" << r.out;
}

TEST(CPManagerIdentifierTest, TheStorePageEncodesTheIdentifier) {
    EXPECT_EQ(CPManager::storePageLink(kStoreHost, "com.a_b.C9"), kStoreHost + "/store/apps/details?id=com.a_b.C9");
    // Left as they are, "&" and "=" would start another query field. Encoded, they stay part of
    // the id: "&" becomes %26, "=" becomes %3D and the space %20.
    EXPECT_EQ(CPManager::storePageLink(kStoreHost, "a&b=c d"), kStoreHost + "/store/apps/details?id=a%26b%3Dc%20d");
    // The longest accepted length; the reply table above has 256 letters refused.
    EXPECT_TRUE(CPManager::isPackageIdentifier(std::string(255, 'a')));
    // Accented letters arrive as UTF-8 bytes outside ASCII and are not accepted, although they are
    // letters.
    EXPECT_FALSE(CPManager::isPackageIdentifier("com.\xc3\xa9t\xc3\xa9"));
}

} // namespace
} // namespace ct
