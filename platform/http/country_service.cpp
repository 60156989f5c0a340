/*
 * Turns the configured base address into a ready-made country request owned by the caller.
 */
#include "platform/http/country_service.h"

#include "engine/core/engine.h"

namespace platform::http {

CountryService& CountryService::of(engine::Engine& engine) {
    return engine.findOrAddSystem<CountryService>();
}

std::unique_ptr<HttpGet> CountryService::RequestCountry(double timeoutSeconds) const {
    std::string url;
    if (!baseUrl.empty()) {
        url = baseUrl;
        // One trailing slash is dropped, so a base ending in "/v1/" gives "/v1/country" rather
        // than "/v1//country".
        if (url.back() == '/') {
            url.pop_back();
        }
        url += "/country";
    }
    return std::make_unique<HttpGet>(url, timeoutSeconds, "no country service configured");
}

}  // namespace platform::http
