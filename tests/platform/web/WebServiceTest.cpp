// The web service against real servers on 127.0.0.1: the three kinds of request, the safe form's
// defaults, and hostile servers that must each fail cleanly within the time-outs while every
// poll returns at once.
#include "platform/web/CurlLibrary.h"
#include "platform/web/Json.h"
#include "platform/web/Web.h"
#include "tests/support/LocalWebServer.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace ct {
namespace {

using Clock = std::chrono::steady_clock;
// Ten times the default image cap of 1 MB and 160 times the text cap of 64 KB. The gap lets
// bytesSent tell a transfer cut off at its cap from one read to the end, even though socket
// buffers take in more than the client reads.
constexpr size_t kTenMegabytes = 10u * 1024u * 1024u;

// Both values stay 0 when the request is already done on entry. The sleeps between polls count
// towards seconds but not towards longestPoll, so a large longestPoll means that poll() itself
// blocked.
struct Waited {
    double seconds = 0;     // wall time until the request was done
    double longestPoll = 0; // the slowest single poll meanwhile
};

// Polls as a frame loop would, with a short sleep between frames, until the request is done or
// the deadline passes.
Waited pollUntilDone(WebService& web, const WebRequestPtr& r, double deadline = 20) {
    Waited w;
    auto start = Clock::now();
    // Done is tested before the first poll, so a request that was refused when it was made is not
    // polled here.
    while (!r->isDone()) {
        auto before = Clock::now();
        web.poll();
        w.longestPoll = std::max(w.longestPoll, std::chrono::duration<double>(Clock::now() - before).count());
        // Taken right after the poll, so the poll that finishes the request is included and the
        // sleep after it is not.
        w.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Giving up is silent: the loop just ends with the request unfinished, so a caller that
        // depends on the outcome has to check isDone() or the result itself.
        if (w.seconds > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return w;
}

// Streams `total` bytes in 64 KB chunks without declaring a length, counting what got out.
void streamBytes(test::LocalWebServer& server, httplib::Response& res, size_t total) {
    // httplib calls this provider after the route handler has returned, so total is captured by
    // value, while server is held by reference and must outlive the response. With 10 MB, 160
    // calls write 64 KB each and the next call finds offset equal to total and ends the reply. A
    // total that is no multiple of 64 KB would be overshot to the next multiple.
    res.set_chunked_content_provider("text/plain", [&server, total](size_t offset, httplib::DataSink& sink) {
        static const std::string chunk(64 * 1024, 'x');
        if (offset >= total || server.stopping()) {
            sink.done();
            return true;
        }
        // A failed write means the client has closed the connection; returning false makes httplib
        // give up the reply instead of calling again.
        if (!sink.write(chunk.data(), chunk.size())) return false;
        // Counted after the write went through, so this is what the socket accepted, which can be
        // more than the client has read.
        server.bytesSent += chunk.size();
        return true;
    });
}

// Each test gets its own server, scene and web service, so limits, request counts and transfers do
// not carry over from one test to the next.
class WebServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& http = server.http();
        http.Get("/text",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        http.Post("/form",
                  [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
        http.Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(test::LocalWebServer::png(64, 32), "image/png");
        });
        // Sends nothing for up to 30 s (3000 sleeps of 10 ms), far beyond the time-outs set below.
        // The short sleeps let a stopping server end the handler quickly instead of holding up the
        // end of the test.
        http.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 3000 && !server.stopping(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        http.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // One byte about every 300 ms is some 3 bytes per second. The connection is always
                // a little alive, yet far below the default low-speed limit of 1024 bytes per
                // second, and the reply does not end until the server stops.
                for (int i = 0; i < 30 && !server.stopping(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (server.stopping()) {
                    sink.done();
                    return true;
                }
                return sink.write("x", 1);
            });
        });
        http.Get("/big-chunked",
                 [this](const httplib::Request&, httplib::Response& res) { streamBytes(server, res, kTenMegabytes); });
        http.Get("/big-declared", [this](const httplib::Request&, httplib::Response& res) {
            // Giving a length makes httplib send Content-Length, so the client can learn the size
            // before the body arrives. The chunked route above announces nothing, so there the cap
            // can only be noticed while bytes come in.
            res.set_content_provider(kTenMegabytes, "text/plain",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         static const std::string chunk(64 * 1024, 'x');
                                         // length is what is still owed of the declared size, so
                                         // the last piece cannot run past it.
                                         size_t n = std::min(length, chunk.size());
                                         if (server.stopping() || !sink.write(chunk.data(), n)) return false;
                                         server.bytesSent += n;
                                         (void)offset;
                                         return true;
                                     });
        });
        // The same stream as /big-chunked, but requested as a texture, so the larger image cap has
        // to stop it before there is anything to decode.
        http.Get("/big-image",
                 [this](const httplib::Request&, httplib::Response& res) { streamBytes(server, res, kTenMegabytes); });
        http.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // The address names this server's own port, so a client that did follow it would reach
        // nothing outside the test.
        http.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/x");
        });
        http.Get("/to-file",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // The content type claims a PNG and the body is HTML, so only a look at the bytes can tell
        // them apart.
        http.Get("/not-image", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>an icon, honest</html>", "image/png");
        });
        http.Get("/huge-png", [](const httplib::Request&, httplib::Response& res) {
            // A valid header that declares 100000 x 100000 pixels: decoding would need 40 GB.
            std::string png = test::LocalWebServer::png(1, 1);
            // PNG stores sizes with the high byte first: 0x000186a0 is 65536 + 34464 = 100000. The
            // casts are needed because 0x86 and 0xa0 do not fit a signed char, and braces refuse a
            // narrowing conversion.
            const char side[4] = {0x00, 0x01, static_cast<char>(0x86), static_cast<char>(0xa0)};
            // A PNG opens with an 8-byte signature, then the 4-byte length and 4-byte type of its
            // header chunk, which puts the width at byte 16 and the height at byte 20. Replacing 4
            // bytes by 4 keeps everything after them in place.
            png.replace(16, 4, side, 4);
            png.replace(20, 4, side, 4);
            res.set_content(png, "image/png");
        });
        // The routes are all set before the start, so no request can arrive while the handler
        // table is still being filled.
        server.start();
        // Shorter than the defaults to keep the failing cases quick. The body caps and the
        // redirect limit stay at their defaults, and the expected error texts and the count of
        // /loop requests depend on them.
        web.limits.connectTimeoutSeconds = 1;
        web.limits.totalTimeoutSeconds = 2;
        web.limits.lowSpeedSeconds = 1;
    }

    // The order of these members matters: web is bound from ts, so ts comes first, and destruction
    // runs backwards, so the scene is gone before the server it talks to.
    test::LocalWebServer server;
    test::TestScene ts;
    WebService& web = WebService::of(ts.scene());
};

