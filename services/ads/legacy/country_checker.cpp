/*
 * Looks up the country once and raises a flag that ad components read. The routine starts the
 * request at Awake, waits for it across frames and compares the trimmed answer; a failed request
 * leaves the flag unchanged.
 */
#include "services/ads/legacy/country_checker.h"

#include <string_view>

#include "engine/core/engine.h"
#include "platform/http/country_service.h"

namespace CountryCheck {
namespace {

// Strips blanks and line ends from both sides: " RU\n" becomes "RU", and text of blanks alone
// becomes empty.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

void CountryChecker::Awake() {
    StartRoutine(Lookup());
}

engine::Routine CountryChecker::Lookup() {
    request_ = platform::http::CountryService::of(engine()).RequestCountry();
    // The request runs on its own thread; frames go on while it does.
    co_await engine::WaitUntil([this] { return request_->done(); });
    engine::Log& log = engine().log();
    if (request_->succeeded()) {
        const std::string code = Trimmed(request_->body());
        log.info("Current country: " + code);
        // The match is exact, so "ru" does not count.
        if (code == "RU") {
            russiaCountry = true;
            log.info("My country is Russia");
        } else {
            log.info("My country is not Russia");
        }
    } else {
        log.error("Error fetching country: " + request_->error());
    }
    // Reached after success and failure alike, once the body or error has been read.
    request_->release();
}

}  // namespace CountryCheck
