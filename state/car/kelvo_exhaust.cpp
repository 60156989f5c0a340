/*
 * Decides each frame whether the exhaust shows flames and drives particles, light and sound
 * together. Flames come from lifting off the gas in a narrow band of engine speed, from strong
 * boost, or from the preview switch. Start finds the controller and makes the sound source; Update
 * then either lights everything or hands over to FlameOff.
 */
#include "state/car/kelvo_exhaust.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_create_audio_source.h"
#include "state/car/kelvo_settings.h"

void Kelvo_Exhaust::Start() {
    KelvoSettingsInstance = Kelvo_Settings::Instance();
    if (KelvoSettingsInstance && KelvoSettingsInstance->dontUseAnyParticleEffects) {
        // Removes the whole exhaust object, so its light and its sound go with the particles.
        engine().destroy(gameObject());
        return;
    }
    carController = gameObject().componentInParent<Kelvo_CarControllerV3>(true);
    if (flame) {
        // Both handles name the same particle system: one is used to switch emission, the other to
        // set the colour.
        subEmission = flame;
        // Without any flame clip the source stays without a clip and never plays.
        std::shared_ptr<engine::AudioClip> first;
        if (KelvoSettingsInstance && !KelvoSettingsInstance->exhaustFlameClips.empty()) {
            first = KelvoSettingsInstance->exhaustFlameClips.front();
        }
        flameSource =
            Kelvo_CreateAudioSource::NewAudioSource(gameObject(), "Exhaust Flame AudioSource",
                                                    10.0f, 25.0f, 1.0f, first, false, false, false);
    }
}

// Runs every frame without flames, so each step may be repeated and a missing part is skipped.
void Kelvo_Exhaust::FlameOff() {
    if (engine::ParticleSystem* emission = subEmission.get()) {
        emission->emissionEnabled = false;
    }
    if (engine::Light* light = flameLight.get()) {
        light->gameObject().SetActive(false);
    }
    if (engine::AudioSource* source = flameSource.get(); source && source->isPlaying()) {
        source->stop();
    }
}

void Kelvo_Exhaust::Update() {
    const Kelvo_CarControllerV3* car = carController.get();
    if (!car || !car->engineRunning) {
        FlameOff();
        return;
    }
    const float gas = car->_gasInput();
    const float boost = car->_boostInput();
    // Pressing the gas refills the time allowance for the next lift-off.
    if (gas >= 0.25f) {
        flameTime = 0.0f;
    }
    // flameTime grows only in frames with flames. Lifting off at 7000 therefore uses up nothing
    // until the engine has fallen to 5500; then the pops last about half a second, and the gas
    // must be pressed again for more.
    const bool pops = car->useExhaustFlame && car->engineRPM >= 5000.0f &&
                      car->engineRPM <= 5500.0f && gas <= 0.25f && flameTime <= 0.5f;
    if (!(pops || boost >= 1.5f || previewFlames)) {
        FlameOff();
        return;
    }
    flameTime += engine().time().frameTime();
    if (engine::ParticleSystem* emission = subEmission.get()) {
        emission->emissionEnabled = true;
    }
    const engine::Color color = boost >= 1.5f ? boostFlameColor : flameColor;
    engine::AudioSource* source = flameSource.get();
    if (engine::Light* light = flameLight.get()) {
        light->gameObject().SetActive(true);
        // Drawn anew each frame, which makes the light flicker: at a pitch of 1 it lies between
        // 1.25 and 5.
        light->intensity =
            (source ? source->pitch : 1.0f) * 5.0f * engine().random().range(0.25f, 1.0f);
        light->color = color;
    }
    if (engine::ParticleSystem* particles = flame.get()) {
        particles->startColor = color;
    }
    // Without settings this is an empty list. The decltype does not evaluate its expression, so
    // the null pointer is not followed, and the reference keeps the temporary alive.
    const auto& clips = KelvoSettingsInstance
                            ? KelvoSettingsInstance->exhaustFlameClips
                            : decltype(KelvoSettingsInstance->exhaustFlameClips){};
    // A new clip is drawn once the last one has ended, so a long flame strings sounds together and
    // does not restart one every frame.
    if (source && !source->isPlaying() && !clips.empty()) {
        source->clip = clips[static_cast<std::size_t>(
            engine().random().range(0, static_cast<int>(clips.size())))];
        source->play();
    }
}

void Kelvo_Exhaust::Register(engine::ComponentRegistry& registry) {
    using X = Kelvo_Exhaust;
    // What Start finds or makes for itself, such as the controller and the sound source, has no
    // entry here.
    registry.add<X>("Kelvo_Exhaust")
        .field("flame", &X::flame)
        .field("flameLight", &X::flameLight)
        .field("flameTime", &X::flameTime)
        .field("flameColor", &X::flameColor)
        .field("boostFlameColor", &X::boostFlameColor)
        .field("previewFlames", &X::previewFlames);
}
