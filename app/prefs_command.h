#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace app {

// `prefs list`: every saved key as key<TAB>int|float|string<TAB>value, sorted by key.
int ListPrefs(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);
// `prefs get KEY`: the value alone; status 1 when the key is absent.
int GetPref(const std::filesystem::path& dataDir, const std::string& key, std::ostream& out,
            std::ostream& err);

}  // namespace app
