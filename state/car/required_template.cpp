/*
 * Turns an empty resource lookup into an exception naming the path, so callers can use the
 * returned reference without a check.
 */
#include "state/car/required_template.h"

#include "engine/base/error.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"

engine::GameObject& RequiredTemplate(engine::Engine& engine, const std::string& path) {
    engine::Handle<engine::GameObject> found = engine.resources().loadObject(path);
    if (!found) {
        throw engine::EngineError("Template \"" + path + "\" not found");
    }
    return *found;
}
