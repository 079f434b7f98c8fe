// Owns a set of named screens, keeps the stack of open screens ordered by layer, runs a
// first-in-first-out queue of popups and keeps a UI selection on the current screen. Requests
// only record what is wanted and mark the stack dirty; one update sequence, every 0.1 s of
// real time, applies the change once the screens' animations allow it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "screenmgr/BaseScreen.h"
#include "screenmgr/LayerPriority.h"

namespace ScreenMgr {

class ScreenManager : public engine::Behaviour {
public:
    using LayerPriority = ScreenMgr::LayerPriority;
    using ScreenList = std::vector<engine::Ref<BaseScreen>>;
    // Name and screen, in registration order.
    using ScreenRegistry = std::vector<std::pair<std::string, engine::Ref<BaseScreen>>>;

    // How AddPopup places a popup in the popup queue.
    enum class PopupAction : std::int32_t {
        FORCE = 0,                          // show now; the current popup comes back after it
        FORCE_WITHOUT_CLOSE_PREV_POPUP = 1, // show on top; the current one stays visible
        NORMAL = 2,                         // append to the queue
        RIGHT_NEXT = 3,                     // insert right behind the current popup
    };

    static constexpr std::size_t QUEUE_CAPACITY = 50;
    static constexpr double UPDATE_INTERVAL = 0.1;      // real seconds between passes
    static constexpr double SHOW_IN_THE_END_WAIT = 0.5; // game seconds after a hide-all

    // Set by the designer.
    engine::Ref<BaseScreen> defaultScreen;
    bool alwaysOnSelection = false;
    bool instantCancelButton = false;

    // The screen that is current (active and receiving input); none while nothing is shown.
    engine::Ref<BaseScreen> Current;
    std::function<void(BaseScreen*)> onScreenShow;
    std::function<void(BaseScreen*)> onScreenHide;

    // The registry, the stack (sorted by layer, top last) and the pending change.
    ScreenRegistry screensList;
    ScreenList screenQueue;
    engine::Ref<engine::GameObject> lastSelection;
    bool screenQueueDirty = false;
    engine::Ref<BaseScreen> screenToKill;
    engine::Ref<BaseScreen> screenToKeepOnTop;
    engine::Ref<BaseScreen> screenToShowInTheEnd;

    // The popup queue: its first entry is the popup being shown.
    engine::Ref<BaseScreen> m_currentScreen;
    ScreenList m_screenQueue;
    engine::Ref<BaseScreen> m_backupScreen;

    // The stack from bottom to top.
    std::span<const engine::Ref<BaseScreen>> Breadcrumbs() const { return screenQueue; }
    ScreenList& ScreenQueue() { return m_screenQueue; }
    int ScreenQueueCount() const { return static_cast<int>(m_screenQueue.size()); }

    void Awake() override { Initialize(); }
    void OnDestroy() override;

    // Registers itself and every screen below it, shows the default screen and starts the
    // update sequence, whose first pass runs at once.
    void Initialize();

    BaseScreen* Show(const std::string& screenName) { return ShowScreen(screenName, false); }
    BaseScreen* Show(BaseScreen* screen) { return ShowScreen(screen, false); }
    // Throws KeyNotFoundException for an unregistered name.
    BaseScreen* ShowScreen(const std::string& screenName, bool force);
    // Throws KeyNotFoundException for a missing screen. A request made while a change is
    // pending, or for the screen already on top, is dropped unless forced.
    BaseScreen* ShowScreen(BaseScreen* screen, bool force);
    void ShowDefault(bool force);

    // Shows a fresh copy of a registered screen (built from its prefab), named
    // "<name> (<ID>)"; the copy as a T, or none when it is not a T or cannot be copied.
    template <typename T> T* ShowPopup(const std::string& screenName) {
        return dynamic_cast<T*>(ShowPopupCopy(screenName));
    }

    void Hide();
    void HideAll();
    void HideAllAndShow(const std::string& screenName);
    void HideAllAndShow(BaseScreen* screen);

    // Throws KeyNotFoundException for an unregistered name.
    void AddPopup(const std::string& screenName, PopupAction action, bool keepDuplicate = false);

    // Throws KeyNotFoundException for an unregistered or destroyed screen.
    BaseScreen* GetScreenByName(const std::string& screenName);
    bool IsScreenAvailable(const std::string& screenName) const;
    void AddScreen(BaseScreen* screen);
    void RemoveScreen(const std::string& screenName);
    void Clean();
    void PrintCurrentScreens() const;

    // A stable insertion sort by layer; throws ArgumentNullException without a list.
    static void InsertionSort(ScreenList* list);
    static int CompareBaseScreens(const BaseScreen* x, const BaseScreen* y);

    void Debug(std::string_view text) const;

    // The popup queue's hand-over when the current popup has finished hiding.
    void HandleOnPopupHided();

private:
    enum class PassStep { Continue, WaitBeforeSwitch, RetrySwitch, SwitchAgain };

    // The registry entry under the name; none when the name is not registered.
    const engine::Ref<BaseScreen>* FindEntry(const std::string& screenName) const;
    // The registered screen (none once destroyed); throws for an unregistered name, with
    // the message naming `operation`.
    BaseScreen* Registered(const std::string& screenName, const char* operation) const;
    BaseScreen* ShowPopupCopy(const std::string& screenName);
    std::function<void()> HandOverHook(BaseScreen* popup);
    // The hook of a popup shown over the current one without closing it.
    void RestoreBackupPopup(BaseScreen* finished);
    // Shows the popup queue's next entry, or keeps it for the update sequence when a change
    // is pending (the show would be dropped).
    void ShowNextPopup(BaseScreen* popup);
    void ClearSelection();

    engine::Sequence UpdateSequence();
    PassStep Guarded(PassStep (ScreenManager::*step)());
    PassStep KillStep();
    PassStep SwitchStep();
    PassStep HandOverStep();
    PassStep SelectionStep();

    engine::Ref<BaseScreen> m_popupToShow;
    engine::SequenceId m_updateSequence = 0;
};

} // namespace ScreenMgr
