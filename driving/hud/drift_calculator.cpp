/*
 * Turns drifting into metres and cash, then pays that cash through flying icons. StartUp fills the
 * icon pool and finds the car and the display; until it ends, Update does nothing. While the car
 * drifts, Update grows the run; once it stops, driftEndTimer advances, first sending icons and
 * then closing the run. Icons are tied to a Burst by id, because they can land after the run's own
 * numbers have been cleared. SpawnCashIcon takes an icon from the pool, IconLanded returns it, and
 * PayIfDone hands the burst's amount to UI_Handler.
 */
#include "driving/hud/drift_calculator.h"

#include <algorithm>
#include <cmath>

#include "driving/hud/ui_handler.h"
#include "driving/scene_objects.h"
#include "engine/base/error.h"
#include "engine/base/format.h"
#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/end_tolerance.h"
#include "engine/media/media.h"
#include "engine/media/tween/tween.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

namespace {

constexpr float kStartUpDelay = 1.0f;
// Icons leave this long before the meter closes, at most this many a frame.
constexpr float kBurstLead = 0.5f;
constexpr int kIconsPerFrame = 6;
// The icon's hop off the meter (pixels of poolParent), then its flight to the counter.
constexpr float kHopMinX = -50.0f;
constexpr float kHopMaxX = 50.0f;
constexpr float kHopMinY = 20.0f;
constexpr float kHopMaxY = 60.0f;
constexpr float kHopSeconds = 0.3f;
constexpr float kFlightSeconds = 0.6f;

// Frame times are floats: the frames that make up a period reach it on the last of them.
bool Reached(float elapsed, float period) {
    // Compared in double so the small tolerance is not rounded away. A sum short of the period by
    // no more than the tolerance counts as reached, instead of waiting one more frame.
    return static_cast<double>(elapsed) >= static_cast<double>(period) - engine::kMediaEndTolerance;
}

engine::Handle<engine::RectTransform> RectOf(const engine::Handle<engine::GameObject>& object) {
    return object ? object->component<engine::RectTransform>()
                  : engine::Handle<engine::RectTransform>{};
}

// Where `element` of `parent` sits for a point given relative to the parent's pivot.
engine::Vector2 AnchoredFor(const engine::RectTransform& element,
                            const engine::RectTransform& parent, const engine::Vector2& local) {
    // anchoredPosition counts from the element's anchor, while local counts from the parent's
    // pivot. With a parent 200 wide, pivot.x 0.5 and anchorMin.x 0, the anchor lies at -100, so a
    // local x of 30 becomes 130. Reading anchorMin alone assumes that the element's two anchors
    // coincide.
    const engine::Vector2 size = parent.size();
    const engine::Vector2 anchor{(element.anchorMin.x - parent.pivot.x) * size.x,
                                 (element.anchorMin.y - parent.pivot.y) * size.y};
    return local - anchor;
}

}  // namespace

void DriftCalculator::Start() {
    StartRoutine(StartUp());
}

engine::Routine DriftCalculator::StartUp() {
    co_await engine::WaitForSeconds{kStartUpDelay};
    // Read after the wait, which leaves the scene a second to publish its controller.
    car = TheManager::refs.kelvo_controller;
    engine::GameObject* prefab = cashIconPrefab.get();
    engine::RectTransform* parent = poolParent.get();
    if (prefab && parent) {
        for (int i = 0; i < poolSize; ++i) {
            engine::GameObject& icon = engine().instantiate(*prefab, parent->transform());
            icon.SetActive(false);
            pool.push_back(engine::handleOf(icon));
        }
    } else {
        engine().log().error("DriftCalculator: no cash icon or pool parent; no icons fly");
    }
    uiHandler = gameObject().component<UI_Handler>();
    // Set last, so Update cannot open a run before the pool and uiHandler are in place.
    ready_ = true;
}

