// Whether the player asked for reduced motion (the page's prefers-reduced-motion, the desktop's
// animation setting or the reduce_motion setting). It changes only what is drawn: tweens of a
// movement, a size or a fade play their change quickly and without overshoot, a squash and
// stretch keeps its size, a repeating pulse holds still and particle bursts are not drawn. Every
// tween still ends when it would have, so what happens when in the game stays the same, and
// nothing draws from the random source or plays a sound differently.
#pragma once

namespace engine {

class Motion {
public:
    // How long a shortened change lasts; a tween as short as this plays as written.
    static constexpr float REDUCED_SECONDS = 0.12f;

    static bool Reduced();
    static void SetReduced(bool reduced);
};

} // namespace engine
