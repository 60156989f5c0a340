/*
 * Switches on one randomly drawn weather effect and switches the others off. An empty list only
 * logs a warning.
 */
#include "state/car/weather_handler.h"

#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

void WeatherHandler::SelectRandomWeather() {
    const int count = static_cast<int>(WeatherParticles.size());
    if (count == 0) {
        engine().log().warning("WeatherHandler: no weather effects to choose from");
        return;
    }
    const int chosen = engine().random().range(0, count);
    for (int i = 0; i < count; ++i) {
        // Empty handles are skipped, so drawing one shows nothing. With DisableWeatherParticles
        // set, the draw still happens but even the chosen effect is switched off.
        if (engine::GameObject* effect = WeatherParticles[static_cast<std::size_t>(i)].get()) {
            effect->SetActive(i == chosen && !DisableWeatherParticles);
        }
    }
}

void WeatherHandler::Register(engine::ComponentRegistry& reg) {
    reg.add<WeatherHandler>("WeatherHandler")
        .field("WeatherParticles", &WeatherHandler::WeatherParticles)
        .field("DisableWeatherParticles", &WeatherHandler::DisableWeatherParticles)
        .method("SelectRandomWeather", &WeatherHandler::SelectRandomWeather);
}
