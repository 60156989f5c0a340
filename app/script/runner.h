#pragma once

#include <iosfwd>

#include "app/script/command_table.h"
#include "app/script/parser.h"
#include "app/script_input.h"

namespace app::script {

// Runs a parsed script's lines against a started engine on the fixed headless clock, and
// prints the application's own exits (`open-url`, `app-quit`).
class ScriptRunner : public FrameRunner {
  public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    ScriptRunner(engine::Engine& engine, std::ostream& out);
    ~ScriptRunner() override;
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs every line that is not a starting-save one, then quits; returns the exit status
    // and prints a failure as "driftyard: line N: ..." on `err`.
    int run(const ParsedScript& script, std::ostream& err);

    void frame() override;
    void frames(long count) override;
    void quit() override;
    bool quitDone() const override { return engine_.quitDone() || quitAsked_; }
    float frameTime() const override { return kFrameTime; }

  private:
    engine::Engine& engine_;
    std::ostream& out_;
    ScriptInput input_;
    bool quitAsked_ = false;  // the game asked to quit itself
};

}  // namespace app::script
