/*
 * Turns game time into colours, alphas, light levels, scrolling and motion. Components that keep a
 * material look it up in start and write to it in update or fixedUpdate; the kept pointer is
 * tested before each use, so a failed lookup logs one error and then paints nothing. Others do
 * their work in start alone, such as setting the fog, choosing a texture or chaining hinge joints.
 * The reflect functions separate values that scene data sets (field) from state the component
 * fills in while running (codeOnly).
 */
#include "staging/visual_effects.h"

#include <cmath>

#include "gameplay/saved_keys.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera.h"
#include "platform/render/camera_effects.h"
#include "platform/render/light.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/elements.h"
#include "platform/ui/text.h"

namespace hb {
namespace {

// The factor is clamped, so one outside 0 to 1 gives the nearer end rather than a colour beyond
// it.
glm::vec4 lerp(const glm::vec4& a, const glm::vec4& b, float t) { return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f)); }
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Only logs, naming the object by its path; stopping is up to the caller, which either returns the
// call or carries on with what it has.
void missing(Component& c, const char* type, const std::string& what) {
    c.world().log().error(std::string(type) + ":: '" + c.gameObject().path() + "' " + what);
}

}  // namespace

// fabs mirrors the wave for negative input and fmod folds it into one period of 2: 1.25 gives
// 0.75, while 3.5 leaves 1.5 and gives 0.5.
float pingpong(float x) {
    const float m = std::fmod(std::fabs(x), 2.0f);
    return m <= 1 ? m : 2 - m;
}

// A pulse there and back lasts 2 / speed seconds, so speed 2 gives one a second, and speed 0 holds
// the low end. The targets are looked up each frame and an absent one is skipped without an error,
// so an object may carry any mix of them and they pulse in step.
void flasher::update() {
    const float t = pingpong(float(world().time().time()) * speed);
    GameObject& o = gameObject();
    if (auto* sprite = o.getComponent<SpriteRenderer>())
        if (auto m = sprite->material()) m->color = lerp(col1, col2, t);
    // The mesh goes between red and yellow whatever col1 and col2 hold; those two colour the
    // sprite and the text.
    if (auto* mesh = o.getComponent<MeshRenderer>())
        if (auto m = mesh->material()) m->color = lerp(effectColors::red, effectColors::yellow, t);
    if (auto* light = o.getComponent<Light>()) light->intensity = lerp(0.0f, 2.0f, t);
    if (auto* group = o.getComponent<CanvasGroup>()) group->alpha = lerp(0.4f, 1.0f, t);
    if (auto* text = o.getComponent<Text>()) text->color = lerp(col1, col2, t);
}

void flasher::reflect(TypeBuilder<flasher>& t) {
    t.field("speed", &flasher::speed).field("col1", &flasher::col1).field("col2", &flasher::col2);
}

// Color1 and Color2 are copied into a working pair because update swaps that pair; the values from
// the scene data stay as they were set.
void ColorBlinker::start() {
    auto* r = gameObject().getComponent<Renderer>();
    material = r ? r->material() : nullptr;
    if (!material) missing(*this, "ColorBlinker", "has no renderer with a material to blink");
    startColor = Color1;
    endColor = Color2;
}

void ColorBlinker::update() {
    const float now = float(world().time().time());
    // A duration of zero or less skips the division and counts as a finished fade, so the colours
    // then change places every frame. The fade is timed from lastColorChangeTime, which begins at
    // 0: a blinker with a duration of 1 that first updates at 5 s shows endColor at once.
    const float t = FadeDuration > 0 ? std::clamp((now - lastColorChangeTime) / FadeDuration, 0.0f, 1.0f) : 1.0f;
    if (material) material->color = lerp(startColor, endColor, t);
    // The clamp makes t exactly 1 once the duration has passed, so the equality test is reliable.
    // The swap makes the colour just reached the start of the next fade, which avoids a jump.
    if (t == 1) {
        lastColorChangeTime = now;
        std::swap(startColor, endColor);
    }
}

