/*
 * Gives the registry the names under which media enums, assets, records and components are known,
 * and ties each name to a C++ member. It runs as one straight list with no branches. Enum names
 * come before the components that use them, records before their holders, and a base type before
 * the types that name it as their second template argument. A derived entry lists only its own
 * members, so the rest have to be looked up under its base.
 */
#include "engine/core/registry.h"
#include "engine/media/anim/animator.h"
#include "engine/media/audio/audio_high_pass_filter.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/nav/nav_components.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/renderer.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"

namespace engine {

void RegisterMediaComponents(ComponentRegistry& reg) {
    // The strings are separate from the C++ enumerators even though they are spelled alike.
    // Renaming an enumerator leaves the registered name as it was, while editing a string changes
    // the name the registry knows.
    reg.enumNames<ShadowCasting>({{"Off", ShadowCasting::Off},
                                  {"On", ShadowCasting::On},
                                  {"TwoSided", ShadowCasting::TwoSided},
                                  {"ShadowsOnly", ShadowCasting::ShadowsOnly}});
    reg.enumNames<PrimitiveShape>({{"None", PrimitiveShape::None},
                                   {"Box", PrimitiveShape::Box},
                                   {"Plane", PrimitiveShape::Plane},
                                   {"Cylinder", PrimitiveShape::Cylinder},
                                   {"Sphere", PrimitiveShape::Sphere}});
    reg.enumNames<TweenStyle>({{"Once", TweenStyle::Once},
                               {"Loop", TweenStyle::Loop},
                               {"PingPong", TweenStyle::PingPong}});
    reg.enumNames<ImageType>({{"Simple", ImageType::Simple},
                              {"Sliced", ImageType::Sliced},
                              {"Tiled", ImageType::Tiled},
                              {"Filled", ImageType::Filled}});

    // The calls chain, each adding one member to the type just registered. The pointer to member
    // carries the member's type, so the type is not spelled out again here.
    reg.asset<Texture>("Texture")
        .field("width", &Texture::width)
        .field("height", &Texture::height)
        .field("file", &Texture::file);
    // Only depth is listed, since width, height and file already stand under Texture.
    reg.asset<RenderTexture, Texture>("RenderTexture").field("depth", &RenderTexture::depth);
    reg.asset<Sprite>("Sprite").field("texture", &Sprite::texture);
    reg.asset<AudioClip>("AudioClip")
        .field("length", &AudioClip::length)
        .field("file", &AudioClip::file);
    // Material and Mesh list themselves in their own Register functions, so their entries are to
    // be changed there.
    Material::Register(reg);
    Mesh::Register(reg);

    // The registered name drops the underscore of materials_. Taking this pointer compiles only
    // while the function may access the member, so a class that makes such a member private has to
    // grant access here.
    reg.add<Renderer>("Renderer").field("materials", &Renderer::materials_);
    reg.add<MeshRenderer, Renderer>("MeshRenderer")
        .field("shadowCastingMode", &MeshRenderer::shadowCastingMode)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
    // The registered name "mesh" stands for sharedMesh_, so searching the code for one does not
    // lead to the other.
    reg.add<MeshFilter>("MeshFilter")
        .field("mesh", &MeshFilter::sharedMesh_)
        .field("primitive", &MeshFilter::primitive)
        .field("primitiveSize", &MeshFilter::primitiveSize);
    // aspect is entered with state() and not field(), which sets it apart from the six camera
    // settings listed before it. AudioSource does the same with isPlaying and time.
    reg.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("targetTexture", &Camera::targetTexture)
        .state("aspect", &Camera::aspect);
    reg.add<BlurEffect>("BlurEffect").field("blurSize", &BlurEffect::blurSize);
    reg.enumNames<LightType>({{"Spot", LightType::Spot},
                              {"Directional", LightType::Directional},
                              {"Point", LightType::Point}});
    // spotAngle carries its limits with it: 1 and 179 are the ends of its range, so 0 and a flat
    // 180 both fall outside.
    reg.add<Light>("Light")
        .field("type", &Light::type)
        .field("range", &Light::range)
        .field("intensity", &Light::intensity)
        .field("color", &Light::color)
        .field("spotAngle", &Light::spotAngle, FieldRange{1.0, 179.0});
    reg.add<LensFlare>("LensFlare")
        .field("brightness", &LensFlare::brightness)
        .field("color", &LensFlare::color);
    reg.add<Projector>("Projector")
        .field("orthographic", &Projector::orthographic)
        .field("orthographicSize", &Projector::orthographicSize)
        .field("aspectRatio", &Projector::aspectRatio)
        .field("fieldOfView", &Projector::fieldOfView)
        .field("farClipPlane", &Projector::farClipPlane)
        .field("material", &Projector::material);
    // It adds no members of its own; the entry makes the type known by name and links it to
    // Renderer, where materials is listed.
    reg.add<ParticleSystemRenderer, Renderer>("ParticleSystemRenderer");
    // The method names are capitalised while the C++ functions are play and stop. Code that goes
    // by name depends on the strings, so renaming the functions needs only the pointers updated.
    reg.add<ParticleSystem>("ParticleSystem")
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startColor", &ParticleSystem::startColor)
        .field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .field("velocityMultiplierY", &ParticleSystem::velocityMultiplierY)
        .method("Play", &ParticleSystem::play)
        .method("Stop", &ParticleSystem::stop);
    // The fields are the source's settings, whereas isPlaying and time describe playback under way
    // and are therefore entered as state. Play and Stop follow the same capitalised naming as in
    // ParticleSystem.
    reg.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("dopplerLevel", &AudioSource::dopplerLevel)
        .state("isPlaying", &AudioSource::isPlaying)
        .state("time", &AudioSource::time)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
    reg.add<AudioHighPassFilter>("AudioHighPassFilter")
        .field("cutoffFrequency", &AudioHighPassFilter::cutoffFrequency)
        .field("resonance", &AudioHighPassFilter::resonance);
    // A component without fields still needs its entry, or the registry would have no name for it.
    reg.add<AudioListener>("AudioListener");
    reg.add<AudioReverbZone>("AudioReverbZone")
        .field("minDistance", &AudioReverbZone::minDistance)
        .field("maxDistance", &AudioReverbZone::maxDistance);
    // Entered as a record because it is plain data and not a component; Animator's events below
    // are made of it, so it is registered first.
    reg.record<AnimationEvent>("AnimationEvent")
        .field("time", &AnimationEvent::time)
        .field("method", &AnimationEvent::method);
    reg.add<Animator>("Animator")
        .field("speed", &Animator::speed)
        .field("events", &Animator::events);

    // The build settings form one record, which NavMeshSurface exposes as the single field
    // "settings". A new setting is therefore added here and not on the surface.
    reg.record<NavBuildSettings>("NavBuildSettings")
        .field("agentRadius", &NavBuildSettings::agentRadius)
        .field("agentHeight", &NavBuildSettings::agentHeight)
        .field("agentMaxClimb", &NavBuildSettings::agentMaxClimb)
        .field("agentMaxSlope", &NavBuildSettings::agentMaxSlope)
        .field("cellSize", &NavBuildSettings::cellSize)
        .field("cellHeight", &NavBuildSettings::cellHeight);
    reg.add<NavMeshSurface>("NavMeshSurface").field("settings", &NavMeshSurface::settings);
    reg.add<NavMeshAgent>("NavMeshAgent")
        .field("speed", &NavMeshAgent::speed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("snapDistance", &NavMeshAgent::snapDistance);

    reg.add<Canvas>("Canvas").field("sortingOrder", &Canvas::sortingOrder);
    reg.add<RectTransform>("RectTransform")
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta);
    // color and raycastTarget are shared by Text and Image, which name Graphic as their base and
    // do not list them again.
    reg.add<Graphic>("Graphic")
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget);
    reg.add<Text, Graphic>("Text").field("text", &Text::text).field("fontSize", &Text::fontSize);
    reg.add<Image, Graphic>("Image")
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillAmount", &Image::fillAmount);
    // This interactable belongs to the group and is a different member from the one in Selectable,
    // despite the equal name.
    reg.add<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    reg.add<PointerEvents>("PointerEvents");
    // Button, Slider and Toggle build on this entry, so interactable is registered once for all
    // three.
    reg.add<Selectable>("Selectable").field("interactable", &Selectable::interactable);
    reg.add<Button, Selectable>("Button").field("onClick", &Button::onClick);
    // "value" is bound to the stored member value_. A write through a pointer to data runs no
    // setter, so by itself it neither applies minValue, maxValue and wholeNumbers nor raises
    // onValueChanged.
    reg.add<Slider, Selectable>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged);
    // isOn_ is likewise the raw member, so storing through it does not in itself raise
    // onValueChanged.
    reg.add<Toggle, Selectable>("Toggle")
        .field("isOn", &Toggle::isOn_)
        .field("onValueChanged", &Toggle::onValueChanged);

    reg.add<UiWidget>("UiWidget").field("color", &UiWidget::color).field("depth", &UiWidget::depth);
    reg.add<UiLabel, UiWidget>("UiLabel").field("text", &UiLabel::text);
    reg.add<UiSprite, UiWidget>("UiSprite")
        .field("sprite", &UiSprite::sprite)
        .field("fillAmount", &UiSprite::fillAmount);
    reg.add<UiTexture, UiWidget>("UiTexture").field("mainTexture", &UiTexture::mainTexture);
    // UiPanel names no base, so its alpha and depth are its own members; the depth in UiWidget is
    // a separate one.
    reg.add<UiPanel>("UiPanel").field("alpha", &UiPanel::alpha).field("depth", &UiPanel::depth);
    reg.add<UiWidgetCollider>("UiWidgetCollider")
        .field("center", &UiWidgetCollider::center)
        .field("size", &UiWidgetCollider::size);
    // "OnClick" and "OnPress" are spelled like the messages ToolkitInput sends to the widget it
    // pressed, so these strings have to stay in step with that class. The field onClick and the
    // method OnClick differ only in the case of the first letter and are two separate entries.
    reg.add<UiButton>("UiButton")
        .field("onClick", &UiButton::onClick)
        .field("defaultColor", &UiButton::defaultColor)
        .field("isEnabled", &UiButton::isEnabled_)
        .method("OnClick", &UiButton::OnClick)
        .method("OnPress", &UiButton::OnPress);
    reg.add<UiSlider>("UiSlider")
        .field("value", &UiSlider::value_)
        .field("onChange", &UiSlider::onChange);
    reg.add<UiScrollView>("UiScrollView").field("momentumAmount", &UiScrollView::momentumAmount);
    reg.add<UiCenterOnChild>("UiCenterOnChild");
    // Registered ahead of UiTweener, whose "curve" field is the list of these keys, held in
    // curveKeys.
    reg.record<TweenCurveKey>("TweenCurveKey")
        .field("time", &TweenCurveKey::time)
        .field("value", &TweenCurveKey::value)
        .field("inTangent", &TweenCurveKey::inTangent)
        .field("outTangent", &TweenCurveKey::outTangent);
    // Timing, curve, style and playback methods live here for the whole tween family, so a change
    // reaches each of the tweens below. duration and startDelay share one range constant, and
    // altering it moves the limits of both.
    reg.add<UiTweener>("UiTweener")
        .field("duration", &UiTweener::duration, kDurationRange)
        .field("curve", &UiTweener::curveKeys)
        .field("startDelay", &UiTweener::startDelay, kDurationRange)
        .field("style", &UiTweener::style)
        .field("ignoreTimeScale", &UiTweener::ignoreTimeScale)
        .field("onFinished", &UiTweener::onFinished)
        .method("PlayForward", &UiTweener::PlayForward)
        .method("PlayReverse", &UiTweener::PlayReverse)
        .method("ResetToBeginning", &UiTweener::ResetToBeginning);
    // From here on each tween adds just its end points, from and to, on top of UiTweener.
    // TweenPosition has one more field, worldSpace.
    reg.add<TweenAlpha, UiTweener>("TweenAlpha")
        .field("from", &TweenAlpha::from)
        .field("to", &TweenAlpha::to);
    reg.add<TweenPosition, UiTweener>("TweenPosition")
        .field("from", &TweenPosition::from)
        .field("to", &TweenPosition::to)
        .field("worldSpace", &TweenPosition::worldSpace);
    reg.add<TweenScale, UiTweener>("TweenScale")
        .field("from", &TweenScale::from)
        .field("to", &TweenScale::to);
    reg.add<TweenRotation, UiTweener>("TweenRotation")
        .field("from", &TweenRotation::from)
        .field("to", &TweenRotation::to);
    // A further tween type follows the same pattern: name UiTweener as the base and list only the
    // new members, because repeating duration or style would enter them a second time.
    reg.add<TweenColor, UiTweener>("TweenColor")
        .field("from", &TweenColor::from)
        .field("to", &TweenColor::to);
}

}  // namespace engine
