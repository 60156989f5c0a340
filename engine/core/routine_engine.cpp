/*
 * Lets the routine scheduler ask a running engine for its clocks, the state of host components and
 * error reporting, through an interface the scheduler defines. Queries are forwarded when they are
 * made and nothing is cached, so the scheduler sees the engine's current values. Building a
 * scheduler from an engine wraps the engine in this adapter and hands it over.
 */
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

// The scheduler reading a running engine; kept apart so the scheduler itself needs no engine.

namespace engine {

namespace {

// The scheduler's view of a running engine.
class EngineRoutineContext final : public RoutineScheduler::Context {
  public:
    explicit EngineRoutineContext(Engine& engine) : engine_(engine) {}
    double gameTime() const override { return engine_.time().time(); }
    double realTime() const override { return engine_.time().realTime(); }
    std::int64_t frameCount() const override { return engine_.time().frameCount(); }
    // The destroyed test comes first, so gameObject() is not asked of a destroyed host here.
    bool canHost(const Component& host) const override {
        return !host.destroyed() && host.gameObject().activeInHierarchy();
    }
    const GameObject* objectOf(const Component& host) const override { return &host.gameObject(); }
    std::string describe(const Component& host) const override { return Engine::describe(host); }
    void logError(std::string_view text) override { engine_.log().error(text); }
    void reportException(std::string_view callback, const Component* host,
                         std::exception_ptr error) override {
        engine_.reportCallbackException(callback, host, error);
    }
    void checkMainThread(std::string_view what) const override { engine_.checkMainThread(what); }

  private:
    // Not owned: the engine must outlive this context.
    Engine& engine_;
};

}  // namespace

RoutineScheduler::RoutineScheduler(Engine& engine)
    : RoutineScheduler(std::make_unique<EngineRoutineContext>(engine)) {}

}  // namespace engine
