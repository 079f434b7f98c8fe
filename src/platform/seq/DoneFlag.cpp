/*
 * Keeps flags in a table of reusable slots, where a flag counts only while its generation equals
 * its slot's. Acquire takes the last freed slot or appends one. Nothing here locks, so calls must
 * stay on one thread.
 */
#include "platform/seq/DoneFlag.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    std::uint32_t generation = 1;
    bool set = false;
};

struct Table {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
};

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

DoneFlag DoneFlag::Acquire() {
    Table& t = TheTable();
    std::uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
        // With room for every slot reserved now, the push_back in Release never has to allocate.
        t.free.reserve(t.slots.capacity());
    }
    t.slots[slot].set = false;
    return {slot, t.slots[slot].generation};
}

void DoneFlag::Set() const {
    Table& t = TheTable();
    if (m_Slot < t.slots.size() && t.slots[m_Slot].generation == m_Generation)
        t.slots[m_Slot].set = true;
}

bool DoneFlag::IsSet() const {
    const Table& t = TheTable();
    return m_Slot < t.slots.size() && t.slots[m_Slot].generation == m_Generation &&
           t.slots[m_Slot].set;
}

void DoneFlag::Release() const {
    Table& t = TheTable();
    if (m_Slot >= t.slots.size() || t.slots[m_Slot].generation != m_Generation)
        return;
    Slot& s = t.slots[m_Slot];
    s.set = false;
    // Copies from generation 5 stop matching once the slot reaches 6; a wrap to 0 moves on to 1.
    if (++s.generation == 0)
        s.generation = 1;
    t.free.push_back(m_Slot);
}

} // namespace engine
