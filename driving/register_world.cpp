/*
 * Ties C++ members to the text names by which content and callers reach them, using chained
 * builder calls. Two entry points share the work: one creates a registration for each world prop,
 * pedestrian and pause-related component, while the other extends a controller registration that
 * its caller has already opened. Each entry pairs a string with a pointer to a member. The
 * compiler checks the pointer but not the string, so a mistyped name still builds. No component is
 * created and no game logic runs here; the calls only describe types to the registry.
 */
#include "driving/register_world.h"

#include "driving/menu_controller.h"
#include "driving/menu_operation_trigger.h"
#include "driving/pedestrians/npc_wander.h"
#include "driving/pedestrians/optimized_npc_manager.h"
#include "driving/props/world_props.h"
#include "driving/rewarded_ad_timer.h"
#include "engine/media/anim/animator.h"
#include "engine/media/audio/audio_clip.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/nav/nav_components.h"
#include "engine/media/render/material.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/rigidbody.h"
#include "state/scene/scene_opener_button.h"

// Works on the caller's builder by reference and never calls add itself, so the MenuController
// registration must exist before this runs, and the entries land in that same registration. The
// string is separate from the member it stands for: renaming a C++ member means changing only the
// pointer, while changing the string also breaks content or triggers that still use the old name.
// Odd spellings such as "ResetCarTOStartPoint" and "OpenMoreapps" therefore have to stay as they
// are unless their users change too.
void AddWorldAndPauseEntries(engine::ComponentBuilder<MenuController>& m) {
    using M = MenuController;
    // One chain holds two groups: world zones, pickups, crash effects and messages first, then the
    // pause menu from "pauseGeneralParent" on. Zone operations come in pairs, which suits an
    // InteractiveTrigger: with "EnableCity" as its enter name and "DisableCity" as its exit name,
    // both resolve to methods bound here. RestartGame, BackToGarage and UiCenterMap are bound with
    // routine instead of method, so "RestartGameButton" and "RestartGame" are two different
    // entries and a caller must pick the right one. The slider setters mostly follow their
    // slider's name, but guiSizeSlider goes with "SetGuiSizeValue".
    m.field("defaultCameraFar", &M::defaultCameraFar)
        .field("generalCashParent", &M::generalCashParent)
        .field("generalCashPivot", &M::generalCashPivot)
        .field("generalCashLabel", &M::generalCashLabel)
        .field("generalScoreParent", &M::generalScoreParent)
        .field("diamondCollectParent", &M::diamondCollectParent)
        .field("diamondCollectPivot", &M::diamondCollectPivot)
        .field("diamondVortex", &M::diamondVortex)
        .field("mapCollectedParent", &M::mapCollectedParent)
        .field("mapCollectedBackground", &M::mapCollectedBackground)
        .field("lockedMapParent", &M::lockedMapParent)
        .field("lockedMapTitle", &M::lockedMapTitle)
        .field("lockedMapInfo", &M::lockedMapInfo)
        .field("shopEnterParent", &M::shopEnterParent)
        .field("shopEnterPivot", &M::shopEnterPivot)
        .field("shopEnterTitle", &M::shopEnterTitle)
        .field("shopEnterDescriptionLabel", &M::shopEnterDescriptionLabel)
        .field("shopEnterButtonOpener", &M::shopEnterButtonOpener)
        .field("messageParent", &M::messageParent)
        .field("messagePivot", &M::messagePivot)
        .field("messageLabel", &M::messageLabel)
        .field("audioReverbZone", &M::audioReverbZone)
        .field("repairedEffect", &M::repairedEffect)
        .field("tireCollectedEffect", &M::tireCollectedEffect)
        .field("tiresAttentionParent", &M::tiresAttentionParent)
        .field("crashedWarningParent", &M::crashedWarningParent)
        .field("crashSmoke", &M::crashSmoke)
        .field("crashFinishedSmoke", &M::crashFinishedSmoke)
        .field("rimSparkleParticleObject", &M::rimSparkleParticleObject)
        .field("rimOuter", &M::rimOuter)
        .field("tireExplodeParticle", &M::tireExplodeParticle)
        .field("tireBlowClip", &M::tireBlowClip)
        .field("rimSparkleObjectRL", &M::rimSparkleObjectRL)
        .field("rimSparkleObjectRR", &M::rimSparkleObjectRR)
        .field("rimOutRL", &M::rimOutRL)
        .field("rimOutRR", &M::rimOutRR)
        .field("defaultForwardFriction", &M::defaultForwardFriction)
        .field("defaultSidewaysFriction", &M::defaultSidewaysFriction)
        .method("EnableCity", &M::EnableCity)
        .method("DisableCity", &M::DisableCity)
        .method("EnableOffroad", &M::EnableOffroad)
        .method("DisableOffroad", &M::DisableOffroad)
        .method("EnableAirport", &M::EnableAirport)
        .method("DisableAirport", &M::DisableAirport)
        .method("EnablePort", &M::EnablePort)
        .method("DisablePort", &M::DisablePort)
        .method("AudioReverbZoneEnter", &M::AudioReverbZoneEnter)
        .method("AudioReverbZoneExit", &M::AudioReverbZoneExit)
        .method("MapCollected", &M::MapCollected)
        .method("ResetCar", &M::ResetCar)
        .method("ResetCarTOStartPoint", &M::ResetCarTOStartPoint)
        .method("RepairCar", &M::RepairCar)
        .method("RepairCarTrigger", &M::RepairCarTrigger)
        .method("TireTrigger", &M::TireTrigger)
        .method("BurnedTires", &M::BurnedTires)
        .method("CrashedCarFinished", &M::CrashedCarFinished)
        .method("DisableEffects", &M::DisableEffects)
        .method("DisableGeneralCash", &M::DisableGeneralCash)
        .method("DisableGeneralScore", &M::DisableGeneralScore)
        .method("DisableDiamond", &M::DisableDiamond)
        .method("DisableMapCollected", &M::DisableMapCollected)
        .method("DisableMessage", &M::DisableMessage)
        .method("OpenMessage", &M::OpenMessage)
        .field("pauseGeneralParent", &M::pauseGeneralParent)
        .field("pauseSettingsParent", &M::pauseSettingsParent)
        .field("pauseGeneralActivatedSprite", &M::pauseGeneralActivatedSprite)
        .field("pauseSettingsActivatedSprite", &M::pauseSettingsActivatedSprite)
        .field("pauseDriveLabel", &M::pauseDriveLabel)
        .field("pauseDriftLabel", &M::pauseDriftLabel)
        .field("pauseJumpLabel", &M::pauseJumpLabel)
        .field("audioVolumeSlider", &M::audioVolumeSlider)
        .field("cameraViewDistanceSlider", &M::cameraViewDistanceSlider)
        .field("arrowSensitivitySlider", &M::arrowSensitivitySlider)
        .field("steeringWheelSensitivitySlider", &M::steeringWheelSensitivitySlider)
        .field("tiltSensitivitySlider", &M::tiltSensitivitySlider)
        .field("guiSizeSlider", &M::guiSizeSlider)
        .field("kmButton", &M::kmButton)
        .field("mileButton", &M::mileButton)
        .field("KMLabels", &M::KMLabels)
        .field("KMHLabels", &M::KMHLabels)
        .field("askRewardedParent", &M::askRewardedParent)
        .field("rewardedVideoButton", &M::rewardedVideoButton)
        .field("sceneLoadFade", &M::sceneLoadFade)
        .field("mapPanel", &M::mapPanel)
        .field("moreAppsUrl", &M::moreAppsUrl)
        .method("PauseGame", &M::PauseGame)
        .method("OpenPauseGeneral", &M::OpenPauseGeneral)
        .method("OpenPauseSettings", &M::OpenPauseSettings)
        .method("UseKM", &M::UseKM)
        .method("UseMile", &M::UseMile)
        .method("SetAudioVolume", &M::SetAudioVolume)
        .method("SetCameraViewDistance", &M::SetCameraViewDistance)
        .method("SetArrowSensitivity", &M::SetArrowSensitivity)
        .method("SetSteeringWheelSensitivity", &M::SetSteeringWheelSensitivity)
        .method("SetTiltSensitivity", &M::SetTiltSensitivity)
        .method("SetGuiSizeValue", &M::SetGuiSizeValue)
        .method("RestartGameButton", &M::RestartGameButton)
        .method("BackToGarageButton", &M::BackToGarageButton)
        .routine("RestartGame", &M::RestartGame)
        .routine("BackToGarage", &M::BackToGarage)
        .method("GiveReward", &M::GiveReward)
        .method("GiveReward_2", &M::GiveReward_2)
        .method("OpenMoreapps", &M::OpenMoreapps)
        .routine("UiCenterMap", &M::UiCenterMap);
}