void ColorBlinker::reflect(TypeBuilder<ColorBlinker>& t) {
    t.field("FadeDuration", &ColorBlinker::FadeDuration)
        .field("Color1", &ColorBlinker::Color1)
        .field("Color2", &ColorBlinker::Color2);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("startColor", &ColorBlinker::startColor)
        .codeOnly("endColor", &ColorBlinker::endColor)
        .codeOnly("lastColorChangeTime", &ColorBlinker::lastColorChangeTime)
        .codeOnly("material", &ColorBlinker::material);
}

// A child without a material is logged and left out, so MaterialNum counts entries of Materails
// and not children. The routine starts last because it reads the list filled here.
void Emission::start() {
    Container = &gameObject();
    Materails.clear();
    for (Transform* child : transform().children()) {
        auto* r = child->gameObject().getComponent<MeshRenderer>();
        std::shared_ptr<Material> m = r ? r->material() : nullptr;
        if (m)
            Materails.push_back(std::move(m));
        else
            missing(*this, "Emission",
                    "has a child '" + child->gameObject().name() + "' without a mesh renderer material");
    }
    startRoutine(cycle());
}

// Each material takes 0.75 s: 0.5 s of waiting, then 0.25 s in yellow before it turns white. Four
// materials make a round of 3 s.
Routine Emission::cycle() {
    for (;;) {
        // Wrapping before the index is used keeps it in range after the last material; with an
        // empty list it stays 0.
        if (MaterialNum >= int(Materails.size())) MaterialNum = 0;
        // This wait comes before the test for an empty list, so a routine with nothing to light
        // still gives up control on each pass instead of looping without end.
        co_await seconds(0.5);
        if (Materails.empty()) continue;
        Materails[std::size_t(MaterialNum)]->setColor("_EmissionColor", effectColors::yellow);
        co_await seconds(0.25);
        Materails[std::size_t(MaterialNum)]->setColor("_EmissionColor", effectColors::white);
        ++MaterialNum;
    }
}

namespace {

// The renderers SetAlpha fades: entry i is the R on direct child i, as many entries as
// there are Rs on the object and below it (active ones only, unless `includeInactive`).
// A layout that does not fit leaves null entries and says why in `fault`.
template <class R>
std::vector<Handle<R>> childRenderers(GameObject& o, bool includeInactive, const char* kind, std::string& fault) {
    const std::size_t count = o.getComponentsInChildren<R>(includeInactive).size();
    const auto& children = o.transform().children();
    std::vector<Handle<R>> out(count);
    // Only direct children are looked at, though the count covers deeper levels too. With three
    // renderers counted and two direct children, entry 2 stays null and the fault reports 3
    // against 2. The first fault found is kept and later ones do not replace it.
    for (std::size_t i = 0; i < count; ++i) {
        R* r = i < children.size() ? children[i]->gameObject().template getComponent<R>() : nullptr;
        if (r)
            out[i] = r;
        else if (fault.empty())
            fault = i >= children.size()
                        ? "has " + std::to_string(count) + " " + kind + "s below it but only " +
                              std::to_string(children.size()) + " direct children to carry them (one each)"
                        : "has no " + std::string(kind) + " on its direct child " + std::to_string(i) + " '" +
                              children[i]->gameObject().name() + "' (one each, in child order)";
    }
    return out;
}

// Runs the same matching as start but throws the handles away, keeping just the message; an empty
// string means the layout fits.
std::string setAlphaLayoutFault(const SetAlpha& a, bool includeInactive) {
    std::string fault;
    if (a.skinType == SetAlpha::SkinType::SkinMeshRenderer)
        (void)childRenderers<SkinnedMeshRenderer>(a.gameObject(), includeInactive, "SkinnedMeshRenderer", fault);
    else if (a.skinType == SetAlpha::SkinType::MeshRenderer)
        (void)childRenderers<MeshRenderer>(a.gameObject(), includeInactive, "MeshRenderer", fault);
    return fault;
}

}  // namespace