TEST_F(WebServiceTest, TheDefaultsAreTheSafeForm) {
    // A separate object, because SetUp has already changed the limits of the fixture's own
    // service.
    const WebLimits d;
    EXPECT_EQ(d.connectTimeoutSeconds, 5);
    EXPECT_EQ(d.totalTimeoutSeconds, 15);
    EXPECT_EQ(d.lowSpeedBytesPerSecond, 1024);
    EXPECT_EQ(d.lowSpeedSeconds, 5);
    EXPECT_EQ(d.textBodyCap, 64u * 1024u);
    EXPECT_EQ(d.imageBodyCap, 1024u * 1024u);
    EXPECT_EQ(d.maxRedirects, 3);
    // A new scene still has 15 s where the fixture's has 2 s, so the limits belong to one scene's
    // service and are not shared.
    test::TestScene fresh;
    EXPECT_EQ(WebService::of(fresh.scene()).limits.totalTimeoutSeconds, 15);
}

TEST_F(WebServiceTest, GetsTextPostsAFormInOrderAndDecodesAnIcon) {
    WebRequestPtr text = web.get(server.url("/text"));
    WebRequestPtr form =
        web.postForm(server.url("/form"), {{"request", "NewRequest"}, {"city", "São Paulo & co"}, {"x=y", ""}});
    WebRequestPtr icon = web.getTexture(server.url("/icon.png"));
    // Checked before any poll: a request counts as in flight from the moment it is made.
    EXPECT_EQ(web.inFlight(), 3u);
    // Polling drives all transfers of the service, so waiting for the first also moves the other
    // two on, and the later waits may return at once.
    pollUntilDone(web, text);
    pollUntilDone(web, form);
    pollUntilDone(web, icon);

    ASSERT_TRUE(text->succeeded()) << text->error();
    EXPECT_EQ(text->text(), "hello");
    EXPECT_EQ(text->responseCode(), 200);
    ASSERT_TRUE(form->succeeded()) << form->error();
    // The form is percent-encoded from its UTF-8 bytes: ã becomes %C3%A3, a space %20 rather than
    // +, and & and = inside a name or value %26 and %3D, so they cannot be taken for separators.
    EXPECT_EQ(form->text(), "request=NewRequest&city=S%C3%A3o%20Paulo%20%26%20co&x%3Dy=");
    auto seen = server.requests();
    // The three requests run side by side and may reach the server in any order, so the POST is
    // looked up by its method and not by position.
    auto post = std::find_if(seen.begin(), seen.end(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(post, seen.end());
    EXPECT_EQ(post->form, (std::vector<std::pair<std::string, std::string>>{
                              {"request", "NewRequest"}, {"city", "São Paulo & co"}, {"x=y", ""}}));
    ASSERT_TRUE(icon->succeeded()) << icon->error();
    ASSERT_TRUE(icon->texture());
    EXPECT_EQ(icon->texture()->width(), 64);
    EXPECT_EQ(icon->texture()->height(), 32);
    EXPECT_TRUE(icon->text().empty());
    EXPECT_EQ(web.inFlight(), 0u);
}

TEST_F(WebServiceTest, HostileServersFailCleanlyWithinTheTimeOuts) {
    struct Case {
        const char* path;
        bool image;
        WebResult result;
        const char* says; // part of the error text
    };
    const Case cases[] = {
        {"/silent", false, WebResult::ConnectionError, ""},
        {"/trickle", false, WebResult::ConnectionError, ""},
        {"/big-chunked", false, WebResult::ConnectionError, "reply larger than 65536 bytes"},
        {"/big-declared", false, WebResult::ConnectionError, "reply larger than 65536 bytes"},
        {"/big-image", true, WebResult::ConnectionError, "reply larger than 1048576 bytes"},
        {"/loop", false, WebResult::ConnectionError, "redirects"},
        {"/to-ftp", false, WebResult::ConnectionError, ""},
        {"/to-file", false, WebResult::ConnectionError, ""},
        {"/not-image", true, WebResult::DataProcessingError, "not a PNG image"},
        {"/huge-png", true, WebResult::DataProcessingError, "100000x100000"},
        {"/missing", false, WebResult::ProtocolError, "HTTP error 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The counter is shared by all routes, so it is cleared for the byte check at the end of
        // each round.
        server.bytesSent = 0;
        WebRequestPtr r = c.image ? web.getTexture(server.url(c.path)) : web.get(server.url(c.path));
        Waited w = pollUntilDone(web, r);
        // The wait also returns at its deadline, so the rest is compared only once the request has
        // really ended.
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), c.result) << r->error();
        EXPECT_NE(r->error().find(c.says), std::string::npos) << r->error();
        EXPECT_FALSE(r->error().empty());
        // A failed request hands out nothing partial, neither the bytes read before a cap was
        // reached nor the body of a 404 page.
        EXPECT_TRUE(r->text().empty());
        EXPECT_FALSE(r->texture());
        // Within the total time-out (2 s here), with some slack for a loaded machine.
        EXPECT_LT(w.seconds, web.limits.totalTimeoutSeconds + 1.5);
        // No poll waits on the network: a blocking call would take the whole time-out.
        EXPECT_LT(w.longestPoll, 0.1);
        // A body over its cap is dropped when the cap is reached, not read to its end.
        EXPECT_LT(server.bytesSent.load(), kTenMegabytes);
    }
    // The loop was followed three times, then given up: four requests in all.
    EXPECT_EQ(server.requestCount("GET", "/loop"), 4u);
    EXPECT_EQ(web.inFlight(), 0u);
}

TEST_F(WebServiceTest, TheTotalTimeOutEndsASilentServerTheLowSpeedLimitWouldNot) {
    // With 30 s allowed for a slow transfer and 1 s in total, only the total time-out can end this
    // request in time.
    web.limits.lowSpeedSeconds = 30;
    web.limits.totalTimeoutSeconds = 1;
    WebRequestPtr r = web.get(server.url("/silent"));
    Waited w = pollUntilDone(web, r);
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
    // The lower bound shows that the request waited for its time-out instead of failing early for
    // some other reason; 0.1 s is left for timer differences.
    EXPECT_GE(w.seconds, 0.9);
    EXPECT_LT(w.seconds, 2.5);
}

TEST_F(WebServiceTest, OnlyHttpAndHttpsAreRequested) {
    for (const char* url :
         {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        WebRequestPtr r = web.get(url);
        // Done without a single poll: the scheme is checked inside get(), so a refused address
        // does not become a transfer.
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), WebResult::ConnectionError);
        EXPECT_EQ(r->error(), "only http and https addresses are requested");
    }
    EXPECT_EQ(web.inFlight(), 0u);
}

