#include "staging/visual_effects.h"

#include <cmath>

#include "gameplay/saved_keys.h"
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
#include "platform/ui/text.h"

namespace hb {
namespace {

glm::vec4 lerp(const glm::vec4& a, const glm::vec4& b, float t) { return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f)); }
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

void missing(Component& c, const char* type, const std::string& what) {
    c.engine().log().error(std::string(type) + ":: '" + c.gameObject().path() + "' " + what);
}

}  // namespace

float pingpong(float x) {
    const float m = std::fmod(std::fabs(x), 2.0f);
    return m <= 1 ? m : 2 - m;
}

void flasher::update() {
    const float t = pingpong(float(world().time().time()) * speed);
    GameObject& o = gameObject();
    if (auto* sprite = o.getComponent<SpriteRenderer>())
        if (auto m = sprite->material()) m->color = lerp(col1, col2, t);
    if (auto* mesh = o.getComponent<MeshRenderer>())
        if (auto m = mesh->material()) m->color = lerp(effectColors::red, effectColors::yellow, t);
    if (auto* light = o.getComponent<Light>()) light->intensity = lerp(0.0f, 2.0f, t);
    if (auto* group = o.getComponent<CanvasGroup>()) group->alpha = lerp(0.4f, 1.0f, t);
    if (auto* text = o.getComponent<Text>()) text->color = lerp(col1, col2, t);
}

void flasher::reflect(TypeBuilder<flasher>& t) {
    t.field("speed", &flasher::speed).field("col1", &flasher::col1).field("col2", &flasher::col2);
}

void ColorBlinker::start() {
    auto* r = gameObject().getComponent<Renderer>();
    material = r ? r->material() : nullptr;
    if (!material) missing(*this, "ColorBlinker", "has no renderer with a material to blink");
    startColor = Color1;
    endColor = Color2;
}

void ColorBlinker::update() {
    const float now = float(world().time().time());
    const float t = FadeDuration > 0 ? std::clamp((now - lastColorChangeTime) / FadeDuration, 0.0f, 1.0f) : 1.0f;
    if (material) material->color = lerp(startColor, endColor, t);
    if (t == 1) {
        lastColorChangeTime = now;
        std::swap(startColor, endColor);
    }
}

void ColorBlinker::reflect(TypeBuilder<ColorBlinker>& t) {
    t.field("FadeDuration", &ColorBlinker::FadeDuration).field("Color1", &ColorBlinker::Color1).field("Color2", &ColorBlinker::Color2);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("startColor", &ColorBlinker::startColor)
        .codeOnly("endColor", &ColorBlinker::endColor)
        .codeOnly("lastColorChangeTime", &ColorBlinker::lastColorChangeTime)
        .codeOnly("material", &ColorBlinker::material);
}

void Emission::start() {
    Container = &gameObject();
    Materails.clear();
    for (Transform* child : transform().children()) {
        auto* r = child->gameObject().getComponent<MeshRenderer>();
        std::shared_ptr<Material> m = r ? r->material() : nullptr;
        if (m) Materails.push_back(std::move(m));
        else missing(*this, "Emission", "has a child '" + child->gameObject().name() + "' without a mesh renderer material");
    }
    startRoutine(cycle());
}

Routine Emission::cycle() {
    for (;;) {
        if (MaterialNum >= int(Materails.size())) MaterialNum = 0;
        co_await seconds(0.5);
        if (Materails.empty()) continue;
        Materails[std::size_t(MaterialNum)]->setColor("_EmissionColor", effectColors::yellow);
        co_await seconds(0.25);
        Materails[std::size_t(MaterialNum)]->setColor("_EmissionColor", effectColors::white);
        ++MaterialNum;
    }
}

void MaterialAlpha::start() {
    auto* r = gameObject().getComponent<SkinnedMeshRenderer>();
    enemyAlpha = r ? r->material() : nullptr;
    if (!enemyAlpha) missing(*this, "MaterialAlpha", "has no skinned renderer with a material to fade");
}

