// The controller's sound sources: made once at set-up, then the wind, brake and engine layers
// each frame.

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/media/audio/audio_source.h"
#include "engine/physics/wheel_collider.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_create_audio_source.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/the_manager.h"

using engine::math::clamp;
using engine::math::clamp01;

// The looping wind, brake and engine layers start at once with zero volume, so the per-frame code
// can fade them in by volume alone.
void Kelvo_CarControllerV3::SoundsInitialize() {
    Kelvo_Settings& settings = KelvoSettings();
    engine::GameObject& car = gameObject();
    // Binds the car and passes false for the last flag, so the calls below differ only in name,
    // distances, volume, clip, looping and immediate play.
    auto make = [&car](const char* name, float min, float max, float volume,
                       std::shared_ptr<engine::AudioClip> clip, bool loop, bool play) {
        return Kelvo_CreateAudioSource::NewAudioSource(car, name, min, max, volume, std::move(clip),
                                                       loop, play, false);
    };
    engineSoundOn =
        make("Engine Sound On AudioSource", 5.0f, 50.0f, 0.0f, engineClipOn, true, true);
    engineSoundOff =
        make("Engine Sound Off AudioSource", 5.0f, 25.0f, 0.0f, engineClipOff, true, true);
    engineSoundIdle =
        make("Engine Sound Idle AudioSource", 5.0f, 25.0f, 0.0f, engineClipIdle, true, true);
    // Not started here: GearBox plays it when the car goes into reverse and stops it afterwards.
    reversingSound =
        make("Reverse Sound AudioSource", 1.0f, 10.0f, 0.0f, settings.reversingClip, true, false);
    windSound = make("Wind Sound AudioSource", 1.0f, 10.0f, 0.0f, settings.windClip, true, true);
    brakeSound = make("Brake Sound AudioSource", 1.0f, 10.0f, 0.0f, settings.brakeClip, true, true);
    if (useNOS) {
        NOSSound = make("NOS Sound AudioSource", 20.0f, 50.0f, 1.0f, settings.NOSClip, true, false);
        NOSSoundTwo =
            make("NOS Sound AudioSourceTwo", 30.0f, 50.0f, 1.0f, settings.NOSClipTwo, true, false);
        NOSSoundStart = make("NOS Start Sound AudioSource", 5.0f, 10.0f, 0.7f,
                             settings.NOSStartClip, false, false);
    }
    if (useNOS || useTurbo) {
        // Created without a clip, so one has to be assigned before this source can be heard.
        blowSound = make("NOS Blow", 1.0f, 10.0f, 1.0f, nullptr, false, false);
    }
    if (useTurbo) {
        turboSoundDistance = 0.4f;
        turboSound = make("Turbo Sound AudioSource", turboSoundDistance, 10.0f, 0.0f,
                          settings.turboClip, true, true);
        // The filter is attached to the turbo source, so that source has to exist first.
        Kelvo_CreateAudioSource::NewHighPassFilter(turboSound, 10000.0f, 10);
    }
}

// The wind is set before the brake, because the brake part returns early when its source is
// missing or the car is not in a forward gear.
void Kelvo_CarControllerV3::Sounds() {
    Kelvo_Settings& settings = KelvoSettings();
    if (engine::AudioSource* wind = windSound.get()) {
        // Volume grows in proportion to speed and is full at 300; at 150 it is half the maximum.
        wind->volume = settings.maxWindSoundVolume * clamp01(speed / 300.0f);
        wind->pitch = engine().random().range(0.9f, 1.0f);
    }
    engine::AudioSource* brake = brakeSound.get();
    if (!brake) {
        return;
    }
    if (direction != 1) {
        brake->volume = 0.0f;
        return;
    }
    const engine::physics::WheelCollider* fl =
        FrontLeftWheelCollider ? FrontLeftWheelCollider->wheelCollider() : nullptr;
    const engine::physics::WheelCollider* fr =
        FrontRightWheelCollider ? FrontRightWheelCollider->wheelCollider() : nullptr;
    // The denominator below is both front wheels at full brakeTorque. With a brakeTorque of 2000
    // and 1000 on each wheel, b is 2000 / 4000 = 0.5.
    const float torques = (fl ? fl->brakeTorque() : 0.0f) + (fr ? fr->brakeTorque() : 0.0f);
    const float b = brakeTorque > 0.0f ? clamp01(torques / (2.0f * brakeTorque)) : 0.0f;
    // Fades the sound out as the front left wheel slows below 50 rpm, so a car held still on the
    // brakes is silent. At 25 rpm r is 0.5, and with b at 0.5 the volume is a quarter of the
    // maximum.
    const float r = clamp01((fl ? fl->rpm() : 0.0f) / 50.0f);
    brake->volume = settings.maxBrakeSoundVolume * clamp01(b * r);
}

void Kelvo_CarControllerV3::ApplyEngineSound(float torque) {
    (void)torque;  // the layers follow the revolutions and the gas, not the wheel's torque
    if (TheManager::menu) {
        return;
    }
    engine::AudioSource* layers[] = {engineSoundOn.get(), engineSoundOff.get(),
                                     engineSoundIdle.get()};
    // With a step of 0.02 s the rate is 1 and the pitch jumps straight to its target; with 0.01 s
    // it covers half the gap per call.
    const float rate = clamp01(PhysicsStep() * 50.0f);
    if (engineRunning) {
        for (engine::AudioSource* layer : layers) {
            if (layer && !layer->isPlaying()) {
                layer->play();
            }
        }
    } else {
        // With the engine off, the pitches sink towards zero, and the layers stop together only
        // when each is at 0.1 or below.
        bool allLow = true;
        for (engine::AudioSource* layer : layers) {
            if (layer) {
                layer->pitch = engine::math::lerp(layer->pitch, 0.0f, rate);
                allLow = allLow && layer->pitch <= 0.1f;
            }
        }
        if (allLow) {
            for (engine::AudioSource* layer : layers) {
                if (layer) {
                    layer->stop();
                }
            }
            return;
        }
    }
    // The scale is a fixed 7000 revolutions, whatever maxEngineRPM is: 3500 gives a pitch halfway
    // between the two limits.
    const float pitch =
        engine::math::lerp(minEngineSoundPitch, maxEngineSoundPitch, clamp01(engineRPM / 7000.0f));
    for (engine::AudioSource* layer : layers) {
        if (layer) {
            layer->pitch = engine::math::lerp(layer->pitch, pitch, rate);
        }
    }
    const float gas = _gasInput();
    if (engine::AudioSource* on = layers[0]) {
        // Clamping keeps this layer at its minimum volume even with the pedal released.
        on->volume = clamp(gas, minEngineSoundVolume, maxEngineSoundVolume);
    }
    if (engine::AudioSource* off = layers[1]) {
        // The idle volume is set further down, so this reads the value left by the previous call.
        const float idleVolume = layers[2] ? layers[2]->volume : 0.0f;
        off->volume = clamp((1.0f - gas) - idleVolume, minEngineSoundVolume, maxEngineSoundVolume);
    }
    if (engine::AudioSource* idle = layers[2]) {
        // Idle fades to silence at half of maxEngineRPM. With a maximum of 7000, 1750 revolutions
        // give half the maximum volume.
        idle->volume = maxEngineSoundVolume * (1.0f - clamp01(engineRPM / (maxEngineRPM * 0.5f)));
    }
}