TEST_F(WebServiceTest, NobodyListeningIsAConnectionError) {
    WebRequestPtr r = web.get("http://127.0.0.1:" + std::to_string(test::LocalWebServer::closedPort()) + "/json");
    pollUntilDone(web, r);
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    // The missing first letter lets the check match both "Connect" and "connect" in the transfer
    // library's wording.
    EXPECT_NE(r->error().find("onnect"), std::string::npos) << r->error();
}

TEST_F(WebServiceTest, DroppingARequestAbortsIt) {
    WebRequestPtr r = web.get(server.url("/silent"));
    // A few polls get the transfer under way. They cannot finish it, because the route stays
    // silent for far longer than they take.
    for (int i = 0; i < 20; ++i) web.poll();
    EXPECT_EQ(web.inFlight(), 1u);
    // This was the test's only handle. The count falls at once, before any poll, so the service
    // does not keep a dropped request alive.
    r.reset();
    EXPECT_EQ(web.inFlight(), 0u);
    web.poll(); // the transfer and its socket go here
    // A second request on the same service shows that the abort left it usable.
    r = web.get(server.url("/text"));
    pollUntilDone(web, r);
    EXPECT_TRUE(r->succeeded());
}

// The transfer library is loaded at the first request, from the system's libcurl.
TEST(CurlLibraryTest, LoadsTheSystemsLibrary) {
    Result<const curl::Api*> lib = curl::library();
    ASSERT_TRUE(lib) << lib.error().message;
    // Calling through the table shows that the loaded function pointer works, not just that the
    // library was found.
    EXPECT_STREQ((*lib)->easy_strerror(CURLE_OK), "No error");
}

