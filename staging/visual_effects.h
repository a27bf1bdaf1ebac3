// Visual effects — small atmosphere components on the render data of their objects.
//
// Each acts on its own object (and its children) at start, every frame or every physics
// step, on game time: a time scale of 0 holds them all. They set render state only
// (material colours and offsets, light intensities, the scene's fog, camera passes), so
// they show wherever a backend draws that state. Colours by name: red (1,0,0,1), yellow
// (1, 235/255, 4/255, 1), grey (0.5,0.5,0.5,1), white (1,1,1,1). pingpong(x) rises from 0
// to 1 over x in 0..1 and falls back by x = 2. A component whose renderer, material or
// referenced object is missing logs an error naming its object once and does nothing.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"

namespace hb {

namespace effectColors {
inline constexpr glm::vec4 red{1, 0, 0, 1};
inline constexpr glm::vec4 yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
inline constexpr glm::vec4 grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr glm::vec4 white{1, 1, 1, 1};
}  // namespace effectColors

// Pulses the sprite, mesh, light, UI group and text on its object.
class flasher : public Component {
public:
    float speed = 1;
    glm::vec4 col1{1, 1, 1, 1};
    glm::vec4 col2{1, 1, 1, 1};
    void update() override;
    static void reflect(TypeBuilder<flasher>& t);
};

// Fades its renderer's material back and forth between two colours.
class ColorBlinker : public Component {
public:
    float FadeDuration = 1;
    glm::vec4 Color1 = effectColors::grey;
    glm::vec4 Color2 = effectColors::white;
    glm::vec4 startColor{0, 0, 0, 0};
    glm::vec4 endColor{0, 0, 0, 0};
    float lastColorChangeTime = 0;
    std::shared_ptr<Material> material;
    void start() override;
    void update() override;
    static void reflect(TypeBuilder<ColorBlinker>& t);
};

// Lights the emission of its direct children one after another, for ever.
class Emission : public Component {
public:
    Handle<GameObject> Container;
    std::vector<std::shared_ptr<Material>> Materails;
    int MaterialNum = 0;
    void start() override;
    static void reflect(TypeBuilder<Emission>& t) {
        // Run-time state the component keeps for itself, never scene data.
        t.codeOnly("Container", &Emission::Container)
            .codeOnly("Materails", &Emission::Materails)
            .codeOnly("MaterialNum", &Emission::MaterialNum);
    }

private:
    Routine cycle();
};

// An extra mesh of SetAlpha, all of whose materials it fades.
struct CustomMeshes {
    Handle<MeshRenderer> CustomMesh;
    std::vector<std::shared_ptr<Material>> CustomMeshMaterials;
    static void reflect(TypeBuilder<CustomMeshes>& t) {
        t.field("CustomMesh", &CustomMeshes::CustomMesh)
            .codeOnly("CustomMeshMaterials", &CustomMeshes::CustomMeshMaterials);
    }
};

// Fades the first material of the renderers on its direct children (and, when set,
// every material of some extra meshes) in or out, 0.2 of full alpha a second. Child i
// carries renderer i; an object with more renderers below it than direct children, or a
// child without its renderer, is a fault of the scene data.
class SetAlpha : public Component {
public:
    enum class FadeType : int { FadeIn = 0, FadeOut = 1 };
    enum class SkinType : int { MeshRenderer = 0, SkinMeshRenderer = 1 };
    enum class ExtraMeshes : int { NotUseable = 0, HaveExtraMeshes = 1 };
    FadeType fadeType = FadeType::FadeIn;
    SkinType skinType = SkinType::MeshRenderer;
    ExtraMeshes extraMeshes = ExtraMeshes::NotUseable;
    std::vector<Handle<SkinnedMeshRenderer>> SkinMeshColor;
    std::vector<Handle<MeshRenderer>> MeshRendererColor;
    std::vector<CustomMeshes> customMeshes;
    glm::vec4 Color_RunTime{1, 1, 1, 1};
    float Offset = 0;
    void start() override;
    void update() override;
    static void reflect(TypeBuilder<SetAlpha>& t);
};

// Raises its skinned renderer's material alpha with time (not clamped).
class MaterialAlpha : public Component {
public:
    std::shared_ptr<Material> enemyAlpha;
    float fadetime = 0;
    void start() override;
    void update() override;
    static void reflect(TypeBuilder<MaterialAlpha>& t) {
        // Run-time state the component keeps for itself, never scene data.
        t.codeOnly("enemyAlpha", &MaterialAlpha::enemyAlpha).codeOnly("fadetime", &MaterialAlpha::fadetime);
    }
};

// Scrolls its mesh renderer's main texture sideways, a little every physics step.
class OffsetMaterial : public Component {
public:
    std::shared_ptr<Material> material;
    float ofset = 0;
    void start() override;
    void fixedUpdate() override;
    static void reflect(TypeBuilder<OffsetMaterial>& t) {
        // Run-time state the component keeps for itself, never scene data.
        t.codeOnly("material", &OffsetMaterial::material).codeOnly("ofset", &OffsetMaterial::ofset);
    }
};

// Puts one of its textures, at random, on its mesh renderer at start.
class RandomTexture : public Component {
public:
    std::vector<std::shared_ptr<Texture>> textures;
    void start() override;
    static void reflect(TypeBuilder<RandomTexture>& t);

private:
    // Seeded from the frame it starts in (RandomTexture::start): a picture that changes from
    // load to load, and the same one for the same frames, as headless runs and replays need.
    std::minstd_rand random_{17};
};

// The scene's linear fog, its environment variant and its background music, at start.
class FogController : public Component {
public:
    enum class EnvironmentType : int { City = 0, Desert = 1, Subway = 2, Beach = 3 };
    Handle<AudioSource> BGM;
    std::shared_ptr<AudioClip> SuggestedBgm;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
    EnvironmentType environment = EnvironmentType::City;
    std::vector<Handle<GameObject>> Env_;
    void start() override;
    static void reflect(TypeBuilder<FogController>& t);
};

// On a camera: a full-screen fog pass through `_mat`, whose "_FogColor" it keeps set.
class FogShader : public Component {
public:
    std::shared_ptr<Material> _mat;
    glm::vec4 _fogColor{0.5f, 0.5f, 0.5f, 1};
    void start() override;
    void update() override;
    static void reflect(TypeBuilder<FogShader>& t);
};

// Rotates, bobs and breathes its object, every physics step.
class AnimationScript : public Component {
public:
    bool isAnimated = false;
    bool isRotating = false;
    bool isFloating = false;
    bool isScaling = false;
    glm::vec3 rotationAngle{0, 0, 0};
    float rotationSpeed = 0;
    float floatSpeed = 0;
    bool goingUp = true;
    float floatRate = 0;
    float floatTimer = 0;
    glm::vec3 startScale{1, 1, 1};
    glm::vec3 endScale{1, 1, 1};
    bool scalingUp = true;
    float scaleSpeed = 0;
    float scaleRate = 0;
    float scaleTimer = 0;
    void fixedUpdate() override;
    static void reflect(TypeBuilder<AnimationScript>& t);
};

// Spawns the drop effect where asked; reached through `instance`.
class EffectsContainer : public Component {
public:
    TemplateRef DropedEffect;
    TemplateRef ConfettiEffect;
    static Handle<EffectsContainer> instance;
    void start() override;
    GameObject* DroppedFx(const glm::vec3& position, const glm::quat& rotation);
    static void reflect(TypeBuilder<EffectsContainer>& t);
};

// Chains its direct children by their hinge joints: child i hangs from child i + 1.
class HingeJointConnection : public Component {
public:
    std::vector<Handle<GameObject>> Objects;
    void start() override;
    static void reflect(TypeBuilder<HingeJointConnection>& t) {
        // Run-time state the component keeps for itself, never scene data.
        t.codeOnly("Objects", &HingeJointConnection::Objects);
    }
};

// Holds a material for the scene data; no behaviour.
class testingShadersFade : public Component {
public:
    std::shared_ptr<Material> wallEffectMaterial;
    static void reflect(TypeBuilder<testingShadersFade>& t) {
        t.field("wallEffectMaterial", &testingShadersFade::wallEffectMaterial);
    }
};

// The triangle wave of the effects: 0 at 0, 1 at 1, 0 at 2, repeating.
float pingpong(float x);

}  // namespace hb
