/*
 * Carries out requests to open, close and queue screens in two stages. Calls such as ShowScreen,
 * Hide and AddPopup edit the stack (screenQueue) and the popup queue (m_screenQueue), note what is
 * still to be done and set screenQueueDirty. UpdateSequence then runs KillStep, SwitchStep,
 * HandOverStep and SelectionStep in that order, and the flag stays set while the outgoing screen
 * is in transition. Popups are chained by end hooks: a finished popup's hook calls
 * HandleOnPopupHided, which shows the next entry through the same stack. Initialize must come
 * first, since it fills the registry that lookups by name search and starts the sequence.
 */
#include "screenmgr/ScreenManager.h"

#include <algorithm>
#include <string>

#include "foundation/Logger.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/EventSystem.h"
#include "platform/pool/Prefab.h"
#include "platform/render/Button.h"
#include "screenmgr/Exceptions.h"
#include "screenmgr/Guard.h"
#include "screenmgr/ServiceLocator.h"

namespace ScreenMgr {
namespace {

constexpr const char* NULL_SCREEN = "ScreenManager: Show(BaseScreen) failed, screen is Null.";

std::string Missing(const char* operation, const std::string& name) {
    return std::string("ScreenManager: ") + operation + " failed. Screen with name '" + name +
           "' does not exist.";
}

// Removes the first entry that is `screen`; false when there is none.
bool RemoveFirst(ScreenManager::ScreenList& list, const BaseScreen* screen) {
    auto it = std::find_if(list.begin(), list.end(),
                           [screen](const engine::Ref<BaseScreen>& r) { return r == screen; });
    if (it == list.end())
        return false;
    // Later copies of the same screen stay, which AddPopup's FORCE case relies on when it queues
    // the interrupted popup twice.
    list.erase(it);
    return true;
}

bool IsBelow(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor)
            return true;
    return false;
}

} // namespace

void ScreenManager::Initialize() {
    // Overwriting lets a repeated Initialize or a newer manager take the slot; without it Register
    // throws while the earlier service is alive.
    ServiceLocator::Instance().Register<ScreenManager>(this, true);
    screenQueue.clear();
    screenQueue.reserve(QUEUE_CAPACITY);
    m_screenQueue.clear();
    m_screenQueue.reserve(QUEUE_CAPACITY);
    screensList.clear();

    std::vector<BaseScreen*> screens;
    gameObject().GetComponentsInChildren(screens, true);
    for (BaseScreen* screen : screens) {
        // Only screens below the manager; one on the manager's own object would switch it off.
        if (&screen->gameObject() == &gameObject())
            continue;
        screen->Initialize(this, false);
        const std::string& name = screen->gameObject().name();
        auto it = std::find_if(screensList.begin(), screensList.end(),
                               [&name](const auto& entry) { return entry.first == name; });
        // A repeated name keeps its place in the list but points at the later screen, unlike
        // AddScreen, where the first one stays.
        if (it != screensList.end())
            it->second = screen;
        else
            screensList.emplace_back(name, screen);
    }

    RunGuarded("ScreenManager: default screen", [this] { ShowDefault(false); });
    // One update sequence, however often the manager is initialized.
    if (!IsSequenceRunning(m_updateSequence))
        m_updateSequence = StartSequence(UpdateSequence());
}

void ScreenManager::OnDestroy() {
    StopAllSequences();
}

const engine::Ref<BaseScreen>* ScreenManager::FindEntry(const std::string& screenName) const {
    for (const auto& [name, screen] : screensList)
        if (name == screenName)
            return &screen;
    return nullptr;
}

BaseScreen* ScreenManager::Registered(const std::string& screenName, const char* operation) const {
    const engine::Ref<BaseScreen>* entry = FindEntry(screenName);
    if (!entry)
        throw KeyNotFoundException(Missing(operation, screenName));
    return entry->Get();
}