TEST(JsonRecordTest, ReadsTopLevelTextAndNumbersAndRefusesTheRest) {
    auto r =
        parseJsonRecord(R"({"city":"Lyon","lat":45.76,"n":-3,"ok":true,"nested":{"city":"Paris"},"list":[1,"a"]})");
    ASSERT_TRUE(r) << r.error().message;
    // Numbers keep their text, so 45.76 is not rounded on the way. The boolean, the object and the
    // list are left out without an error, and the inner "city" does not replace the outer one.
    EXPECT_EQ(*r, (JsonRecord{{"city", "Lyon"}, {"lat", "45.76"}, {"n", "-3"}}));

    // One bracket more than the depth limit, and none of them closed. The expected message is
    // about nesting, so the depth must be checked while reading, before the parser can complain
    // about the missing ends.
    std::string deep(kMaxJsonDepth + 1, '[');
    struct Case {
        std::string text;
        const char* says;
    };
    const Case bad[] = {
        {"{\"city\": ", "bad JSON"},        {"<html>", "bad JSON"},        {"", "bad JSON"},
        {"[1,2]", "not an object"},         {"\"Lyon\"", "not an object"}, {"{\"a\":" + deep + "}", "nested deeper"},
        {"{\"a\":1} trailing", "bad JSON"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        auto e = parseJsonRecord(c.text);
        ASSERT_FALSE(e);
        EXPECT_NE(e.error().message.find(c.says), std::string::npos) << e.error().message;
    }
}

} // namespace
} // namespace ct
