#include "util/invoke.h"

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void Invoke::start() { invokeRepeating("Sound", 5, 15); }

void Invoke::Sound() {
    AudioSource* source = gameObject().getComponent<AudioSource>();
    if (!source) {
        world().log().error("Invoke: no audio source on " + gameObject().path());
        return;
    }
    // From the beginning even when a pause left it halfway.
    source->stop();
    source->play();
}

void Invoke::reflect(TypeBuilder<Invoke>& t) { t.op("Sound", &Invoke::Sound); }

}  // namespace hb
