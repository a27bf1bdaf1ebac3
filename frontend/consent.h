// ConcentAndPolicy and Experience — the ad-consent question and the one-time notice.
//
// ConcentAndPolicy asks for consent while "ConsentSet" is absent (a stored 0 is an
// answer: declined); once answered, at start or by Accept (1) or Decline (0), it starts
// the ad mediator, which reads the answer itself. Its privacy panel only opens and
// closes. Experience shows its notice once per installation ("Consent" = 1 as it shows,
// whatever the answer) and once per run at most.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class ConcentAndPolicy : public Component {
public:
    Handle<GameObject> consentPanel;
    Handle<GameObject> privacyPanel;

    void start() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

    static void reflect(TypeBuilder<ConcentAndPolicy>& t);

private:
    void answer(int consent);
};

class Experience : public Component {
public:
    static bool IsOnce;
    Handle<GameObject> panel;

    void start() override;
    void experience();
    void I_Agree();
    void LearnHow();
    void Not_Agree();

    static void reflect(TypeBuilder<Experience>& t);
};

}  // namespace hb
