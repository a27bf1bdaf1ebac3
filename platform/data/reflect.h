// Reflect — what a reflected type's header needs to declare its reflection.
//
//   static void reflect(TypeBuilder<Door>& t);      // in the class
//   void registerDoorTypes(Registry& registry);      // beside it
//
// Only the names: the definitions (which bring the registry and the JSON library) are
// included by the sources that define `reflect` and register types (registry.h).
#pragma once

namespace hb {

template <class C>
class TypeBuilder;
class Registry;
struct Range;

}  // namespace hb
