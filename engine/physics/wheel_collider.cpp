#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/scalar.h"
#include "engine/physics/body.h"
#include "engine/physics/finite.h"
#include "engine/physics/world.h"

namespace engine::physics {

namespace {

// Spin and tyre forces are integrated in this many sub-steps per physics step.
constexpr int kSubsteps = 4;
// Below these speeds (m/s) slip ratios and angles are measured against the floor value, so
// a car at rest reads zero slip instead of noise.
constexpr float kLongitudinalFloor = 1.0f;
constexpr float kLateralFloor = 1.0f;
constexpr float kTinySpeed = 1e-4f;
// A suspension nearly parallel to the ground it touches reads its closing speed as if leaning
// this far, so the damper stays bounded.
constexpr float kMinNormalShare = 0.2f;
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * math::kPi);

// Near standstill the slip curves say little (every slip is noise over a tiny speed), so the
// contact turns into a stiff hold that cancels the contact's motion within the grip limit.
// It fades out linearly up to kLongitudinalFloor.
float lockStiffness(float speed, float mass, float h) {
    const float fade = 1.0f - speed / kLongitudinalFloor;
    return fade > 0.0f ? fade * 1000.0f * mass / h : 0.0f;
}

// Newtons per m/s of slip speed along one contact direction: the secant of the friction curve
// at the current slip (so the implicit solve lands on the curve), stiffened into a hold near
// standstill. gripLoad is the load times the curve's stiffness.
float contactStiffness(const WheelFrictionCurve& curve, float gripLoad, float slip, float slipSpeed,
                       float floor, float speed, float mass, float h) {
    if (!(gripLoad > 0.0f)) {
        return 0.0f;
    }
    const float secant = std::fabs(slipSpeed) > kTinySpeed
                             ? gripLoad * curve.evaluate(slip) / std::fabs(slipSpeed)
                             : gripLoad * curve.initialSlope() / floor;
    return std::max(secant, lockStiffness(speed, mass, h));
}

float signOf(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

}  // namespace

WheelCollider::WheelCollider(Body& body) : world_(body.world()), body_(&body) {}

WheelCollider::~WheelCollider() {
    if (body_ != nullptr) {
        std::erase(body_->wheels_, this);
        body_->wheelSharesDirty_ = true;
        body_->refreshActivation();
    }
    world_.forgetWheel(*this);
}

void WheelCollider::setLocalPose(const Vector3& position, const Quaternion& rotation) {
    if (position != localPosition_ && body_ != nullptr) {
        body_->wheelSharesDirty_ = true;
    }
    localPosition_ = position;
    localRotation_ = rotation;
}

void WheelCollider::setScale(float scale) {
    scale_ = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

void WheelCollider::setForceAppPointDistance(float distance) {
    forceAppPointDistance_ = finiteOr(distance, forceAppPointDistance_);
}

void WheelCollider::setCenter(const Vector3& center) {
    if (!finite(center)) {
        return;
    }
    if (center != center_ && body_ != nullptr) {
        body_->wheelSharesDirty_ = true;
    }
    center_ = center;
}

void WheelCollider::setRadius(float radius) {
    radius_ = std::max(finiteOr(radius, 0.5f), 1e-3f);
}

void WheelCollider::setSuspensionDistance(float distance) {
    suspensionDistance_ = std::max(finiteOr(distance, 0.0f), 0.0f);
}

void WheelCollider::setSuspensionSpring(const JointSpring& spring) {
    spring_.spring = std::max(finiteOr(spring.spring, 0.0f), 0.0f);
    spring_.damper = std::max(finiteOr(spring.damper, 0.0f), 0.0f);
    spring_.targetPosition = math::clamp01(finiteOr(spring.targetPosition, 0.5f));
}

void WheelCollider::setMass(float mass) {
    mass_ = std::max(finiteOr(mass, 20.0f), 1e-3f);
}

void WheelCollider::setWheelDampingRate(float rate) {
    dampingRate_ = std::max(finiteOr(rate, 0.0f), 0.0f);
}

void WheelCollider::setMotorTorque(float torque) {
    motorTorque_ = finiteOr(torque, 0.0f);
}

void WheelCollider::setBrakeTorque(float torque) {
    brakeTorque_ = std::max(finiteOr(torque, 0.0f), 0.0f);
}

void WheelCollider::setSteerAngle(float degrees) {
    steerAngle_ = finiteOr(degrees, 0.0f);
}

void WheelCollider::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        setAirborne();
    }
    if (body_ != nullptr) {
        body_->wheelSharesDirty_ = true;
    }
}

