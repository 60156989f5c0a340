#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/media/tween/arg_table.h"

namespace engine {

class Log;

// The argument-table library: moves and rotations of an object's transform, driven in game
// time once per frame. Only the axes the table names change; rotations turn each named axis
// the short way round. A new move (or rotation) of an object replaces the one running on it;
// a move and a rotation run side by side. The start pose is read when the delay has passed.
// "pingPong" runs there and back for ever, "loop" restarts for ever, "none" ends on the
// target exactly. Tweens of an inactive object wait; those of a destroyed one are dropped.
class ArgTweens {
  public:
    enum class Kind { Move, Rotate };

    // Problems in the table are logged as warnings when a log is given.
    void moveTo(GameObject& object, const ArgTable& table, Log* log = nullptr);
    void rotateTo(GameObject& object, const ArgTable& table, Log* log = nullptr);
    void start(GameObject& object, Kind kind, const ArgTweenSpec& spec);

    // Stops every tween on the object where it stands.
    void stop(const GameObject& object);
    void stopAll() { running_.clear(); }
    bool isRunning(const GameObject& object, Kind kind) const;
    int count() const { return static_cast<int>(running_.size()); }

    void update(float dt);

  private:
    struct Running {
        Handle<GameObject> target;
        Kind kind = Kind::Move;
        ArgTweenSpec spec;
        Vector3 from;
        float delayLeft = 0.0f;
        double elapsed = 0.0;  // summed in double, as float sums of frame times fall short
        bool started = false;
    };
    // Applies the tween at its elapsed time; true when it has ended.
    static bool apply(Running& tween);

    std::vector<Running> running_;
};

}  // namespace engine
