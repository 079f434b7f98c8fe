// How a keyboard's or a gamepad's focus moves over rectangles on the screen (pixels, origin
// at the bottom left): an arrow goes to the nearest one that lies that way, Tab to the next in
// reading order (rows from the top, each from the left). Plain functions over the rectangles,
// so any UI can use them.
#pragma once

#include <span>

#include "platform/core/Math.h"

namespace engine::FocusNavigation {

// The index of the rectangle nearest to `from` in `direction` (a unit vector along an axis),
// judged between centres: it must lie ahead by a quarter of the focus's size that way at least
// (one on the same row a little higher is not above), and a step sideways counts twice a step
// ahead.
// -1 when none lies that way. `skip` is left out (the focus itself, or -1).
int Nearest(const Rect& from, Vec2 direction, std::span<const Rect> rects, int skip = -1);

// Whether `a` comes before `b` in reading order: higher rows first (two rectangles share a row
// when their centres are less than half the smaller height apart), then from the left.
bool ReadsBefore(const Rect& a, const Rect& b);

// The position after `index` (delta 1) or before it (delta -1) among `count` places in reading
// order, wrapping around; `order` lists the places' indices in that order. With `index` not
// among them, the first (delta 1) or the last (delta -1).
int Step(std::span<const int> order, int index, int delta);

} // namespace engine::FocusNavigation
