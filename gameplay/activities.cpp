/*
 * Binds the members of a level's task record to the names they are reflected under; the name
 * strings are separate from the members, so renaming one leaves the other.
 */
#include "gameplay/activities.h"

#include "platform/data/registry.h"

namespace hb {

void Activities::reflect(TypeBuilder<Activities>& t) {
    t.field("playerStartPosition", &Activities::playerStartPosition)
        .field("babyStartPosition", &Activities::babyStartPosition)
        .field("AssignTask", &Activities::AssignTask)
        .field("textValue", &Activities::textValue)
        .field("CutSCene", &Activities::CutSCene)
        .field("Indication", &Activities::Indication)
        .field("Indication_Array", &Activities::Indication_Array);
}

}  // namespace hb
