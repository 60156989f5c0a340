/*
 * Runs the country checker against a local HTTP server that answers with a fixed body, or against
 * a port where nothing listens. Adding the component starts the lookup; frames then run until the
 * log shows a result or an error. The result is a static flag plus log lines, and both outlast a
 * single check, so they are put back between checks.
 */
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/http/country_service.h"
#include "services/ads/legacy/country_checker.h"
#include "services/register_services_components.h"
#include "support/engine_test.h"
#include "support/local_http_server.h"

namespace {

using testsupport::ClosedPort;
using testsupport::LocalServer;

class CountryCheckTest : public testsupport::EngineTest {
  protected:
    // The services components are registered through the harness options, as Check adds one of
    // them. The statics are reset here and again in the destructor, because they outlive the
    // engine of a test.
    CountryCheckTest() {
        testsupport::HarnessOptions options;
        options.registrations.push_back(&RegisterServicesComponents);
        reset(options);
        ResetServicesStatics();
    }
    ~CountryCheckTest() override { ResetServicesStatics(); }

    void Check(const std::string& baseUrl) {
        // The address has to be in place before the component is added, since the lookup uses it.
        platform::http::CountryService::of(engine()).baseUrl = baseUrl;
        engine().createObject("Country").AddComponent<CountryCheck::CountryChecker>();
        // The wait ends at either outcome: both result lines begin with the same words, and a
        // failure has its own line. An older line of this kind in the log would end the wait at
        // once, so callers clear the log before a second check.
        harness().runUntil(
            [this] {
                // The request runs in real time; give it a moment between frames.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return log().containsSubstring(engine::LogLevel::Info, "My country") ||
                       log().containsSubstring(engine::LogLevel::Error, "Error fetching country");
            },
            5000);
    }
};

TEST_F(CountryCheckTest, OnlyAnExactRUMarksTheCountry) {
    struct Case {
        const char* body;
        bool russia;
        const char* line;
    };
    // The line break after RU is trimmed before the comparison and before logging, but the case
    // counts: ru is not a match.
    for (const Case& c :
         {Case{"RU\n", true, "Current country: RU"}, Case{"ru", false, "Current country: ru"},
          Case{"DE", false, "Current country: DE"}}) {
        SCOPED_TRACE(c.body);
        // The first row sets this static flag, and without the reset it would still be set for the
        // next one.
        CountryCheck::CountryChecker::russiaCountry = false;
        log().clear();
        LocalServer server(c.body);
        Check(server.url());
        EXPECT_TRUE(log().contains(engine::LogLevel::Info, c.line));
        EXPECT_EQ(CountryCheck::CountryChecker::russiaCountry, c.russia);
        EXPECT_TRUE(log().contains(engine::LogLevel::Info,
                                   c.russia ? "My country is Russia" : "My country is not Russia"));
    }
}

TEST_F(CountryCheckTest, AFailedLookupIsLoggedAndLeavesTheFlagOff) {
    Check("http://127.0.0.1:" + std::to_string(ClosedPort()));
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Error, "Error fetching country: "));
    EXPECT_FALSE(CountryCheck::CountryChecker::russiaCountry);
    log().clear();
    Check("");
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "Error fetching country: no country service configured"));
}

}  // namespace