BaseScreen* ScreenManager::ShowScreen(const std::string& screenName, bool force) {
    return ShowScreen(Registered(screenName, "Show"), force);
}

BaseScreen* ScreenManager::ShowScreen(BaseScreen* screen, bool force) {
    if (!screen) {
        PrintCurrentScreens();
        throw KeyNotFoundException(NULL_SCREEN);
    }
    // A dropped request still returns the screen, so the result does not tell whether it was
    // queued. Forcing skips both tests and can put the same screen in the stack twice.
    if (!force && (screenQueueDirty || (!screenQueue.empty() && screenQueue.back() == screen)))
        return screen;
    screenQueue.emplace_back(screen);
    InsertionSort(&screenQueue);
    BaseScreen* current = Current.Get();
    // A screen on a lower layer only takes its place in the stack: with priority 1 under a current
    // screen of priority 2, nothing is marked dirty and it surfaces once those above it are gone.
    if (!current || screen->layerPriority >= current->layerPriority) {
        if (current)
            current->OnDeactivated(true, false);
        screenQueueDirty = true;
    }
    return screen;
}

void ScreenManager::ShowDefault(bool force) {
    if (BaseScreen* screen = defaultScreen.Get())
        ShowScreen(screen, force);
}

// The copy is built from the original's prefab and is not added to screensList, so lookups by its
// numbered name do not find it.
BaseScreen* ScreenManager::ShowPopupCopy(const std::string& screenName) {
    BaseScreen* original = Registered(screenName, "Show");
    if (!original)
        throw KeyNotFoundException(NULL_SCREEN);
    if (!original->prefab) {
        engine::Log::Error("ScreenManager: ShowPopup failed. Screen '" + screenName +
                           "' has no template to copy.");
        return nullptr;
    }
    engine::GameObject* copyObject = original->prefab->Instantiate(world(), &transform());
    BaseScreen* copy = copyObject ? copyObject->GetComponent<BaseScreen>() : nullptr;
    if (!copy) {
        engine::Log::Error("ScreenManager: ShowPopup failed. The template of '" + screenName +
                           "' builds no screen.");
        if (copyObject)
            world().Destroy(copyObject);
        return nullptr;
    }
    // The copy keeps the original's local layout under the manager.
    engine::Transform& from = original->transform();
    engine::Transform& to = copyObject->transform();
    to.SetParent(&transform(), false);
    to.localPosition = from.localPosition;
    to.localScale = from.localScale;
    to.localRotation = from.localRotation;
    if (from.IsRect() && to.IsRect()) {
        auto& src = static_cast<engine::RectTransform&>(from);
        auto& dst = static_cast<engine::RectTransform&>(to);
        dst.anchorMin = src.anchorMin;
        dst.anchorMax = src.anchorMax;
        dst.pivot = src.pivot;
        dst.anchoredPosition = src.anchoredPosition;
        dst.sizeDelta = src.sizeDelta;
    }
    copy->prefab = original->prefab;
    copy->Initialize(this, true);
    copyObject->SetName(screenName + " (" + std::to_string(copy->ID) + ")");
    // Forced, because an unforced request would be dropped while a change is pending and leave the
    // new copy built but not stacked.
    return ShowScreen(copy, true);
}

void ScreenManager::Hide() {
    BaseScreen* current = Current.Get();
    // With no change pending, a hide is ignored while the current screen is still animating; with
    // one pending the request is recorded anyway, and KillStep checks that the screen is still
    // Current.
    if (!screenQueueDirty && current && current->IsTransitioning())
        return;
    screenToKill = current;
    screenQueueDirty = true;
}

