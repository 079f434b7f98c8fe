// Base of every drawn UI element: a colour and whether it catches pointer input.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    // Whether a pointer over this element is caught by it (and so by a button above it).
    bool raycastTarget = true;
};

} // namespace engine
