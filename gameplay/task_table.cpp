/*
 * Keeps the rows of the table in one constant array and answers a query by scanning it from the
 * top, so the order of the rows decides whenever two of them match.
 */
#include "gameplay/task_table.h"

#include <array>

namespace hb {

namespace {

using A = TaskAction;
using O = levelObjectives;

constexpr std::array kRows{
    TaskRow{A::PickUp, "", "baby", O::HaveDoll},
    TaskRow{A::PickUp, "", "nappy", O::GetCloth},
    TaskRow{A::PickUp, "", "MagicalStick", O::TakeHammer},
    TaskRow{A::Use, "", "chillBoy", O::ChillScene},
    // Taken with something in the hands too: else the key card would be used up and its
    // task never done.
    TaskRow{A::Collect, "", "", O::FindKey},
    TaskRow{A::PutBack, "baby", "BedPutBack", O::DollPlacedOnBed},
    TaskRow{A::PutBack, "baby", "WashroomPutBack", O::DollPlacedInWashroom},
    TaskRow{A::Give, "feeder", "baby", std::nullopt},
    TaskRow{A::Give, "nappy", "baby", O::ClothChanged},
    TaskRow{A::Give, "MagicalStick", "baby", O::HammerGiven},
};

bool matches(std::string_view rowTag, std::string_view tag) { return rowTag.empty() || rowTag == tag; }

}  // namespace

std::span<const TaskRow> taskTable() { return kRows; }

// Giving the nappy to the baby fails on the feeder row, whose held tag differs, and returns the
// next one, ClothChanged. The pointer leads into the constant array, so the caller must not free
// it.
const TaskRow* findTaskRow(TaskAction action, std::string_view heldTag, std::string_view targetTag) {
    for (const TaskRow& row : kRows)
        if (row.action == action && matches(row.held, heldTag) && matches(row.target, targetTag)) return &row;
    return nullptr;
}

}  // namespace hb