// Each statement opens one registration with add, giving the type's content name, and then chains
// that type's entries onto the returned builder. No builder is kept, so the entries for a type
// have to stay in its own chain. A new field on one of these components stays unknown to the
// registry until a line is added here.
void RegisterWorldComponents(engine::ComponentRegistry& reg) {
    // The last three entries use state with const getters because value, startedTime and opened
    // are static: taking the address of a static member gives a plain pointer, not the pointer to
    // member that the field entries pass. The numbers belong to the class, so two timers in a
    // scene report the same three values, while sprite and button differ per instance.
    reg.add<RewardedAdTimer>("RewardedAdTimer")
        .field("sprite", &RewardedAdTimer::sprite)
        .field("button", &RewardedAdTimer::button)
        .state("value", &RewardedAdTimer::Value)
        .state("startedTime", &RewardedAdTimer::StartedTime)
        .state("opened", &RewardedAdTimer::Opened);
    // Only fields are bound for this type, so this registration offers no operation to call by
    // name.
    reg.add<MenuOperationTrigger>("MenuOperationTrigger")
        .field("operation", &MenuOperationTrigger::operation)
        .field("withTriggerObject", &MenuOperationTrigger::withTriggerObject)
        .field("text", &MenuOperationTrigger::text);
    // This type is declared beside RewardedAdTimer, whose header supplies both. Its four entries
    // are all handles to other objects, so the component is nothing more than what content fills
    // in.
    reg.add<ShopEnterKeeper>("ShopEnterKeeper")
        .field("button", &ShopEnterKeeper::button)
        .field("title", &ShopEnterKeeper::title)
        .field("shopIcon", &ShopEnterKeeper::shopIcon)
        .field("descriptionLabel", &ShopEnterKeeper::descriptionLabel);

    // The small props below mostly bind their tuning values without a range, so no limit is stated
    // for them at this point.
    reg.add<BasicTurner>("BasicTurner").field("speed", &BasicTurner::speed);
    reg.add<DistanceDisableObject>("DistanceDisableObject")
        .field("distance", &DistanceDisableObject::distance)
        .field("objectToDisable", &DistanceDisableObject::objectToDisable);
    reg.add<HammerMover>("HammerMover").field("rotateZ", &HammerMover::rotateZ);
    reg.add<InstantiatorAwake>("InstantiatorAwake").field("prefab", &InstantiatorAwake::prefab);
    // The duration gets engine::kDurationRange while the distance gets no range. The same constant
    // also covers both wait times of NPCWander below, so changing it affects three fields in this
    // function.
    reg.add<PlatformMover>("PlatformMover")
        .field("moveDistance", &PlatformMover::moveDistance)
        .field("movingTime", &PlatformMover::movingTime, engine::kDurationRange);
    reg.add<RigidbodyRotator>("RigidbodyRotator")
        .field("rb", &RigidbodyRotator::rb)
        .field("velocity", &RigidbodyRotator::velocity)
        .field("dr", &RigidbodyRotator::dr);
    // The lower-case letters in "Animationtexture" and "Animationspeed" match the C++ names and
    // are part of the registered strings.
    reg.add<Animationtexture>("Animationtexture")
        .field("Animationspeed", &Animationtexture::Animationspeed)
        .field("uvOffset", &Animationtexture::uvOffset)
        .field("mat", &Animationtexture::mat);

    using O = OptimizedNPCManager;
    // The population cap is the one entry here with its own range, 0 to 1000; the three distances
    // have none and are bound one by one, so nothing in this chain relates the minimum to the
    // maximum. The pools and checkTimer are working data, yet they are bound with field just like
    // the settings, since they are ordinary members and need no getter.
    reg.add<O>("OptimizedNPCManager")
        .field("npcPrefabs", &O::npcPrefabs)
        .field("maxActiveNPCs", &O::maxActiveNPCs, engine::FieldRange{0, 1000})
        .field("minSpawnDistance", &O::minSpawnDistance)
        .field("maxSpawnDistance", &O::maxSpawnDistance)
        .field("despawnDistance", &O::despawnDistance)
        .field("playerTransform", &O::playerTransform)
        .field("activePool", &O::activePool)
        .field("inactivePool", &O::inactivePool)
        .field("checkTimer", &O::checkTimer);
    using W = NPCWander;
    // Each wait time is held to the duration range separately, so their order relative to each
    // other is not expressed here. The isWaiting and isDead flags are bound as fields beside the
    // settings. The two methods at the end make the ragdoll switch and the choice of a new
    // destination reachable by name as well as from C++.
    reg.add<W>("NPCWander")
        .field("agent", &W::agent)
        .field("animator", &W::animator)
        .field("waypoints", &W::waypoints)
        .field("wanderRadius", &W::wanderRadius)
        .field("minWaitTime", &W::minWaitTime, engine::kDurationRange)
        .field("maxWaitTime", &W::maxWaitTime, engine::kDurationRange)
        .field("impactForce", &W::impactForce)
        .field("isWaiting", &W::isWaiting)
        .field("isDead", &W::isDead)
        .field("ragdollRigidbodies", &W::ragdollRigidbodies)
        .field("ragdollColliders", &W::ragdollColliders)
        .field("mainCollider", &W::mainCollider)
        .method("SetRagdollState", &W::SetRagdollState)
        .method("SetNewDestination", &W::SetNewDestination);
}