void DriftCalculator::Update() {
    const Kelvo_CarControllerV3* driven = car.get();
    if (!ready_ || !driven) {
        return;
    }
    const float dt = engine().time().frameTime();
    if (driven->driftingNow && driven->speed > minSpeed) {
        if (!isDriftingActive) {
            OpenRun();
        }
        // Drifting again ends the burst under way; the next stop sends a new one.
        CloseBurst();
        // At speed 50 and multiplier 0.2 the run grows by 10 m a second. Cash is the whole part of
        // the distance, so 12.7 m gives 12; max keeps it from falling within a run, and the
        // saturating conversion covers a distance too large for an int.
        driftDistance += driven->speed * distanceMultiplier * dt;
        cashEarnedThisDrift =
            std::max(cashEarnedThisDrift, engine::toIntSaturating(std::floor(driftDistance)));
        uiUpdateTimer += dt;
        if (Reached(uiUpdateTimer, uiUpdateInterval)) {
            ShowMeter();
            uiUpdateTimer = 0.0f;
        }
        return;
    }
    if (!isDriftingActive) {
        return;
    }
    driftEndTimer += dt;
    // With hideDelay 2.0, icons leave from 1.5 s on: a full pool of 10 gives 6 in the first frame
    // and 4 in the next, and then stays empty until icons land.
    if (Reached(driftEndTimer, hideDelay - kBurstLead)) {
        SpawnBurstIcons();
    }
    // Checked after the spawn, so a long frame that passes both limits still sends icons while
    // cashEarnedThisDrift holds the run's cash.
    if (Reached(driftEndTimer, hideDelay)) {
        CloseRun();
    }
}

void DriftCalculator::OpenRun() {
    SetActiveIfAny(driftBar, true);
    driftEndTimer = 0.0f;
    isDriftingActive = true;
}

void DriftCalculator::CloseRun() {
    engine().log().info(engine::formatComposite("Drift Ended → Total Drift: {0:F1}m, Cash: {1}",
                                                driftDistance, cashEarnedThisDrift));
    SetActiveIfAny(driftBar, false);
    driftDistance = 0.0f;
    cashEarnedThisDrift = 0;
    uiUpdateTimer = 0.0f;
    driftEndTimer = 0.0f;
    isDriftingActive = false;
    if (engine::Text* text = driftText.get()) {
        text->text.clear();
    }
    // The burst has its own copy of the amount, so zeroing the cash above does not change what it
    // pays.
    CloseBurst();
}

void DriftCalculator::ShowMeter() {
    if (engine::Text* text = driftText.get()) {
        text->text = engine::formatComposite("Drift: {0:F1} m\nCash: ${1}", driftDistance,
                                             cashEarnedThisDrift);
    }
}

void DriftCalculator::SpawnBurstIcons() {
    IconAnimated = 0;
    if (openBurst_ == 0) {
        openBurst_ = nextBurstId_++;
        bursts_.push_back(Burst{openBurst_, 0, 0, cashEarnedThisDrift, true});
    }
    const engine::Handle<engine::RectTransform> start = RectOf(driftBar);
    for (int i = 0; i < kIconsPerFrame; ++i) {
        SpawnCashIcon(start, cashTargetUI, cashEarnedThisDrift);
    }
}

void DriftCalculator::PlayCashAnimation(engine::Handle<engine::RectTransform> start,
                                        engine::Handle<engine::RectTransform> end, int count,
                                        int amount) {
    IconAnimated = 0;
    // Closes an open burst first, so its icons and amount do not mix with the new one. openBurst_
    // then stays set through the loop, which makes the icons join a single burst. A count above
    // the pool's size sends what the pool has.
    CloseBurst();
    openBurst_ = nextBurstId_++;
    bursts_.push_back(Burst{openBurst_, 0, 0, amount, true});
    for (int i = 0; i < count; ++i) {
        SpawnCashIcon(start, end, amount);
    }
    CloseBurst();
}