void ScreenManager::HideAll() {
    // The popup queue goes first, so that a hook run by an instant exit finds nothing to
    // hand over to.
    m_screenQueue.clear();
    m_currentScreen.Reset();
    m_backupScreen.Reset();
    m_popupToShow.Reset();
    ScreenList open;
    // The loop runs over a local list, so exit hooks that touch screenQueue cannot disturb it; the
    // clears afterwards drop whatever those hooks added.
    open.swap(screenQueue);
    screenQueue.reserve(QUEUE_CAPACITY);
    BaseScreen* current = Current.Get();
    for (const engine::Ref<BaseScreen>& entry : open) {
        BaseScreen* screen = entry.Get();
        if (!screen || screen == current)
            continue;
        screen->selectedObject.Reset();
        screen->OnDeactivated(true, true);
    }
    screenQueue.clear();
    m_screenQueue.clear();
    // The current screen was skipped above: KillStep takes it off in the next pass and then brings
    // in screenToShowInTheEnd, if one is set.
    screenToKill = current;
    screenQueueDirty = true;
}

void ScreenManager::HideAllAndShow(const std::string& screenName) {
    HideAllAndShow(Registered(screenName, "HideAllAndShow"));
}

void ScreenManager::HideAllAndShow(BaseScreen* screen) {
    HideAll();
    screenToShowInTheEnd = screen;
}

void ScreenManager::AddPopup(const std::string& screenName, PopupAction action,
                             bool keepDuplicate) {
    BaseScreen* screen = Registered(screenName, "Show");
    if (!screen)
        throw KeyNotFoundException(NULL_SCREEN);
    if (!keepDuplicate)
        RemoveFirst(m_screenQueue, screen);

    switch (action) {
    case PopupAction::RIGHT_NEXT:
        // The front entry is the popup on display, so [A, B] becomes [A, new, B]; with fewer than
        // two entries, appending gives the same order.
        if (m_screenQueue.size() > 1)
            m_screenQueue.emplace(m_screenQueue.begin() + 1, screen);
        else
            m_screenQueue.emplace_back(screen);
        break;
    case PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP: {
        // The current popup stays on display, out of both queues, until this one has gone.
        m_backupScreen = m_currentScreen;
        if (BaseScreen* previous = m_currentScreen.Get()) {
            RemoveFirst(m_screenQueue, previous);
            RemoveFirst(screenQueue, previous);
        }
        // With Current empty, an accepted ShowScreen marks the stack dirty whatever the layers and
        // does not deactivate the previous popup. Being out of the stack also keeps that popup
        // from SwitchStep's hiding of the screens below.
        m_currentScreen.Reset();
        Current.Reset();
        ShowScreen(screen, false);
        break;
    }
    case PopupAction::FORCE:
        if (!m_screenQueue.empty()) {
            // The interrupted popup comes back right after the new one.
            if (m_currentScreen && m_screenQueue.size() < 2)
                m_screenQueue.push_back(m_currentScreen);
            else if (m_currentScreen)
                m_screenQueue.insert(m_screenQueue.begin() + 1, m_currentScreen);
            // With A on display and B waiting, [A, B] has become [A, A, B] and now turns into [A,
            // new, A, B]. When A's exit runs its hook, the front A goes, the new popup is shown,
            // and the second A follows it.
            m_screenQueue.emplace(m_screenQueue.begin() + 1, screen);
            Hide();
        } else {
            m_screenQueue.emplace_back(screen);
        }
        break;
    case PopupAction::NORMAL:
        m_screenQueue.emplace_back(screen);
        break;
    }

    // When the new popup is the queue's only entry it has nothing to wait for and is shown at
    // once; behind others it waits for HandleOnPopupHided.
    if (m_screenQueue.size() == 1) {
        m_currentScreen = screen;
        ShowScreen(screen, false);
    }
    if (action == PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP)
        screen->ConfigureEnd(
            [self = engine::Ref<ScreenManager>(this), popup = engine::Ref<BaseScreen>(screen)] {
                if (self)
                    self->RestoreBackupPopup(popup.Get());
            });
    else
        screen->ConfigureEnd(HandOverHook(screen));
}

