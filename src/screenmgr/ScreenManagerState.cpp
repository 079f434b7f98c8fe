/*
 * Turns the screen manager's state into JSON without changing it. DescribeScreenManager finds the
 * manager in the current world, and NameOf and Names replace its screens by their object names.
 */
#include "screenmgr/ScreenManagerState.h"

#include "platform/core/World.h"
#include "screenmgr/ScreenManager.h"

namespace ScreenMgr {
namespace {

nlohmann::json NameOf(const BaseScreen* screen) {
    return screen ? nlohmann::json(screen->gameObject().name()) : nlohmann::json(nullptr);
}

nlohmann::json Names(std::span<const engine::Ref<BaseScreen>> screens) {
    // Starting from an explicit array makes an empty list read as [] and not null; destroyed
    // entries are skipped, so the result can be shorter than the list.
    nlohmann::json names = nlohmann::json::array();
    for (const engine::Ref<BaseScreen>& screen : screens)
        if (screen)
            names.push_back(screen->gameObject().name());
    return names;
}

} // namespace

nlohmann::json DescribeScreenManager() {
    engine::World* world = engine::World::Current();
    ScreenManager* manager = world ? world->FindObjectOfType<ScreenManager>() : nullptr;
    if (!manager)
        return {{"current", nullptr},
                {"stack", nlohmann::json::array()},
                {"popups", nlohmann::json::array()}};
    return {{"current", NameOf(manager->Current.Get())},
            {"stack", Names(manager->Breadcrumbs())},
            {"popups", Names(manager->ScreenQueue())}};
}

} // namespace ScreenMgr
