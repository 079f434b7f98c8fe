/*
 * Drives engine::HttpClient against a local TestHttpServer and checks what its callbacks receive.
 * A test registers routes on the server, starts a request, and then steps the TestWorld until the
 * callback has run, because results come back on the main thread that the world provides. Fetch
 * wraps that cycle for plain GETs, while the picture and cancellation tests run it themselves. The
 * cases cover success, failures with their error texts, redirects, refused address schemes,
 * picture decoding and destroying a client during a request.
 */
#include "platform/services/Http.h"

#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/services/TestHttpServer.h"
#include "support/PictureBytes.h"
#include "support/TestWorld.h"

namespace {

using test::TestHttpServer;

class HttpTest : public ::testing::Test {
protected:
    // Runs one GET and steps frames until its result arrives.
    engine::HttpResult Fetch(const std::string& url, double timeout = 5.0,
                             size_t maxBytes = 1u << 20) {
        // The empty optional doubles as the "not yet arrived" flag that the stepping loop polls.
        std::optional<engine::HttpResult> result;
        std::thread::id deliveredOn;
        client.Get({url, timeout, maxBytes}, [&](engine::HttpResult r) {
            deliveredOn = std::this_thread::get_id();
            result = std::move(r);
        });
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns a result.
        EXPECT_TRUE(test::StepUntil(t, [&] { return result.has_value(); }));
        EXPECT_EQ(deliveredOn, std::this_thread::get_id());
        // If nothing arrived, the caller gets a default result and goes on to its own checks
        // instead of reading an empty optional.
        return result.value_or(engine::HttpResult{});
    }