void ScreenManager::HandleOnPopupHided() {
    BaseScreen* finished = m_currentScreen.Get();
    if (!finished)
        return;
    finished->RemoveEvents();
    RemoveFirst(m_screenQueue, finished);
    m_currentScreen.Reset();
    // Entries destroyed meanwhile cannot be shown.
    while (!m_screenQueue.empty() && !m_screenQueue.front())
        m_screenQueue.erase(m_screenQueue.begin());
    if (m_screenQueue.empty())
        return;
    BaseScreen* next = m_screenQueue.front().Get();
    m_currentScreen = next;
    // The hook is set again because a popup that FORCE interrupted lost its own when it left the
    // front, though it is still queued to return.
    next->ConfigureEnd(HandOverHook(next));
    ShowNextPopup(next);
}

std::function<void()> ScreenManager::HandOverHook(BaseScreen* popup) {
    // A popup that is no longer the queue's current one (a hide-all emptied the queue while it
    // was leaving) hands over nothing: the popup now current has not finished.
    return [self = engine::Ref<ScreenManager>(this), owner = engine::Ref<BaseScreen>(popup)] {
        if (self && owner && self->m_currentScreen == owner)
            self->HandleOnPopupHided();
    };
}

void ScreenManager::RestoreBackupPopup(BaseScreen* finished) {
    // The hook runs once: a later exit of the same popup restores nothing stale.
    if (finished)
        finished->RemoveEvents();
    if (BaseScreen* current = m_currentScreen.Get()) {
        current->RemoveEvents();
        RemoveFirst(m_screenQueue, current);
    }
    BaseScreen* backup = m_backupScreen.Get();
    m_backupScreen.Reset();
    if (!backup)
        return;
    // It was never hidden: current again and back in both queues, without a new activation.
    Current = backup;
    m_currentScreen = backup;
    m_screenQueue.emplace_back(backup);
    // Appended without sorting, the backup is the top entry and equals Current, so a SwitchStep
    // that finds it there does not activate it a second time.
    screenQueue.emplace_back(backup);
}

void ScreenManager::ShowNextPopup(BaseScreen* popup) {
    if (screenQueueDirty) {
        m_popupToShow = popup;
        return;
    }
    ShowScreen(popup, false);
}

BaseScreen* ScreenManager::GetScreenByName(const std::string& screenName) {
    if (const engine::Ref<BaseScreen>* entry = FindEntry(screenName); entry && *entry)
        return entry->Get();
    Logger::d("Screen Name: " + screenName);
    PrintCurrentScreens();
    throw KeyNotFoundException(Missing("Get", screenName));
}

bool ScreenManager::IsScreenAvailable(const std::string& screenName) const {
    const engine::Ref<BaseScreen>* entry = FindEntry(screenName);
    return entry && *entry;
}

void ScreenManager::AddScreen(BaseScreen* screen) {
    if (!screen)
        return;
    const std::string& name = screen->gameObject().name();
    // A listed name blocks the new screen even when its own screen has been destroyed;
    // RemoveScreen frees the name.
    if (FindEntry(name))
        return;
    screen->Initialize(this, false);
    screensList.emplace_back(name, screen);
}

void ScreenManager::RemoveScreen(const std::string& screenName) {
    std::erase_if(screensList, [&screenName](const auto& e) { return e.first == screenName; });
}

void ScreenManager::Clean() {
    screenToKill.Reset();
    screenToKeepOnTop.Reset();
    screenToShowInTheEnd.Reset();
    screenQueue.clear();
    screensList.clear();
    m_backupScreen.Reset();
    m_currentScreen.Reset();
    m_screenQueue.clear();
    m_popupToShow.Reset();
}

void ScreenManager::PrintCurrentScreens() const {
    std::string text = "All Current Screens: \n";
    for (const auto& entry : screensList)
        text += entry.first + "\n";
    Logger::d(text);
}

