/*
 * Holds the README's hand-written command table to the program's own: the rows are read back out
 * of the Markdown and compared as one string with what PrintCommandTable writes, so order and
 * wording count too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/script/command_table.h"

namespace {

// The README's script table, as `help script` prints it: "usage<TAB>help" per row.
std::string ReadmeCommandRows() {
    std::ifstream in(std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "README.md");
    std::string line;
    while (std::getline(in, line) && line.find("<!-- script-commands") == std::string::npos) {
    }
    std::getline(in, line);  // header
    std::getline(in, line);  // rule
    std::string rows;
    // The first line that is not a row ends the table.
    while (std::getline(in, line) && line.rfind("| `", 0) == 0) {
        std::string cells;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
                cells += '|';
                ++i;
            } else {
                cells += line[i];
            }
        }
        // Position 3 skips the opening "| `". For "| `wait S` | Waits. |" close is 9, giving "wait
        // S", a tab and "Waits.".
        const std::size_t close = cells.find("` | ", 3);
        // The size check keeps the unsigned length below from wrapping.
        if (close == std::string::npos || cells.size() < close + 6 || !cells.ends_with(" |")) {
            rows += "(unreadable row) " + line + '\n';
            continue;
        }
        rows += cells.substr(3, close - 3) + '\t' +
                cells.substr(close + 4, cells.size() - 2 - (close + 4)) + '\n';
    }
    return rows;
}

TEST(ReadmeCommands, TheReadmeTableListsTheCommandTableWithItsHelpLines) {
    std::ostringstream help;
    app::script::PrintCommandTable(help);
    EXPECT_EQ(ReadmeCommandRows(), help.str());
}

}  // namespace
