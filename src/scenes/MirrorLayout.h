// The play scene's UI laid out for a language read from right to left: every rectangle stands
// where its mirror image across the vertical middle of its parent would, texts aligned to the
// other side and progress bars filling from the right, so captions, scores and rows of buttons
// run in the reader's order. The board, the tray and the pieces live in the world, not in the
// UI, and keep their places; so do the tutorial's layer (it frames the board's cells), the
// house ad's picture of a board, and the rectangles the screen's safe area drives.
#pragma once

namespace engine {
class Transform;
}

namespace Orvo::app {

void MirrorForRightToLeft(engine::Transform& root);

} // namespace Orvo::app
