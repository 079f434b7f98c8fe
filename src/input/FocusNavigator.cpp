#include "input/FocusNavigator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/EventSystem.h"
#include "platform/input/FocusNavigation.h"
#include "platform/render/Button.h"

namespace Orvo {

FocusNavigator::FocusNavigator() {
    // Twice over: the buttons, and their centres' hits while they are found.
    m_Pressable.reserve(2 * MAX_PLACES);
    m_Places.reserve(MAX_PLACES);
    m_Rects.reserve(MAX_PLACES);
    m_Order.reserve(MAX_PLACES);
    m_Starts.reserve(MAX_PLACES);
    m_PreviousStarts.reserve(MAX_PLACES);
}

void FocusNavigator::Restart() {
    m_Fresh = true;
}

int FocusNavigator::IndexOf(const FocusTarget& target) const {
    if (target.empty())
        return -1;
    for (size_t i = 0; i < m_Places.size(); ++i)
        if (m_Places[i].target == target)
            return static_cast<int>(i);
    return -1;
}

bool FocusNavigator::Has(const engine::Button* button) const {
    return button && std::any_of(m_Places.begin(), m_Places.end(), [button](const Place& p) {
               return p.target.button.Get() == button;
           });
}

bool FocusNavigator::slotOffered(int slot) const {
    return std::any_of(m_Places.begin(), m_Places.end(),
                       [slot](const Place& p) { return p.target.slot == slot && slot >= 0; });
}

bool FocusNavigator::inPlay() const {
    bool slot = false;
    for (const Place& p : m_Places) {
        if (p.start)
            return false;
        slot = slot || p.target.slot >= 0;
    }
    return slot;
}

int FocusNavigator::CycleSlot(int from, int delta) const {
    const int base = from >= 0 ? from : (delta > 0 ? -1 : SLOTS);
    for (int k = 1; k <= SLOTS; ++k) {
        const int s = ((base + delta * k) % SLOTS + SLOTS) % SLOTS;
        if (slotOffered(s))
            return s;
    }
    return -1;
}

std::optional<engine::Rect> FocusNavigator::targetRect() const {
    const int i = IndexOf(m_Target);
    if (i < 0)
        return std::nullopt;
    return m_Places[static_cast<size_t>(i)].rect;
}

void FocusNavigator::Refresh(const SlotRects& slots) {
    m_Places.clear();
    m_Starts.clear();
    engine::EventSystem::CollectPressable(m_Pressable);
    for (const engine::EventSystem::Pressable& p : m_Pressable) {
        if (!p.button->focusable || m_Places.size() >= MAX_PLACES)
            continue;
        m_Places.push_back({FocusTarget{p.button, -1}, p.rect, p.button->focusStart});
        if (p.button->focusStart)
            m_Starts.emplace_back(p.button);
    }
    // The tray takes the focus in play only: a screen or a popup that is up (the pause menu
    // too) keeps it among its own buttons.
    for (int i = 0; i < SLOTS && m_Starts.empty(); ++i)
        if (const std::optional<engine::Rect>& rect = slots[static_cast<size_t>(i)];
            rect && m_Places.size() < MAX_PLACES)
            m_Places.push_back({FocusTarget{nullptr, i}, *rect, false});

    if (m_Fresh) {
        m_Fresh = false;
        m_Target = ChooseStart();
        m_Return = {};
        m_Lost = {};
    } else {
        // A selection made by someone else (a popup of the screen framework picks its own).
        engine::EventSystem* events = engine::EventSystem::Current();
        engine::GameObject* selected = events ? events->currentSelectedGameObject().Get() : nullptr;
        if (selected != m_Selected.Get()) {
            m_Selected = selected;
            if (auto* b = selected ? selected->GetComponent<engine::Button>() : nullptr;
                b && Has(b))
                m_Target = FocusTarget{b, -1};
        }
        // The topmost start button that has just come up: a screen or a popup arrived.
        engine::Button* arrived = nullptr;
        for (const auto& start : m_Starts)
            if (std::none_of(m_PreviousStarts.begin(), m_PreviousStarts.end(),
                             [&start](const auto& p) { return p.Get() == start.Get(); }))
                arrived = start.Get();
        const bool lost = IndexOf(m_Target) < 0;
        // A button covered by a popup coming in, or gone with its screen: the focus goes back
        // there if it comes back soon, or returns there after a popup that comes now.
        if (lost && m_Target.button) {
            m_Lost = m_Target;
            m_LostFrames = 0;
        }
        const bool lostRecently = !m_Lost.empty() && m_LostFrames <= RETURN_WAIT_FRAMES;
        if (lost && IndexOf(m_Return) >= 0) {
            // The popup has gone and what it covered takes presses again.
            m_Target = m_Return;
            m_Return = {};
            m_Lost = {};
        } else if (arrived && m_Target.button.Get() != arrived) {
            if (!lost)
                m_Return = m_Target;
            else if (lostRecently)
                m_Return = m_Lost;
            m_Lost = {};
            m_Target = FocusTarget{arrived, -1};
        } else if (lost && lostRecently) {
            // A popup coming or going: the buttons it covers stop taking presses before its
            // own are there, and its last ones leave before those take presses again. The
            // focus waits for its way back instead of resting on whatever is left.
            m_Target = {};
            ++m_LostFrames;
        } else if (lost) {
            m_Target = ChooseStart();
            m_Return = {};
            m_Lost = {};
        }
    }
    if (m_Target.slot >= 0)
        m_TraySlot = m_Target.slot;
    Select(m_Target);
    std::swap(m_PreviousStarts, m_Starts);
}

FocusTarget FocusNavigator::ChooseStart() const {
    // The start button drawn on top: the screen or popup up now.
    for (auto it = m_Places.rbegin(); it != m_Places.rend(); ++it)
        if (it->start)
            return it->target;
    // The selection a popup of the screen framework made.
    if (const engine::EventSystem* events = engine::EventSystem::Current())
        if (engine::GameObject* selected = events->currentSelectedGameObject().Get())
            if (auto* b = selected->GetComponent<engine::Button>(); b && Has(b))
                return FocusTarget{b, -1};
    // In play, the tray: the slot it was on, or the next one offered.
    for (int k = 0; k < SLOTS; ++k)
        if (const int s = (m_TraySlot + k) % SLOTS; slotOffered(s))
            return FocusTarget{nullptr, s};
    // Else the first button in reading order.
    const Place* first = nullptr;
    for (const Place& p : m_Places)
        if (p.target.button &&
            (!first || engine::FocusNavigation::ReadsBefore(p.rect, first->rect)))
            first = &p;
    return first ? first->target : FocusTarget{};
}

void FocusNavigator::Select(const FocusTarget& target) {
    engine::Button* button = target.button.Get();
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!button || !events)
        return;
    events->SetSelectedGameObject(&button->gameObject());
    m_Selected = &button->gameObject();
}

