/*
 * Enters the interaction components and the enumerations they use in the global registry, each
 * under the text name by which scene data refers to it. There is a single function and no state of
 * its own; it has to run before scene data that uses these names is read. Each enumeration is
 * entered ahead of the component class it is nested in.
 */
#include "interaction/interaction_types.h"

#include "interaction/doors.h"
#include "interaction/household_props.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"
#include "interaction/journal.h"
#include "interaction/pickup.h"
#include "interaction/put_back.h"
#include "platform/data/registry.h"

namespace hb {

void registerInteractionTypes() {
    Registry& r = Registry::global();
    // The numbers are written by hand and nothing here ties them to the C++ enum, so both must
    // change together. If JOURNAL were moved to another value in the class alone, data saying
    // JOURNAL would still stand for 3, and lookStep would show the hints of whatever kind 3 had
    // become.
    r.enumeration<VeskInteractableBaseScript::eInteractionType>(
        "eInteractionType",
        {{"STATIC", 0}, {"PICKUP", 1}, {"ACTIVATE", 2}, {"JOURNAL", 3}, {"AUDIODIARY", 4}, {"INVENTORY", 5}});
    r.enumeration<VeskInteractablePickupScript::eRotationType>(
        "eRotationType", {{"FREE", 0}, {"HORIZONTAL", 1}, {"VERTICAL", 2}, {"NONE", 3}});
    r.enumeration<VeskInventoryManagerScript::eInventoryItems>("eInventoryItems", {{"KEYCARD", 0}});
    r.component<VeskInteractableBaseScript>("VeskInteractableBaseScript");
    r.component<VeskInteractableStaticScript>("VeskInteractableStaticScript");
    r.component<VeskInteractableActivateScript>("VeskInteractableActivateScript");
    r.component<VeskInteractablePickupScript>("VeskInteractablePickupScript");
    r.component<VeskInteractableJournalScript>("VeskInteractableJournalScript");
    r.component<VeskInteractableAudioDiaryScript>("VeskInteractableAudioDiaryScript");
    r.component<VeskInteractableInventoryItemScript>("VeskInteractableInventoryItemScript");
    r.component<VeskInventoryManagerScript>("VeskInventoryManagerScript");
    r.component<VeskPutBackScript>("VeskPutBackScript");
    r.component<VeskInteractionManagerScript>("VeskInteractionManagerScript");
    r.component<DoorScript>("DoorScript");
    r.component<LockedDoor>("LockedDoor");
    r.component<DemoCabinetScript>("DemoCabinetScript");
    // The spelling differs between this name and DemoCabinetInteractionScript below. Each string
    // matches its class, and changing one would lose the data written with it.
    r.component<DoorIntractionScript>("DoorIntractionScript");
    r.component<IntractionLockedDoor>("IntractionLockedDoor");
    r.component<DemoCabinetInteractionScript>("DemoCabinetInteractionScript");
    r.enumeration<DemoSlidingDoorScript::eDoorState>("eDoorState",
                                                     {{"CLOSED", 0}, {"CLOSING", 1}, {"OPENING", 2}, {"OPEN", 3}});
    r.component<DemoRadioSimpleScript>("DemoRadioSimpleScript");
    r.component<DemoRadioComplexScript>("DemoRadioComplexScript");
    r.component<DemoToiletScript>("DemoToiletScript");
    r.component<DemoToiletFlushScript>("DemoToiletFlushScript");
    r.component<DemoToiletSeatScript>("DemoToiletSeatScript");
    r.component<DemoSwitchActivationScript>("DemoSwitchActivationScript");
    r.component<DemoSlidingDoorScript>("DemoSlidingDoorScript");
    r.component<DemoDoorCardScannerScript>("DemoDoorCardScannerScript");
    r.component<DemoIdolPickupScript>("DemoIdolPickupScript");
    r.component<DemoLevelBoxTriggerIndicator>("DemoLevelBoxTriggerIndicator");
    r.component<DemoDebugHelperScript>("DemoDebugHelperScript");
}

}  // namespace hb
