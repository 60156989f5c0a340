/*
 * Runs HttpGet against a local server, a closed port and addresses that are not web ones, and
 * checks that each request ends with either a body or an error text. A request starts in the
 * constructor and is finished elsewhere, so the tests poll through WaitDone before they read a
 * result.
 */
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/http/country_service.h"
#include "platform/http/http_get.h"
#include "support/local_http_server.h"

namespace {

using testsupport::ClosedPort;
using testsupport::LocalServer;

// Polls up to 500 times with 10 ms sleeps, about 5 s in all, and returns even when the request is
// still running. Callers must therefore check the outcome themselves.
void WaitDone(const platform::http::HttpGet& get) {
    for (int i = 0; i < 500 && !get.done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(HttpGetTest, TheBodyOrTheErrorArrivesWithoutBlockingTheCaller) {
    LocalServer server("RU\n");
    platform::http::HttpGet get(server.url() + "/country");
    WaitDone(get);
    ASSERT_TRUE(get.done());
    EXPECT_TRUE(get.succeeded()) << get.error();
    EXPECT_EQ(get.body(), "RU\n");
    get.release();
    EXPECT_EQ(server.lastRequest().rfind("GET /country HTTP/1.1\r\n", 0), 0u);

    platform::http::HttpGet refused("http://127.0.0.1:" + std::to_string(ClosedPort()));
    WaitDone(refused);
    EXPECT_FALSE(refused.succeeded());
    EXPECT_FALSE(refused.error().empty());
}

TEST(HttpGetTest, ASilentServerEndsInTheFailurePathAfterTheTimeout) {
    LocalServer server("", false);
    const auto start = std::chrono::steady_clock::now();
    platform::http::HttpGet get(server.url() + "/country", 0.3);
    WaitDone(get);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(get.succeeded());
    // The first letter is left out so that both "Timed out" and "timed out" match.
    EXPECT_NE(get.error().find("imed out"), std::string::npos) << get.error();
    // Three seconds leaves slack over the 0.3 s limit, yet stays below the 5 s or so that WaitDone
    // would spend on a request that never ends.
    EXPECT_LT(took, 3.0);
}

TEST(HttpGetTest, OnlyWebAddressesAreFetched) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1"}) {
        platform::http::HttpGet get(url, 1.0);
        WaitDone(get);
        EXPECT_FALSE(get.succeeded()) << url;
    }
    // An empty address is done on construction, with the third argument as its error, so no wait
    // is needed.
    platform::http::HttpGet none("", 1.0, "no country service configured");
    EXPECT_TRUE(none.done());
    EXPECT_EQ(none.error(), "no country service configured");
}

}  // namespace