    // Members are destroyed in reverse order, so the client goes first, while the server and the
    // world whose main thread it was given still exist.
    test::TestWorld t;
    TestHttpServer server;
    engine::HttpClient client{t.world.mainThread()};
};

TEST_F(HttpTest, GetDeliversStatusAndBodyOnTheMainThread) {
    ASSERT_TRUE(server.running());
    server.Route("/hello", {200, "hello there", {}, 0.0, false});
    engine::HttpResult r = Fetch(server.Url("/hello"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello there");
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpTest, FailuresCarryAnErrorText) {
    // 65536 bytes against the limit of 1000 that the loop passes. The two big routes differ only
    // in their last field, and the limit has to hold for both.
    const std::string big(64 * 1024, 'x');
    server.Route("/500", {500, "broken", {}, 0.0, false});
    server.Route("/big", {200, big, {}, 0.0, false});
    server.Route("/big-unsized", {200, big, {}, 0.0, true});
    server.Route("/slow", {200, "late", {}, 2.0, false});
    server.Route("/to-file", {302, "", {"Location: file:///etc/hostname"}, 0.0, false});
    struct Case {
        std::string url;
        double timeout;
        // The status that had arrived before the failure is kept: 200 for a body that grew too
        // large, 302 for a redirect that was not followed. It stays 0 when no response came, as
        // with the timeout and the unused port.
        long status;
        std::string errorFragment;
    } cases[] = {
        {server.Url("/500"), 5.0, 500, "HTTP 500"},
        {server.Url("/missing"), 5.0, 404, "HTTP 404"},
        {server.Url("/big"), 5.0, 200, "larger than 1000 bytes"},
        {server.Url("/big-unsized"), 5.0, 200, "larger than 1000 bytes"},
        {server.Url("/slow"), 0.3, 0, "timed out"},
        {server.Url("/to-file"), 5.0, 302, "\"file\""},
        {"http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/", 5.0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto started = std::chrono::steady_clock::now();
        engine::HttpResult r = Fetch(c.url, c.timeout, 1000);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
        EXPECT_TRUE(r.body.size() <= 1000);
        // The slow route answers after 2.0 seconds, so finishing sooner shows that the 0.3 second
        // timeout ended the wait and not the server's reply.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    }
}

TEST_F(HttpTest, FollowsRedirectsWithinHttp) {
    server.Route("/moved", {301, "", {"Location: /here"}, 0.0, false});
    server.Route("/here", {200, "arrived", {}, 0.0, false});
    engine::HttpResult r = Fetch(server.Url("/moved"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.body, "arrived");
}

TEST_F(HttpTest, RetryAfterIsReported) {
    server.Route("/busy", {429, "", {"Retry-After: 120"}, 0.0, false});
    engine::HttpResult r = Fetch(server.Url("/busy"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 429);
    ASSERT_TRUE(r.retryAfterSeconds.has_value());
    EXPECT_DOUBLE_EQ(*r.retryAfterSeconds, 120.0);

    // A response without the header leaves the optional empty, so "no advice" stays distinct from
    // a wait of zero seconds.
    EXPECT_FALSE(Fetch(server.Url("/missing")).retryAfterSeconds.has_value());
}

TEST_F(HttpTest, OnlyHttpAndHttpsAddressesAreFetched) {
    // Nothing listens on this port, so a request that got past the scheme check would fail with a
    // different text than the one compared below.
    const std::string port = std::to_string(TestHttpServer::UnusedPort());
    for (const std::string& url : std::vector<std::string>{
             "", "file:///etc/hostname", "ftp://127.0.0.1:" + port + "/", "gopher://127.0.0.1/",
             "dict://127.0.0.1:" + port + "/", "127.0.0.1:" + port, "httpx://127.0.0.1/",
             " http://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        // A refusal arrives through the same callback as any other result. A missing scheme is not
        // filled in and a leading space is not trimmed.
        engine::HttpResult r = Fetch(url);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "only http and https addresses are fetched");
        EXPECT_EQ(client.InFlight(), 0u);
    }
    EXPECT_EQ(server.connections(), 0);
    EXPECT_TRUE(engine::HttpClient::IsHttpUrl("HTTPS://example.org/"));
    EXPECT_TRUE(engine::HttpClient::IsHttpUrl("http://example.org/"));
}

TEST_F(HttpTest, APictureArrivesDecodedOrWithTheReasonItDidNot) {
    server.Route("/icon.png", {200, test::FlatPng(8, 5), {}, 0.0, false});
    server.Route("/huge.png", {200, test::FlatPng(40, 5), {}, 0.0, false});
    server.Route("/page", {200, "<html>moved</html>", {}, 0.0, false});
    engine::PictureLimits limits;
    // The 40x5 picture breaks this limit by its width alone, while 8x5 fits on both sides.
    limits.maxSide = 32;
    struct Case {
        const char* path;
        long status;
        int width; // 0: no picture
        const char* error;
    } cases[] = {
        {"/icon.png", 200, 8, ""},
        {"/missing.png", 404, 0, "HTTP 404"},
        {"/page", 200, 0, "not a PNG or JPEG picture"},
        {"/huge.png", 200, 0, "picture size 40x5 is outside 1 to 32 pixels a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<engine::PictureResult> result;
        std::thread::id deliveredOn;
        client.GetPicture({server.Url(c.path), 5.0, 1u << 20}, limits,
                          [&](engine::PictureResult r) {
                              deliveredOn = std::this_thread::get_id();
                              result = std::move(r);
                          });
        // The checks below dereference the result, so a missed arrival has to end the test here.
        ASSERT_TRUE(test::StepUntil(t, [&] { return result.has_value(); }));
        EXPECT_EQ(deliveredOn, std::this_thread::get_id());
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->error, c.error);
        // The expected width also says whether the request should succeed, since a case with width
        // 0 expects a failure.
        EXPECT_EQ(result->ok, c.width != 0);
        EXPECT_EQ(result->picture ? result->picture->width() : 0, c.width);
    }
}

TEST_F(HttpTest, DestroyingTheClientCancelsAndDropsTheResult) {
    server.Route("/slow", {200, "late", {}, 3.0, false});
    bool called = false;
    auto early = std::make_unique<engine::HttpClient>(t.world.mainThread());
    early->Get({server.Url("/slow"), 10.0, 1000}, [&](engine::HttpResult) { called = true; });
    // Waiting for the connection makes sure that the destructor meets a request already in
    // progress, not one that has yet to start.
    ASSERT_TRUE(test::StepUntil(t, [&] { return server.connections() == 1; }));
    const auto started = std::chrono::steady_clock::now();
    early.reset();
    // The reply is due after 3 seconds and the request's own timeout is 10, so returning within
    // 2.5 seconds means the transfer was cut short and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    // A few more frames give a delivery that was already queued the chance to run, which would set
    // the flag.
    t.Step(3);
    EXPECT_FALSE(called);
}

} // namespace