// A layout fault does not stop the fade: the entries that matched are still painted and the null
// ones are skipped in update.
void SetAlpha::start() {
    std::string fault;
    if (skinType == SkinType::SkinMeshRenderer)
        SkinMeshColor = childRenderers<SkinnedMeshRenderer>(gameObject(), false, "SkinnedMeshRenderer", fault);
    else if (skinType == SkinType::MeshRenderer)
        MeshRendererColor = childRenderers<MeshRenderer>(gameObject(), false, "MeshRenderer", fault);
    if (!fault.empty()) missing(*this, "SetAlpha", fault);
    if (extraMeshes == ExtraMeshes::HaveExtraMeshes)
        for (CustomMeshes& m : customMeshes)
            if (MeshRenderer* r = m.CustomMesh.get()) m.CustomMeshMaterials = r->instanceMaterials();
}

// Offset moves by 0.2 a second, so a full fade takes 5 s. The limit is tested before the step, so
// the last step can land slightly past 0 or 1. Switching fadeType midway carries on from the
// current Offset.
void SetAlpha::update() {
    const float dt = world().time().deltaTime();
    switch (fadeType) {
        case FadeType::FadeIn:
            if (Offset < 1) Offset += 0.2f * dt;
            break;
        case FadeType::FadeOut:
            if (Offset > 0) Offset -= 0.2f * dt;
            break;
        default:
            return;  // a number without a name: nothing at all
    }
    // Only alpha is replaced; red, green and blue keep the values set in Color_RunTime. The whole
    // colour is written to the materials, so that tint overrides their own, and it goes on being
    // written after the fade has ended.
    Color_RunTime.a = Offset;
    auto paint = [this](Renderer* r) {
        if (!r) return;
        if (std::shared_ptr<Material> m = r->material()) m->color = Color_RunTime;
    };
    if (skinType == SkinType::SkinMeshRenderer)
        for (const auto& r : SkinMeshColor) paint(r.get());
    else if (skinType == SkinType::MeshRenderer)
        for (const auto& r : MeshRendererColor) paint(r.get());
    if (extraMeshes != ExtraMeshes::HaveExtraMeshes) return;
    // The material list is read again from the renderer each frame and replaces the one taken in
    // start. A handle that no longer resolves is skipped.
    for (CustomMeshes& c : customMeshes) {
        MeshRenderer* r = c.CustomMesh.get();
        if (!r) continue;
        c.CustomMeshMaterials = r->instanceMaterials();
        for (const auto& m : c.CustomMeshMaterials)
            if (m) m->color = Color_RunTime;
    }
}

void SetAlpha::reflect(TypeBuilder<SetAlpha>& t) {
    t.field("fadeType", &SetAlpha::fadeType)
        .field("skinType", &SetAlpha::skinType)
        .field("extraMeshes", &SetAlpha::extraMeshes)
        .codeOnly("SkinMeshColor", &SetAlpha::SkinMeshColor)
        .codeOnly("MeshRendererColor", &SetAlpha::MeshRendererColor)
        .field("customMeshes", &SetAlpha::customMeshes)
        .field("Color_RunTime", &SetAlpha::Color_RunTime)
        .field("Offset", &SetAlpha::Offset)
        .check([](const SetAlpha& a, LoadContext& ctx) {
            // Every child counted, active or not: the layout must hold whatever is shown.
            if (std::string fault = setAlphaLayoutFault(a, true); !fault.empty())
                ctx.error("SetAlpha: the object " + fault);
        });
}

void MaterialAlpha::start() {
    auto* r = gameObject().getComponent<SkinnedMeshRenderer>();
    enemyAlpha = r ? r->material() : nullptr;
    if (!enemyAlpha) missing(*this, "MaterialAlpha", "has no skinned renderer with a material to fade");
}

// Alpha follows the world's clock and not the time since this component started: it is 0.5 at 1 s
// and reaches 1 at 2 s. The colour is forced to white at the same time.
void MaterialAlpha::update() {
    fadetime = float(world().time().time()) * 0.5f;
    if (enemyAlpha) enemyAlpha->color = {1, 1, 1, fadetime};
}

void OffsetMaterial::start() {
    auto* r = gameObject().getComponent<MeshRenderer>();
    material = r ? r->material() : nullptr;
    if (!material) missing(*this, "OffsetMaterial", "has no mesh renderer with a material to scroll");
}