void ScreenManager::InsertionSort(ScreenList* list) {
    if (!list)
        throw ArgumentNullException("list");
    ScreenList& l = *list;
    // Swapping only on a result above zero keeps equal layers in arrival order, so the newest of
    // them ends on top: layers 1, 3 with a new 1 become 1, new 1, 3.
    for (std::size_t i = 1; i < l.size(); ++i)
        for (std::size_t j = i; j > 0 && CompareBaseScreens(l[j - 1].Get(), l[j].Get()) > 0; --j)
            std::swap(l[j - 1], l[j]);
}

int ScreenManager::CompareBaseScreens(const BaseScreen* x, const BaseScreen* y) {
    // A missing entry on either side gives 1, so the answer is not symmetric; InsertionSort still
    // ends because j only falls, but std::sort requires a consistent order.
    if (!x || !y)
        return 1;
    return x->CompareTo(y);
}

void ScreenManager::Debug(std::string_view text) const {
    engine::Log::Debug("ScreenManager: <b>" + std::string(text) + "</b>");
}

void ScreenManager::ClearSelection() {
    if (engine::EventSystem* events = engine::EventSystem::Current())
        events->SetSelectedGameObject(nullptr);
}

// A retry waits one interval and starts the pass over with the flag still set; a completed
// KillStep has cleared screenToKill by then, so the screen is not killed twice. Passes are spaced
// in real time, while the wait before a final screen counts game time.
engine::Sequence ScreenManager::UpdateSequence() {
    const engine::WaitRealtime passInterval{UPDATE_INTERVAL};
    for (;;) {
        if (screenQueueDirty) {
            if (Guarded(&ScreenManager::KillStep) == PassStep::WaitBeforeSwitch)
                co_await engine::WaitSeconds{SHOW_IN_THE_END_WAIT};
            if (Guarded(&ScreenManager::SwitchStep) == PassStep::RetrySwitch) {
                co_await passInterval;
                continue;
            }
        }
        // The second SwitchStep runs only when HandOverStep has marked the stack dirty, which lets
        // a held popup appear in this pass instead of 0.1 s later.
        if (Guarded(&ScreenManager::HandOverStep) == PassStep::SwitchAgain &&
            Guarded(&ScreenManager::SwitchStep) == PassStep::RetrySwitch) {
            co_await passInterval;
            continue;
        }
        Guarded(&ScreenManager::SelectionStep);
        co_await passInterval;
    }
}

// Runs one step and turns a throw into Continue, so a failing screen does not end the update
// sequence. Clearing the flag also skips the rest of the change: when KillStep throws, the
// SwitchStep after it returns at its first test.
ScreenManager::PassStep ScreenManager::Guarded(PassStep (ScreenManager::*step)()) {
    PassStep result = PassStep::Continue;
    if (!RunGuarded("ScreenManager: update failed", [&] { result = (this->*step)(); })) {
        // A failing change is not retried every pass: it counts as applied.
        screenQueueDirty = false;
        return PassStep::Continue;
    }
    return result;
}

ScreenManager::PassStep ScreenManager::KillStep() {
    BaseScreen* killed = screenToKill.Get();
    if (!killed || killed != Current.Get())
        return PassStep::Continue;
    if (onScreenHide)
        onScreenHide(killed);
    RemoveFirst(screenQueue, killed);
    ClearSelection();
    killed->selectedObject.Reset();
    killed->OnDeactivated(true, true);
    if (killed->keepOnTopWhenHiding)
        screenToKeepOnTop = killed;
    // With Current empty, SwitchStep sees no previous screen, so it neither waits for this one's
    // exit animation nor deactivates it a second time.
    Current.Reset();
    screenToKill.Reset();
    if (screenToShowInTheEnd) {
        screenQueue.push_back(screenToShowInTheEnd);
        screenToShowInTheEnd.Reset();
        return PassStep::WaitBeforeSwitch;
    }
    return PassStep::Continue;
}

