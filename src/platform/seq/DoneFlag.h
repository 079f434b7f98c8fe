// A flag a callback sets when an operation has ended, which the callback may still set after
// the one waiting for it has gone. It is a slot and a generation in one table of the main
// thread, so neither the flag nor a callback holding it (eight trivially copied bytes, inside
// std::function's own buffer) needs the heap; a released slot ignores late callbacks.
#pragma once

#include <cstdint>

namespace engine {

class DoneFlag {
public:
    // A cleared flag in a free slot; the table grows only when more flags are held at once
    // than ever before.
    static DoneFlag Acquire();

    void Set() const;
    bool IsSet() const;
    // Frees the slot; Set and IsSet on this flag (or its copies) do nothing afterwards.
    void Release() const;

private:
    DoneFlag(std::uint32_t slot, std::uint32_t generation)
        : m_Slot(slot), m_Generation(generation) {}
    std::uint32_t m_Slot;
    std::uint32_t m_Generation;
};

// Holds a flag for as long as it lives: a sequence keeps one in its frame.
class HeldDoneFlag {
public:
    HeldDoneFlag() : m_Flag(DoneFlag::Acquire()) {}
    ~HeldDoneFlag() { m_Flag.Release(); }
    HeldDoneFlag(const HeldDoneFlag&) = delete;
    HeldDoneFlag& operator=(const HeldDoneFlag&) = delete;
    DoneFlag flag() const { return m_Flag; }
    bool IsSet() const { return m_Flag.IsSet(); }

private:
    DoneFlag m_Flag;
};

} // namespace engine