void DriftCalculator::SpawnCashIcon(engine::Handle<engine::RectTransform> start,
                                    engine::Handle<engine::RectTransform> end, int amount) {
    engine::GameObject* icon = nullptr;
    // Handles whose icon has been destroyed are dropped until a live one turns up or the pool runs
    // out.
    while (!icon && !pool.empty()) {
        icon = pool.front().get();
        pool.erase(pool.begin());
    }
    if (!icon) {
        return;
    }
    // An icon sent on its own is a burst of one.
    const bool alone = openBurst_ == 0;
    if (alone) {
        openBurst_ = nextBurstId_++;
        bursts_.push_back(Burst{openBurst_, 0, 0, amount, true});
    }
    // Not null: openBurst_ is nonzero only while its entry is in bursts_ and open, and PayIfDone
    // does not erase open entries. The pointer may dangle once bursts_ changes, so the landing
    // callback keeps the id instead.
    Burst* burst = FindBurst(openBurst_);
    burst->spawned += 1;
    burst->amount = amount;
    const int burstId = openBurst_;
    if (alone) {
        // Closed without a call to PayIfDone, since the icon has yet to land; IconLanded settles
        // it.
        burst->open = false;
        openBurst_ = 0;
    }

    icon->SetActive(true);
    if (auto text = icon->component<engine::Text>()) {
        text->text.assign(1, '$');
    }
    auto group = icon->component<engine::CanvasGroup>();
    if (group) {
        group->alpha = 1.0f;
    }
    auto rect = icon->component<engine::RectTransform>();
    engine::RectTransform* parent = poolParent.get();
    engine::Vector2 from;
    engine::Vector2 to;
    if (rect && parent) {
        engine::Vector2 local;
        if (start && parent->screenPointToLocalPoint(start->screenPosition(), local)) {
            from = AnchoredFor(*rect, *parent, local);
        }
        if (end && parent->screenPointToLocalPoint(end->screenPosition(), local)) {
            to = AnchoredFor(*rect, *parent, local);
        }
        rect->anchoredPosition = from;
    }
    engine::Random& random = engine().random();
    const float dx = random.range(kHopMinX, kHopMaxX);
    const float dy = random.range(kHopMinY, kHopMaxY);

    engine::Tweens& tweens = engine::mediaOf(engine()).tweens();
    auto position = [rect] { return rect ? rect->anchoredPosition : engine::Vector2{}; };
    auto place = [rect](const engine::Vector2& p) {
        if (rect) {
            rect->anchoredPosition = p;
        }
    };
    auto& hop =
        tweens.to<engine::Vector2>(position, place, from + engine::Vector2{dx, dy}, kHopSeconds);
    hop.setEase(engine::Ease::OutQuad);
    auto& flight = tweens.to<engine::Vector2>(position, place, to, kFlightSeconds);
    flight.setEase(engine::Ease::InQuad);
    auto& fade = tweens.to([group] { return group ? group->alpha : 0.0f; },
                           [group](const float& a) {
                               if (group) {
                                   group->alpha = a;
                               }
                           },
                           0.0f, kFlightSeconds);
    engine::Sequence& sequence = tweens.sequence();
    // The fade runs alongside the flight, so an icon is away for 0.3 + 0.6 = 0.9 s.
    sequence.append(hop).append(flight).join(fade);
    // The sequence outlives this call, so its callbacks hold handles, not pointers: a meter or
    // icon destroyed in flight is noticed instead of used.
    const engine::Handle<DriftCalculator> self = engine::handleOf(*this);
    const engine::Handle<engine::GameObject> iconHandle = engine::handleOf(*icon);
    sequence.setOwner([self] { return static_cast<bool>(self); });
    sequence.onComplete([self, iconHandle, burstId] {
        if (DriftCalculator* meter = self.get()) {
            meter->IconLanded(iconHandle, burstId);
        }
    });
    ++inFlight_;
}

// Counts the landing even if the icon itself is gone; otherwise its burst would keep waiting and
// not be paid.
void DriftCalculator::IconLanded(engine::Handle<engine::GameObject> icon, int burstId) {
    --inFlight_;
    if (engine::GameObject* landed = icon.get()) {
        landed->SetActive(false);
        pool.push_back(icon);
    }
    ++IconAnimated;
    if (Burst* burst = FindBurst(burstId)) {
        burst->landed += 1;
    }
    PayIfDone(burstId);
}

void DriftCalculator::CloseBurst() {
    if (openBurst_ == 0) {
        return;
    }
    const int id = openBurst_;
    openBurst_ = 0;
    if (Burst* burst = FindBurst(id)) {
        burst->open = false;
    }
    // Pays now if the icons have already landed; otherwise the last IconLanded does.
    PayIfDone(id);
}

// A burst pays its amount once, when every icon sent for it has landed; a burst that found the
// pool empty sent nothing and pays nothing.
void DriftCalculator::PayIfDone(int burstId) {
    const auto it = std::find_if(bursts_.begin(), bursts_.end(),
                                 [burstId](const Burst& b) { return b.id == burstId; });
    if (it == bursts_.end() || it->open || it->landed < it->spawned) {
        return;
    }
    // Copied first because erase invalidates the iterator. With the entry gone before UpdateCash,
    // a repeated call finds nothing to pay. Ten icons with amount 12 pay 12, not 120.
    const Burst done = *it;
    bursts_.erase(it);
    if (done.spawned == 0) {
        return;
    }
    if (UI_Handler* ui = uiHandler.get()) {
        ui->UpdateCash(done.amount);
    }
}

DriftCalculator::Burst* DriftCalculator::FindBurst(int burstId) {
    for (Burst& burst : bursts_) {
        if (burst.id == burstId) {
            return &burst;
        }
    }
    return nullptr;
}