ScreenManager::PassStep ScreenManager::SwitchStep() {
    if (!screenQueueDirty)
        return PassStep::Continue;
    // Screens destroyed while they were in the stack are no longer part of it.
    std::erase_if(screenQueue, [](const engine::Ref<BaseScreen>& r) { return !r; });
    BaseScreen* top = screenQueue.empty() ? nullptr : screenQueue.back().Get();
    BaseScreen* previous = Current.Get();
    if (top != previous) {
        if (previous) {
            // A retried pass finds the selection already cleared: keep what was remembered.
            engine::EventSystem* events = engine::EventSystem::Current();
            if (engine::GameObject* selected =
                    events ? events->currentSelectedGameObject().Get() : nullptr)
                previous->selectedObject = selected;
            ClearSelection();
            // Retrying leaves Current and the dirty flag untouched, so the next pass meets the
            // same switch; the new screen is activated only when the old one has settled.
            if (previous->IsTransitioning())
                return PassStep::RetrySwitch;
        }
        // An empty stack falls back on the default screen, which may be the previous one.
        BaseScreen* next = top ? top : defaultScreen.Get();
        // Set before the callbacks, so onScreenShow and OnActivated already see the new screen as
        // Current.
        Current = next;
        if (next) {
            if (onScreenShow)
                onScreenShow(next);
            next->OnActivated();
        }
        if (previous && previous != next) {
            if (next) {
                previous->OnDeactivated(next->hideCurrent, false);
            } else {
                // Nothing replaces it: it is removed as a hidden current screen is.
                if (onScreenHide)
                    onScreenHide(previous);
                previous->OnDeactivated(true, false);
            }
        } else if (!previous && next && next->hideCurrent && screenQueue.size() > 1) {
            // After a kill, for instance, there is no outgoing screen to deactivate, so those
            // under the new one are hidden here. The loop skips the top: with three entries it
            // visits index 1, then 0.
            for (std::size_t i = screenQueue.size() - 1; i-- > 0;)
                if (BaseScreen* below = screenQueue[i].Get())
                    below->OnDeactivated(true, false);
        }
        if (BaseScreen* onTop = screenToKeepOnTop.Get(); onTop && onTop->isActiveAndEnabled()) {
            onTop->transform().SetAsLastSibling();
            screenToKeepOnTop.Reset();
        }
    }
    screenQueueDirty = false;
    return PassStep::Continue;
}

ScreenManager::PassStep ScreenManager::HandOverStep() {
    BaseScreen* popup = m_popupToShow.Get();
    if (!popup || screenQueueDirty)
        return PassStep::Continue;
    m_popupToShow.Reset();
    // AddPopup may have replaced the queue's current popup while this one was held; then the held
    // one is dropped.
    if (popup != m_currentScreen.Get())
        return PassStep::Continue;
    ShowScreen(popup, false);
    return screenQueueDirty ? PassStep::SwitchAgain : PassStep::Continue;
}

ScreenManager::PassStep ScreenManager::SelectionStep() {
    BaseScreen* current = Current.Get();
    if (!alwaysOnSelection || !current || current->IsTransitioning())
        return PassStep::Continue;
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events)
        return PassStep::Continue;
    engine::GameObject* selected = events->currentSelectedGameObject().Get();
    engine::GameObject* last = lastSelection.Get();
    // Three choices in order: a live selection is remembered, else the last one is restored if it
    // lies under the current screen, else the screen's default button is taken. The IsBelow test
    // keeps focus from returning to an object of another screen.
    if (selected && selected->activeInHierarchy()) {
        lastSelection = selected;
    } else if (last && last->activeInHierarchy() && IsBelow(*last, current->gameObject())) {
        events->SetSelectedGameObject(last);
    } else if (engine::Button* fallback = current->defaultSelection.Get();
               fallback && fallback->gameObject().activeInHierarchy()) {
        events->SetSelectedGameObject(&fallback->gameObject());
        lastSelection = &fallback->gameObject();
    }
    return PassStep::Continue;
}

} // namespace ScreenMgr
