#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace app {

// `prefs list` and `prefs get` only read: a damaged save is reported on `err` and left where
// it is, they print what the game would read (the backup, or nothing), and exit with status 3
// when the main file is damaged.
//
// `prefs list`: every saved key as key<TAB>int|float|string<TAB>value, sorted by key.
int ListPrefs(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);
// `prefs get KEY`: the value alone; status 1 when the key is absent.
int GetPref(const std::filesystem::path& dataDir, const std::string& key, std::ostream& out,
            std::ostream& err);
// `prefs set` and `prefs delete` wait up to kPrefsLockWait for a running game to leave the
// data folder, else fail with status 2 and AnotherGameMessage.
inline constexpr int kPrefsLockWaitMs = 2000;
// "another driftyard is using DIR".
std::string AnotherGameMessage(const std::filesystem::path& dataDir);

// `prefs set KEY int|float|string VALUE`: written and saved as the game's store writes it.
// Status 2 for a bad type or a value that is not of it, 1 when the save fails.
int SetPref(const std::filesystem::path& dataDir, const std::string& key, const std::string& type,
            const std::string& value, std::ostream& err);
// SetPref for a caller that already holds the data folder's lock (a `play` run).
int WritePref(const std::filesystem::path& dataDir, const std::string& key, const std::string& type,
              const std::string& value, std::ostream& err);
// `prefs delete KEY`: status 1 when the save fails; an absent key is no error.
int DeletePref(const std::filesystem::path& dataDir, const std::string& key, std::ostream& err);

// Why VALUE cannot be stored as TYPE ("int", "float", "string"), or empty when it can.
std::string PrefValueProblem(const std::string& type, const std::string& value);

// The line printed for one key by `prefs list` and the script's `prefs`.
std::string PrefLine(const std::string& key, const std::string& type, const std::string& value);

}  // namespace app
