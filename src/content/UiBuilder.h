// Small helpers for scene builders that lay out UI: an anchored rectangle, a text label and
// an image, with the settings every screen of the game uses.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextAnchor.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"

namespace Orvo::app::ui {

// A UI object anchored at one point of its parent (0..1 on each axis), its pivot centred.
inline engine::GameObject* Rect(engine::World& world, const std::string& name,
                                engine::Transform& parent, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject* go = world.CreateUIObject(name, &parent);
    engine::RectTransform& rt = *go->rectTransform();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return go;
}

// A UI object that fills its parent.
inline engine::GameObject* Fill(engine::World& world, const std::string& name,
                                engine::Transform& parent) {
    engine::GameObject* go = world.CreateUIObject(name, &parent);
    go->rectTransform()->Stretch();
    return go;
}

// A label that lets pointers through, with a soft drop shadow unless asked otherwise.
inline engine::ui::Text* Label(engine::GameObject* go, const std::string& text, float size,
                               bool bold, engine::Color color = engine::Color::White(),
                               engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                               bool shadow = true) {
    auto* t = go->AddComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->color = color;
    t->alignment = alignment;
    t->raycastTarget = false;
    t->shadow = shadow;
    return t;
}

inline engine::ui::Image* Picture(engine::GameObject* go, engine::SpritePtr sprite,
                                  engine::Color color, bool sliced = false) {
    auto* image = go->AddComponent<engine::ui::Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->type = sliced ? engine::ui::Image::Type::Sliced : engine::ui::Image::Type::Simple;
    image->preserveAspect = !sliced;
    return image;
}

} // namespace Orvo::app::ui