float WheelCollider::rpm() const {
    return omega_ * kRadPerSecToRpm;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

void WheelCollider::setAirborne() {
    grounded_ = false;
    hit_ = WheelHit{};
    travel_ = 1.0f;
}

void WheelCollider::simulate(float dt) {
    Body& body = *body_;
    const Quaternion bodyRotation = body.rotation();
    const Quaternion rotation = bodyRotation * localRotation_;
    const Vector3 top =
        body.position() + bodyRotation * (localPosition_ + localRotation_ * (center_ * scale_));
    const Vector3 up = rotation * Vector3::up();
    const float steer = steerAngle_ * math::kDegToRad;
    const Vector3 forward =
        rotation * Vector3{std::sin(steer), 0.0f, std::cos(steer)};  // positive steer: +x
    const float r = radius_ * scale_;
    const float d = suspensionDistance_ * scale_;
    const float inertia = std::max(0.5f * mass_ * r * r, 1e-4f);
    const float h = dt / static_cast<float>(kSubsteps);
    const float damping = dampingRate_;

    RaycastHit ground;
    QueryFilter filter;
    filter.includeTriggers = false;
    filter.ignoreBody = &body;
    const bool hitGround = body.world().raycast(top, -up, d + r, ground, filter);

    if (!hitGround) {
        setAirborne();
        wheelPosition_ = top - up * d;
        // Free spin: motor, brake (never reversing) and damping.
        for (int i = 0; i < kSubsteps; ++i) {
            const float brakeSign = signOf(omega_);
            const float next = (inertia * omega_ + h * (motorTorque_ - brakeSign * brakeTorque_)) /
                               (inertia + h * damping);
            omega_ =
                (brakeTorque_ > 0.0f && omega_ != 0.0f && signOf(next) != brakeSign) ? 0.0f : next;
        }
        return;
    }

    // Suspension: compression x from 0 (fully extended) to d (fully compressed).
    const float x = d - math::clamp(ground.distance - r, 0.0f, d);
    wheelPosition_ = top - up * (d - x);
    travel_ = d > 0.0f ? 1.0f - x / d : 0.0f;
    const float rest = d * spring_.targetPosition;

    Body* groundBody = ground.body;
    const bool groundMoves = groundBody != nullptr && !groundBody->isKinematic();
    const Vector3 n = ground.normal;
    const Vector3 groundAtContact =
        groundBody != nullptr ? groundBody->pointVelocity(ground.point) : Vector3{};
    const Vector3 contactVelocity = body.pointVelocity(ground.point) - groundAtContact;
    // The rate the ray's length shrinks: the contact's closing speed along the ground normal
    // over the normal's share along the suspension. Driving along the ground compresses
    // nothing, however the body pitches or rolls.
    const float normalShare = std::max(Vector3::dot(up, n), kMinNormalShare);
    const float compressionSpeed = -Vector3::dot(contactVelocity, n) / normalShare;
    const Vector3 gravity = body.useGravity() ? body.world().gravity() : Vector3{};
    const float sprung = sprungShare_ * body.mass() * std::max(0.0f, -Vector3::dot(gravity, up));
    const float load =
        std::max(0.0f, sprung + spring_.spring * (x - rest) + spring_.damper * compressionSpeed);

    // Contact frame.
    Vector3 f = Vector3::projectOnPlane(forward, n).normalized();
    if (f == Vector3::zero()) {
        f = Vector3::cross(rotation * Vector3::right(), n).normalized();
    }
    const Vector3 s = Vector3::cross(n, f);
    float vx = Vector3::dot(contactVelocity, f);
    float vy = Vector3::dot(contactVelocity, s);
    const float gf = Vector3::dot(gravity, f);
    const float gs = Vector3::dot(gravity, s);
    const Vector3 application =
        top - up * (d * (1.0f - spring_.targetPosition) + r - forceAppPointDistance_ * scale_);
    // The mass each contact direction moves: the body's response at the application point,
    // shared among the wheels so that together they never overshoot.
    const float massX = std::max(sprungShare_ * body.effectiveMassAt(application, f), 1e-3f);
    const float massY = std::max(sprungShare_ * body.effectiveMassAt(application, s), 1e-3f);
    // A braked wheel holds the body together with the other braked wheels only, so it takes
    // its part of the mass among them (a car parked on its rear brakes must not creep).
    float brakedShares = 0.0f;
    for (const WheelCollider* w : body.wheels_) {
        if (w->enabled_ && w->brakeTorque_ > 0.0f) {
            brakedShares += w->sprungShare_;
        }
    }
    const float heldShare = brakedShares > 0.0f ? std::max(1.0f / brakedShares, 1.0f) : 1.0f;
    const float heldMass = massX * heldShare;
    // Gravity along the ground as the acceleration it gives each of those masses: it pulls on
    // the wheel's whole share of the body's weight, not only on the turning-reduced mass.
    const float weightShare = sprungShare_ * body.mass();
    // A rolling wheel leaves the slope's pull to the body: predicting it here would spin the
    // wheel ahead of a car that other wheels hold, and that spin would push the car.
    const float gx = 0.0f;
    // The suspension pushes along the wheel's up, which leans off the ground normal when the
    // body pitches or rolls: that part of the push must be held as well.
    const float pushX = gf * weightShare + load * Vector3::dot(up, f);
    const float pushY = gs * weightShare + load * Vector3::dot(up, s);
    const float gxHeld = pushX * heldShare / heldMass;
    const float gy = pushY / massY;

    const float stiffX = std::max(finiteOr(forwardFriction_.stiffness, 0.0f), 0.0f);
    const float stiffY = std::max(finiteOr(sidewaysFriction_.stiffness, 0.0f), 0.0f);
    const float limitX = load * stiffX * forwardFriction_.peak();
    const float limitY = load * stiffY * sidewaysFriction_.peak();

    // Each sub-step solves the tyre force implicitly against the slip it causes (secant
    // stiffness of the curve), so large torques and loads at 50 Hz stay stable, and a wheel
    // held by its brake cancels the contact's motion (gravity included) up to the grip limit.
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (int i = 0; i < kSubsteps; ++i) {
        // Sideways.
        const float floorY = std::max(std::fabs(vx), kLateralFloor);
        const float angle = std::atan2(vy, floorY);
        const float ky = contactStiffness(sidewaysFriction_, load * stiffY, angle, vy, floorY,
                                          std::max(std::fabs(vx), std::fabs(vy)), massY, h);
        float fy = -ky * (vy + h * gy) / (1.0f + ky * h / massY);
        fy = math::clamp(fy, -limitY, limitY);

        // Forward.
        const float rim = omega_ * r;
        const float slipSpeed = rim - vx;
        const float floorX = std::max({std::fabs(rim), std::fabs(vx), kLongitudinalFloor});
        const float ratio = slipSpeed / floorX;
        const float kx = contactStiffness(forwardFriction_, load * stiffX, ratio, slipSpeed, floorX,
                                          std::max(std::fabs(vx), std::fabs(rim)), heldMass, h);
        float fx = 0.0f;
        bool locked = false;
        float brakeSign = signOf(omega_);
        if (brakeTorque_ > 0.0f) {
            // Held at zero spin: the contact slides at -vx.
            const float held =
                math::clamp(-kx * (vx + h * gxHeld) / (1.0f + kx * h / heldMass), -limitX, limitX);
            const float needed = motorTorque_ - r * held - damping * omega_ + inertia * omega_ / h;
            if (std::fabs(needed) <= brakeTorque_) {
                locked = true;
                fx = held;
            } else if (omega_ == 0.0f) {
                brakeSign = signOf(needed);
            }
        }
        const float drive = motorTorque_ - brakeSign * brakeTorque_;
        const float spinMass = inertia + h * damping;
        if (!locked) {
            const float free = r * (inertia * omega_ + h * drive) / spinMass - vx - h * gx;
            fx = kx * free / (1.0f + kx * h * r * r / spinMass + kx * h / massX);
            fx = math::clamp(fx, -limitX, limitX);
        }

        // Combined grip: keep the pair inside the friction ellipse.
        if (limitX > 0.0f && limitY > 0.0f) {
            const float ex = fx / limitX;
            const float ey = fy / limitY;
            const float q = ex * ex + ey * ey;
            if (q > 1.0f) {
                const float k = 1.0f / std::sqrt(q);
                fx *= k;
                fy *= k;
            }
        }

        if (locked) {
            omega_ = 0.0f;
        } else {
            const float next = (inertia * omega_ + h * (drive - r * fx)) / spinMass;
            const bool reversedByBrake =
                brakeTorque_ > 0.0f && brakeSign != 0.0f && signOf(next) == -brakeSign;
            omega_ = reversedByBrake ? 0.0f : next;
        }
        vx += locked ? h * (fx / heldMass + gxHeld) : h * (fx / massX + gx);
        vy += h * (fy / massY + gy);
        sumX += fx;
        sumY += fy;
    }
    const float fx = sumX / static_cast<float>(kSubsteps);
    const float fy = sumY / static_cast<float>(kSubsteps);

    const Vector3 force = up * load + f * fx + s * fy;
    body.addForceAtPosition(force, application);
    if (groundMoves) {
        groundBody->addForceAtPosition(-force, ground.point);
    }

    const float rim = omega_ * r;
    grounded_ = true;
    hit_.point = ground.point;
    hit_.normal = n;
    hit_.forwardDir = f;
    hit_.sidewaysDir = s;
    hit_.force = load;
    hit_.forwardSlip = (rim - vx) / std::max({std::fabs(rim), std::fabs(vx), kLongitudinalFloor});
    hit_.sidewaysSlip = std::atan2(vy, std::max(std::fabs(vx), kLateralFloor));
    hit_.collider = ground.collider;
}

}  // namespace engine::physics