// The step is fixed and not scaled by time, so the scroll speed depends on the physics rate. An
// offset of 1, one whole texture, takes 4000 steps.
void OffsetMaterial::fixedUpdate() {
    ofset += 0.00025f;
    if (material) material->mainTextureOffset = {ofset, 0};
}

// The frame number goes into the seed as two 32-bit halves beside a constant. Components that
// start in the same frame therefore share a seed, and with lists of equal length they pick the
// same index.
void RandomTexture::start() {
    const auto frame = world().time().frameCount();
    std::seed_seq seed{17u, unsigned(frame & 0xffffffffu), unsigned(frame >> 32)};
    random_.seed(seed);
    auto* r = gameObject().getComponent<MeshRenderer>();
    std::shared_ptr<Material> m = r ? r->material() : nullptr;
    if (!m) return missing(*this, "RandomTexture", "has no mesh renderer with a material");
    if (textures.empty()) return missing(*this, "RandomTexture", "has no textures to choose from");
    // Both bounds are inclusive, hence the size less one; the empty list has to be turned away
    // first, or the subtraction would wrap round to a huge index.
    std::uniform_int_distribution<std::size_t> pick(0, textures.size() - 1);
    m->mainTexture = textures[pick(random_)];
}

void RandomTexture::reflect(TypeBuilder<RandomTexture>& t) { t.field("textures", &RandomTexture::textures); }

// Fog and environment are set before the music is looked at, so a missing BGM costs the scene only
// its music.
void FogController::start() {
    RenderSettings& fog = world().service<Render>()->settings();
    fog.fog = true;
    fog.fogMode = FogMode::Linear;
    fog.fogStartDistance = fogStartDistance;
    fog.fogEndDistance = fogEndDistance;
    fog.fogColor = fogColor;
    const int env = int(environment);
    // The value comes from scene data, so it is checked against the four named environments and
    // against the length of Env_, which may be shorter. The chosen object is switched on; the
    // others are not touched.
    if (env >= 0 && env <= 3 && std::size_t(env) < Env_.size()) {
        if (GameObject* o = Env_[std::size_t(env)].get()) o->setActive(true);
    }
    AudioSource* music = BGM.get();
    if (!music) return missing(*this, "FogController", "has no BGM audio source set");
    const int setting = world().service<Preferences>()->getInt(keys::Music);
    // A setting of 1 swaps in SuggestedBgm and plays it, and 0 stops the source. With another
    // value the source is left as it was.
    if (setting == 1) {
        music->clip = SuggestedBgm;
        music->play();
    } else if (setting == 0) {
        music->stop();
    }
}

void FogController::reflect(TypeBuilder<FogController>& t) {
    t.field("BGM", &FogController::BGM)
        .field("SuggestedBgm", &FogController::SuggestedBgm)
        .field("fogStartDistance", &FogController::fogStartDistance)
        .field("fogEndDistance", &FogController::fogEndDistance)
        .field("fogColor", &FogController::fogColor)
        .field("environment", &FogController::environment)
        .field("Env_", &FogController::Env_);
}

// The depth flag is added with |= so that modes already requested on the camera stay on. An
// existing pass is reused, which keeps a second one from being added to the same object.
void FogShader::start() {
    if (auto* cam = gameObject().getComponent<Camera>())
        cam->depthTextureMode |= DepthTextureMode::Depth;
    else
        missing(*this, "FogShader", "has no Camera");
    if (!_mat) return missing(*this, "FogShader", "has no _mat (the fog material) set");
    // The pass over each image the camera renders.
    FullScreenPass* pass = gameObject().getComponent<FullScreenPass>();
    if (!pass) pass = gameObject().addComponent<FullScreenPass>();
    pass->material = _mat;
}

// The colour is sent each frame, so a change to _fogColor while running shows without a restart.
void FogShader::update() {
    if (_mat) _mat->setColor("_FogColor", _fogColor);
}

void FogShader::reflect(TypeBuilder<FogShader>& t) {
    t.field("_mat", &FogShader::_mat).field("_fogColor", &FogShader::_fogColor);
}

