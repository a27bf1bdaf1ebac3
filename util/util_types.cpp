/*
 * Enters the utility components and their enumerations in the global registry, each under an
 * explicit string name. The names are written out here instead of being derived from the C++
 * types, so renaming a class leaves its registered name as it was until the string is changed too.
 */
#include "util/util_types.h"

#include "platform/data/registry.h"
#include "util/auto_active.h"
#include "util/auto_destroy.h"
#include "util/auto_time_scale.h"
#include "util/destroy.h"
#include "util/enabler.h"
#include "util/invoke.h"
#include "util/lazy_load.h"
#include "util/safe_area.h"
#include "util/set_active_status.h"
#include "util/set_active_status_multi_obj.h"
#include "util/tween_starter_m.h"
#include "util/tweening.h"
#include "util/ui_slide_in.h"
#include "util/url_notice.h"

namespace hb {

void registerUtilTypes() {
    Registry& r = Registry::global();
    // The numbers have to agree with the enumerators' values in C++, because components cast the
    // enum to int and act on that: DeActive is 1 in both places.
    r.enumeration<Status>("Status", {{"Active", 0}, {"DeActive", 1}});
    r.enumeration<ActiveStatus>("ActiveStatus", {{"Active", 0}, {"DeActive", 1}});
    r.enumeration<ObjActiveStatus>("ObjActiveStatus", {{"Active", 0}, {"DeActive", 1}});
    r.component<AutoActive>("AutoActive");
    r.component<SetActiveStatus>("SetActiveStatus");
    r.component<SetActiveStatusMultiObj>("SetActiveStatusMultiObj");
    r.component<AutoDestroy>("AutoDestroy");
    r.component<Destroy>("Destroy");
    r.component<Invoke>("Invoke");
    r.component<AutoTimeScale>("AutoTimeScale");
    r.component<Enabler>("Enabler");
    r.component<Tweening>("Tweening");
    r.component<TweenStarter_M>("TweenStarter_M");
    // The nested enumeration is registered by its bare name, without the class in front.
    r.enumeration<UI_SlideIn::SlideType>("SlideType",
                                         {{"FromBottom", 0}, {"FromTop", 1}, {"FromLeft", 2}, {"FromRight", 3}});
    r.component<UI_SlideIn>("UI_SlideIn");
    r.component<LazyLoad>("LazyLoad");
    r.component<SafeAreaDetection>("SafeAreaDetection");
    r.component<SafeAreaPanel>("SafeAreaPanel");
    r.component<UrlNotice>("UrlNotice");
}

}  // namespace hb
