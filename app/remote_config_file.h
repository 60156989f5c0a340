#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace app {

// The remote values the executable serves in place of the phone's remote configuration: a
// JSON object from key to value. A text is the raw remote text; a number or a bool becomes
// its text ("true"/"false", numbers in their shortest round-trip form); an array or object
// becomes its compact JSON text. Every key is kept, in file order.
using RemoteValues = std::vector<std::pair<std::string, std::string>>;

// The values of a JSON text, or an error text (not JSON, not an object).
struct RemoteValuesRead {
    std::optional<RemoteValues> values;
    std::string error;
};
RemoteValuesRead ParseRemoteValues(const std::string& text);

// Reads the file; a file that cannot be read or parsed is an error naming it, and gives none.
std::optional<RemoteValues> LoadRemoteValues(const std::filesystem::path& file, engine::Log& log);

}  // namespace app