void AnimationScript::fixedUpdate() {
    if (!isAnimated) return;
    const float dt = world().time().deltaTime();
    Transform& tr = transform();
    if (isRotating) tr.rotate(rotationAngle * rotationSpeed * dt);
    if (isFloating) {
        floatTimer += dt;
        // floatSpeed is a distance per physics step, not per second, as it is not multiplied by
        // dt; the rotation above is.
        tr.translate(tr.up() * floatSpeed);
        if (floatTimer >= floatRate) {
            floatTimer = 0;
            if (goingUp) {
                goingUp = false;
                floatSpeed = -floatSpeed;
            } else {
                goingUp = true;
            }
        }
    }
    if (isScaling) {
        scaleTimer += dt;
        // Each step covers a share of the distance still left, so the scale eases towards its
        // target. With scaleSpeed 2 and a step of 0.02 s the share is 0.04. The clamp stops a
        // large value from overshooting the target.
        const float t = std::clamp(scaleSpeed * dt, 0.0f, 1.0f);
        tr.setLocalScale(glm::mix(tr.localScale(), scalingUp ? endScale : startScale, t));
        // The direction turns on the timer and not on arrival, so a short scaleRate turns back
        // before the target scale is reached.
        if (scaleTimer >= scaleRate) {
            scaleTimer = 0;
            scalingUp = !scalingUp;
        }
    }
}

void AnimationScript::reflect(TypeBuilder<AnimationScript>& t) {
    t.field("isAnimated", &AnimationScript::isAnimated)
        .field("isRotating", &AnimationScript::isRotating)
        .field("isFloating", &AnimationScript::isFloating)
        .field("isScaling", &AnimationScript::isScaling)
        .field("rotationAngle", &AnimationScript::rotationAngle)
        .field("rotationSpeed", &AnimationScript::rotationSpeed)
        .field("floatSpeed", &AnimationScript::floatSpeed)
        .field("goingUp", &AnimationScript::goingUp)
        .field("floatRate", &AnimationScript::floatRate)
        .field("startScale", &AnimationScript::startScale)
        .field("endScale", &AnimationScript::endScale)
        .field("scalingUp", &AnimationScript::scalingUp)
        .field("scaleSpeed", &AnimationScript::scaleSpeed)
        .field("scaleRate", &AnimationScript::scaleRate);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("floatTimer", &AnimationScript::floatTimer).codeOnly("scaleTimer", &AnimationScript::scaleTimer);
}

Handle<EffectsContainer> EffectsContainer::instance;

// Until this has run, instance is an empty handle that callers must test; with several containers
// the last one to start is the one reached.
void EffectsContainer::start() { instance = this; }

// Returns null when no template is set or when instantiating gives nothing, so the caller must
// check before using the result.
GameObject* EffectsContainer::DroppedFx(const glm::vec3& position, const glm::quat& rotation) {
    if (DropedEffect.name.empty()) {
        missing(*this, "EffectsContainer", "has no DropedEffect template set");
        return nullptr;
    }
    GameObject* fx = engine().instantiate(DropedEffect);
    if (fx) fx->transform().setPositionAndRotation(position, rotation);
    return fx;
}

void EffectsContainer::reflect(TypeBuilder<EffectsContainer>& t) {
    t.field("DropedEffect", &EffectsContainer::DropedEffect).field("ConfettiEffect", &EffectsContainer::ConfettiEffect);
}

void HingeJointConnection::start() {
    Objects.clear();
    for (Transform* child : transform().children()) Objects.push_back(&child->gameObject());
    // Each joint is tied to the body of the next child: with three children, 0 joins 1 and 1 joins
    // 2, and the joint of the last is not touched. A pair lacking a part is logged and skipped,
    // and the remaining links are still made.
    for (std::size_t i = 1; i < Objects.size(); ++i) {
        auto* joint = Objects[i - 1]->getComponent<HingeJoint>();
        auto* body = Objects[i]->getComponent<Rigidbody>();
        if (joint && body)
            joint->setConnectedBody(body);
        else
            missing(*this, "HingeJointConnection", "has children without a hinge joint or a rigid body to chain");
    }
}

}  // namespace hb
