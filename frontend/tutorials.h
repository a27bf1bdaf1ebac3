// Demo, DemoController, CarTutorial and RobotTutorial — first-run help, shown until
// its saved key says it has been seen.
//
// Demo shows its slides one per OnDemo call (the first 1 s after start) and, on the
// call after the last, closes the overlay and writes "Demo" = 1. DemoController runs
// the guided demo play while "Demo" is 0: the tap prompt after 3 s, the completion
// pop-up (time scale 0) 1 s after HereYouGoCall; next (Demo = 1) and retry (Demo = 0)
// reload the scene. The two tutorials show their overlay for 10 s while their key is
// 0, then write 1; a key of 1 hides it; any other value leaves it as the scene set it.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Demo : public Component {
public:
    std::vector<Handle<GameObject>> DemoList;
    int DemoNum = 0;
    Handle<GameObject> DemoObj;

    void start() override;
    void OnDemo();
    static void reflect(TypeBuilder<Demo>& t);
};

class DemoController : public Component {
public:
    Handle<GameObject> Hud;
    Handle<GameObject> TapBtn;
    Handle<GameObject> DemoConmpletePop;
    static Handle<DemoController> instance;

    void start() override;
    void HereYouGoCall();
    void DemoComplete();
    void NextBtn();
    void RetryBtn();
    static void reflect(TypeBuilder<DemoController>& t);

private:
    Routine showTapButton();
    Routine completeSoon();
    void reload(int demo);
};

// The overlay shown once for 10 s, remembered under `key`.
class TimedTutorial : public Component {
public:
    Handle<GameObject> Tutorial;
    void start() override;

protected:
    explicit TimedTutorial(const char* key) : key_(key) {}

private:
    Routine show();
    const char* key_;
};

class CarTutorial : public TimedTutorial {
public:
    CarTutorial();
    static void reflect(TypeBuilder<CarTutorial>& t);
};

class RobotTutorial : public TimedTutorial {
public:
    RobotTutorial();
    static void reflect(TypeBuilder<RobotTutorial>& t);
};

}  // namespace hb
