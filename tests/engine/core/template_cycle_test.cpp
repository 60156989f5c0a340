// Templates that instance themselves, directly or through others.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "tests/support/engine_test.h"

namespace {

using testsupport::TempDir;

// Creates the directories first, since ofstream does not. The temporary stream closes at the end
// of its statement, so the text is written out before an engine loads it.
void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Builds a template whose root has one child, Inner, that instances childInstance. Both names go
// into the JSON unescaped, so they must hold no quotes or backslashes.
std::string templateFile(const std::string& rootName, const std::string& childInstance) {
    return R"({"type": "Template", "root": {"name": ")" + rootName +
           R"(", "children": [{"name": "Inner", "instance": ")" + childInstance + R"("}]}})";
}

TEST(TemplateCycles, AreLoggedWithTheirChainAndTheInnerInstanceIsLeftOut) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // template -> what it instances
        const char* load;
        const char* chain;
    } cases[] = {
        {"itself", {{"A", "A"}}, "A", "template cycle A -> A"},
        {"through another", {{"A", "B"}, {"B", "A"}}, "A", "template cycle A -> B -> A"},
        {"through two",
         {{"A", "B"}, {"B", "C"}, {"C", "A"}},
         "B",
         "template cycle B -> C -> A -> B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case, because the cases reuse names: A.json instances A in
        // the first case and B in the others.
        TempDir content;
        for (const auto& [name, inner] : c.files) {
            write(content.path() / "resources" / (name + ".json"), templateFile(name, inner));
        }
        engine::EngineConfig config;
        config.contentDir = content.path();
        config.buildList = {"None"};
        engine::Engine engine(config);
        engine::Handle<engine::GameObject> root = engine.resources().loadObject(c.load);
        // A cycle must not make the load fail. The depth loop below dereferences root, so an empty
        // handle has to stop the test here.
        ASSERT_TRUE(root);
        EXPECT_TRUE(engine.log().containsSubstring(engine::LogLevel::Error, c.chain));
        EXPECT_TRUE(engine.log().containsSubstring(engine::LogLevel::Error,
                                                   "; the inner instance is left out"));
        // Each template in the chain holds the next, down to where the chain closes.
        int depth = 0;
        for (engine::Transform* t = &root->transform(); t->childCount() > 0; t = &t->child(0)) {
            ++depth;
        }
        // Each file adds one child except the last, whose child would close the cycle: three files
        // loaded from B nest B, C, A, a depth of 2, and a template that instances itself gives 0.
        EXPECT_EQ(depth, static_cast<int>(c.files.size()) - 1);
    }
}

}  // namespace
