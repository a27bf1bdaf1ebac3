/*
 * Enters the staging components, with the enumerations and records their fields use, into the
 * global registry, and the animator state hooks into a registry of their own. Scene data finds
 * these types by the names given here, so registration has to come before a scene that uses them
 * is loaded.
 */
#include "staging/staging_types.h"

#include "platform/anim/state_behaviour.h"
#include "platform/data/registry.h"
#include "staging/baby_behaviours.h"
#include "staging/ragdoll_switch.h"
#include "staging/revive_danger.h"
#include "staging/story_triggers.h"
#include "staging/visual_effects.h"

namespace hb {

// The strings are what scene data refers to. A C++ class can be renamed freely as long as its
// string stays; changing the string breaks the data that uses it.
void registerStagingTypes() {
    Registry& r = Registry::global();
    // The numbers are written out by hand and must agree with the enum in the header: Locomotion
    // is 0 and Aiming 1 in both. A new enumerator needs its pair here too.
    r.enumeration<IKControl::PlayerState>("PlayerState", {{"Locomotion", 0}, {"Aiming", 1}});
    r.record<IKControl::IKPointsClass>("IKPointsClass");
    r.component<ragdollSwitch>("ragdollSwitch");
    r.component<IKControl>("IKControl");
    r.component<AILook>("AILook");
    r.component<AILookUpdated>("AILookUpdated");
    r.component<CutSceneEnabler>("CutSceneEnabler");
    r.component<thirdlevelCutScene>("thirdlevelCutScene");
    r.component<offThirdLevelCutScene>("offThirdLevelCutScene");
    r.component<ChangingPlaceTrigger>("ChangingPlaceTrigger");
    r.component<canYouseeMeSound>("canYouseeMeSound");
    r.component<AutoCloseTrigger>("AutoCloseTrigger");
    r.component<DisableBaby>("DisableBaby");
    r.component<CheckTriggers>("CheckTriggers");
    r.component<HorrorbabyFire>("HorrorbabyFire");
    r.component<StartOfTheGame>("StartOfTheGame");
    r.component<upStairsTrigger>("upStairsTrigger");
    r.component<ReviveDanger>("ReviveDanger");
    r.component<RewardRevive>("RewardRevive");
    r.enumeration<FogController::EnvironmentType>("EnvironmentType",
                                                  {{"City", 0}, {"Desert", 1}, {"Subway", 2}, {"Beach", 3}});
    r.component<flasher>("flasher");
    r.component<ColorBlinker>("ColorBlinker");
    r.component<Emission>("Emission");
    r.enumeration<SetAlpha::FadeType>("FadeType", {{"FadeIn", 0}, {"FadeOut", 1}});
    r.enumeration<SetAlpha::SkinType>("SkinType", {{"MeshRenderer", 0}, {"SkinMeshRenderer", 1}});
    r.enumeration<SetAlpha::ExtraMeshes>("ExtraMeshes", {{"NotUseable", 0}, {"HaveExtraMeshes", 1}});
    // CustomMeshes is a plain record, not a component: it is registered so that it can be a value
    // inside fields, as IKPointsClass is in IKControl's list.
    r.record<CustomMeshes>("CustomMeshes");
    r.component<SetAlpha>("SetAlpha");
    r.component<MaterialAlpha>("MaterialAlpha");
    r.component<OffsetMaterial>("OffsetMaterial");
    r.component<RandomTexture>("RandomTexture");
    r.component<FogController>("FogController");
    r.component<FogShader>("FogShader");
    r.component<AnimationScript>("AnimationScript");
    r.component<EffectsContainer>("EffectsContainer");
    r.component<HingeJointConnection>("HingeJointConnection");
    r.component<testingShadersFade>("testingShadersFade");
    // These derive from StateMachineBehaviour and hang on animator states instead of game objects,
    // hence the separate registry.
    StateBehaviours::global().add<stateMachine>("stateMachine");
    StateBehaviours::global().add<stateMachineBehavior>("stateMachineBehavior");
    StateBehaviours::global().add<StateSound>("StateSound");
}

}  // namespace hb
