/*
 * Runs two panels off saved preferences: an ad-consent question and a notice. The first
 * component's start() either shows the question and waits, or goes straight on to the ads; Accept
 * and Decline both end in answer(), which saves the choice and then starts them. The second marks
 * its notice as seen at the moment it appears, so its buttons only close the panel or open a page.
 */
#include "frontend/consent.h"

#include "frontend/front_end.h"
#include "gameplay/saved_keys.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"

namespace hb {

void ConcentAndPolicy::start() {
    if (!world().service<Preferences>()->hasKey(keys::ConsentSet)) {
        frontend::setActive(consentPanel, true);
        return;
    }
    frontend::initializeAds(false);
    frontend::setActive(consentPanel, false);
}

void ConcentAndPolicy::answer(int consent) {
    // Stored before the ads start, because the mediator reads the saved answer; in the other order
    // it could miss this choice.
    world().service<Preferences>()->setInt(keys::ConsentSet, consent);
    frontend::setActive(consentPanel, false);
    frontend::initializeAds(false);
}

void ConcentAndPolicy::Accept() { answer(1); }
void ConcentAndPolicy::Decline() { answer(0); }
void ConcentAndPolicy::ShowPrivacy() { frontend::setActive(privacyPanel, true); }
void ConcentAndPolicy::PrivacyOkay() { frontend::setActive(privacyPanel, false); }

void ConcentAndPolicy::reflect(TypeBuilder<ConcentAndPolicy>& t) {
    t.field("consentPanel", &ConcentAndPolicy::consentPanel)
        .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .op("Accept", &ConcentAndPolicy::Accept)
        .op("Decline", &ConcentAndPolicy::Decline)
        .op("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .op("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

bool Experience::IsOnce = false;

void Experience::start() { experience(); }

void Experience::experience() {
    Preferences& prefs = *world().service<Preferences>();
    // IsOnce is static and so outlives a reload of the scene, while the saved value covers later
    // runs; either one ends the call before the panel is touched.
    if (IsOnce || prefs.getInt(keys::Consent) != 0) return;
    frontend::setActive(panel, true);
    IsOnce = true;
    prefs.setInt(keys::Consent, 1);
}

void Experience::I_Agree() { frontend::setActive(panel, false); }
void Experience::Not_Agree() { frontend::setActive(panel, false); }
void Experience::LearnHow() { world().service<Device>()->openUrl(frontend::privacyPolicyUrlAlt(world())); }

void Experience::reflect(TypeBuilder<Experience>& t) {
    t.field("panel", &Experience::panel)
        .op("experience", &Experience::experience)
        .op("I_Agree", &Experience::I_Agree)
        .op("LearnHow", &Experience::LearnHow)
        .op("Not_Agree", &Experience::Not_Agree);
}

}  // namespace hb
