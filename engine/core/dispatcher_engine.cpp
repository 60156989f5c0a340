/*
 * Builds a dispatcher whose task exceptions go to the engine's callback error report.
 */
#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"

namespace engine {

Dispatcher::Dispatcher(Engine& engine)
    : Dispatcher([&engine](std::exception_ptr error) {
          engine.reportCallbackException("dispatcher item", nullptr, error);
      }) {}

}  // namespace engine
