// ReportEvents — analytics reports bound to buttons by the scene data.
//
// Each operation sends one event through AnalyticsReporter; the gameplay ones carry
// levelNo in decimal, which LevelClicked sets.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class ReportEvents : public Component {
public:
    int levelNo = 0;

    void PlayClicked();
    void LevelClicked(int levelNoSelected);
    void PauseClicked();
    void ResumeClicked();
    void Levelfailed();  // spelled so
    void LevelCleared();
    void GameplayStarted();
    void GameQuited();  // spelled so

    static void reflect(TypeBuilder<ReportEvents>& t);
};

}  // namespace hb
