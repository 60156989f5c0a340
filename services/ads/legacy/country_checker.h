#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "platform/http/http_get.h"

namespace CountryCheck {

// Asks the country service once, when created; the older ad components show no ads in "RU".
class CountryChecker : public engine::Component {
  public:
    // False until the lookup answers exactly "RU".
    static inline bool russiaCountry = false;

    void Awake() override;

    static void ResetStatics() { russiaCountry = false; }

  private:
    engine::Routine Lookup();

    std::unique_ptr<platform::http::HttpGet> request_;
};

}  // namespace CountryCheck
