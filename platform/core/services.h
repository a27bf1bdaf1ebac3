// Services — the engine services of one world, one per type.
//
//   services.set<Audio>(&audio);   services.get<Audio>()  // the Audio, or null
//
// Each service type has its own slot, numbered once per process when the type is first
// named; a slot holds a pointer of exactly that type (std::any), so a service is only ever
// read back as the type it was set as. Lookups allocate nothing. The registry does not own
// the services: whoever sets one keeps it alive while the world may ask for it.
#pragma once

#include <any>
#include <cstddef>
#include <vector>

namespace hb {

class Services {
public:
    template <class S>
    void set(S* service) {
        const std::size_t i = slot<S>();
        if (slots_.size() <= i) slots_.resize(i + 1);
        slots_[i] = service;
    }
    template <class S>
    S* get() const {
        const std::size_t i = slot<S>();
        if (i >= slots_.size()) return nullptr;
        S* const* s = std::any_cast<S*>(&slots_[i]);
        return s ? *s : nullptr;
    }

private:
    static std::size_t nextSlot();
    template <class S>
    static std::size_t slot() {
        static const std::size_t index = nextSlot();
        return index;
    }
    std::vector<std::any> slots_;
};

}  // namespace hb
