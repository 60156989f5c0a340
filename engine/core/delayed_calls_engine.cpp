#include <memory>

#include "engine/core/delayed_calls.h"
#include "engine/core/engine.h"

// Delayed calls reading a running engine; kept apart so the calls themselves need no engine.

namespace engine {

namespace {

// The delayed calls' view of a running engine.
class EngineDelayedCallContext final : public DelayedCalls::Context {
  public:
    explicit EngineDelayedCallContext(Engine& engine) : engine_(engine) {}
    double gameTime() const override { return engine_.time().time(); }
    std::int64_t frameCount() const override { return engine_.time().frameCount(); }
    bool call(Component& target, std::string_view method) override {
        return engine_.registry().invoke(target, method);
    }
    void logError(std::string_view text) override { engine_.log().error(text); }
    void reportException(std::string_view callback, const Component* target,
                         std::exception_ptr error) override {
        engine_.reportCallbackException(callback, target, error);
    }
    void checkMainThread(std::string_view what) const override { engine_.checkMainThread(what); }

  private:
    Engine& engine_;
};

}  // namespace

DelayedCalls::DelayedCalls(Engine& engine)
    : DelayedCalls(std::make_unique<EngineDelayedCallContext>(engine)) {}

}  // namespace engine
