/*
 * Hands a static event listener's exception to the current engine, under a general label when the
 * key is empty; without an engine nothing is reported.
 */
#include "engine/core/static_event.h"

#include "engine/core/engine.h"

namespace engine::detail {

void reportStaticEventException(const Component* owner, std::string_view key,
                                std::exception_ptr error) {
    if (Engine* engine = Engine::currentOrNull()) {
        engine->reportCallbackException(
            key.empty() ? std::string_view("static event listener") : key, owner, error);
    }
}

}  // namespace engine::detail
