// The notice shown over the game the first time in a run that progress cannot be saved (a
// read-only folder, a full disk, a file that could not be read): a small strip near the top
// that says why and goes away after a few seconds. Later failures stay in the state document
// and the log only.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace engine {
class GameObject;
class Transform;
class World;
namespace ui {
class Text;
}
} // namespace engine

namespace Orvo::app {

class SaveNotice : public engine::Behaviour {
public:
    static constexpr float SHOW_SECONDS = 6.0f;

    // The text shown for a reason ("Progress can't be saved: REASON"), in the player's
    // language; the label lays a long one out on two lines.
    static std::string TextFor(const std::string& reason);

    void Update() override;

    engine::GameObject* m_Panel = nullptr;
    engine::ui::Text* m_Label = nullptr;

private:
    bool m_Shown = false;
    float m_HideAt = 0.0f;
};

// Builds the notice, hidden, on a canvas drawn over everything else.
void BuildSaveNotice(engine::World& world);

} // namespace Orvo::app