void MaterialAlpha::update() {
    fadetime = float(world().time().time()) * 0.5f;
    if (enemyAlpha) enemyAlpha->color = {1, 1, 1, fadetime};
}

void OffsetMaterial::start() {
    auto* r = gameObject().getComponent<MeshRenderer>();
    material = r ? r->material() : nullptr;
    if (!material) missing(*this, "OffsetMaterial", "has no mesh renderer with a material to scroll");
}

void OffsetMaterial::fixedUpdate() {
    ofset += 0.00025f;
    if (material) material->mainTextureOffset = {ofset, 0};
}

void RandomTexture::start() {
    auto* r = gameObject().getComponent<MeshRenderer>();
    std::shared_ptr<Material> m = r ? r->material() : nullptr;
    if (!m) return missing(*this, "RandomTexture", "has no mesh renderer with a material");
    if (textures.empty()) return missing(*this, "RandomTexture", "has no textures to choose from");
    std::uniform_int_distribution<std::size_t> pick(0, textures.size() - 1);
    m->mainTexture = textures[pick(random_)];
}

void RandomTexture::reflect(TypeBuilder<RandomTexture>& t) { t.field("textures", &RandomTexture::textures); }

void FogController::start() {
    RenderSettings& fog = engine().render().settings();
    fog.fog = true;
    fog.fogMode = FogMode::Linear;
    fog.fogStartDistance = fogStartDistance;
    fog.fogEndDistance = fogEndDistance;
    fog.fogColor = fogColor;
    const int env = int(environment);
    if (env >= 0 && env <= 3 && std::size_t(env) < Env_.size()) {
        if (GameObject* o = Env_[std::size_t(env)].get()) o->setActive(true);
    }
    AudioSource* music = BGM.get();
    if (!music) return missing(*this, "FogController", "has no BGM audio source set");
    const int setting = engine().prefs().getInt(keys::Music);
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

void FogShader::start() {
    if (auto* cam = gameObject().getComponent<Camera>()) cam->depthTextureMode |= DepthTextureMode::Depth;
    else missing(*this, "FogShader", "has no Camera");
    if (!_mat) return missing(*this, "FogShader", "has no _mat (the fog material) set");
    // The pass over each image the camera renders.
    FullScreenPass* pass = gameObject().getComponent<FullScreenPass>();
    if (!pass) pass = gameObject().addComponent<FullScreenPass>();
    pass->material = _mat;
}

void FogShader::update() {
    if (_mat) _mat->setColor("_FogColor", _fogColor);
}

void FogShader::reflect(TypeBuilder<FogShader>& t) { t.field("_mat", &FogShader::_mat).field("_fogColor", &FogShader::_fogColor); }

void AnimationScript::fixedUpdate() {
    if (!isAnimated) return;
    const float dt = world().time().deltaTime();
    Transform& tr = transform();
    if (isRotating) tr.rotate(rotationAngle * rotationSpeed * dt);
    if (isFloating) {
        floatTimer += dt;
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
        const float t = std::clamp(scaleSpeed * dt, 0.0f, 1.0f);
        tr.setLocalScale(glm::mix(tr.localScale(), scalingUp ? endScale : startScale, t));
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
    t.codeOnly("floatTimer", &AnimationScript::floatTimer)
        .codeOnly("scaleTimer", &AnimationScript::scaleTimer);
}

Handle<EffectsContainer> EffectsContainer::instance;

void EffectsContainer::start() { instance = this; }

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
    for (std::size_t i = 1; i < Objects.size(); ++i) {
        auto* joint = Objects[i - 1]->getComponent<HingeJoint>();
        auto* body = Objects[i]->getComponent<Rigidbody>();
        if (joint && body) joint->setConnectedBody(body);
        else missing(*this, "HingeJointConnection", "has children without a hinge joint or a rigid body to chain");
    }
}

}  // namespace hb