void FocusNavigator::EnsureTarget() {
    if (IndexOf(m_Target) >= 0)
        return;
    m_Target = ChooseStart();
    m_Return = {};
    m_Lost = {};
    Select(m_Target);
}

void FocusNavigator::Focus(const FocusTarget& target) {
    if (IndexOf(target) < 0)
        return;
    // The player chose where the focus is: no way back to an earlier place is kept.
    m_Return = {};
    m_Lost = {};
    m_Target = target;
    if (target.slot >= 0)
        m_TraySlot = target.slot;
    Select(m_Target);
}

bool FocusNavigator::Move(engine::Vec2 direction) {
    const int from = IndexOf(m_Target);
    if (from < 0)
        return false;
    m_Rects.clear();
    for (const Place& p : m_Places)
        m_Rects.push_back(p.rect);
    const int to = engine::FocusNavigation::Nearest(m_Rects[static_cast<size_t>(from)], direction,
                                                    m_Rects, from);
    if (to < 0)
        return false;
    Focus(m_Places[static_cast<size_t>(to)].target);
    return true;
}

void FocusNavigator::Step(int delta) {
    // The buttons in reading order, by insertion: a handful, and no scratch from the heap.
    m_Order.clear();
    for (size_t i = 0; i < m_Places.size(); ++i) {
        if (!m_Places[i].target.button)
            continue;
        const int index = static_cast<int>(i);
        auto at = m_Order.end();
        while (at != m_Order.begin() &&
               engine::FocusNavigation::ReadsBefore(m_Places[i].rect,
                                                    m_Places[static_cast<size_t>(*(at - 1))].rect))
            --at;
        m_Order.insert(at, index);
    }
    const int to = engine::FocusNavigation::Step(m_Order, IndexOf(m_Target), delta);
    if (to >= 0)
        Focus(m_Places[static_cast<size_t>(to)].target);
}

} // namespace Orvo
