#pragma once

#include <memory>
#include <string>

#include "engine/core/engine_system.h"
#include "platform/http/http_get.h"

namespace engine {
class Engine;
}

namespace platform::http {

// Where the country lookup asks: a setting (the headless player's --country-url), none by
// default, so nothing leaves the machine unless asked.
class CountryService : public engine::EngineSystem {
  public:
    static CountryService& of(engine::Engine& engine);

    std::string baseUrl;

    // GET <baseUrl>/country; without a base address it fails at once.
    std::unique_ptr<HttpGet> RequestCountry(
        double timeoutSeconds = HttpGet::kDefaultTimeoutSeconds) const;
};

}  // namespace platform::http
