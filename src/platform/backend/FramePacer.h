// When the desktop loop runs its next frame. Frames are fixed 1/60 s steps on a grid of
// absolute deadlines: a frame runs at its deadline (never spinning for it), a late one does
// not move the grid, and one more than MAX_LAG behind drops the lost time (a stall). While
// the world has no work the loop sleeps up to MAX_IDLE and then runs the frames it skipped
// back to back, so logic sees the same steps as if it had run them in time. Hidden, the
// loop runs a frame every HIDDEN_STEP and does not catch up when shown again. Where
// presenting waits for the display's refresh, the present paces the loop and no deadline
// is added on top of it. Pure arithmetic on the caller's clock, for tests.
#pragma once

#include <algorithm>

namespace engine {

class FramePacer {
public:
    static constexpr double STEP = 1.0 / 60.0;
    static constexpr double MAX_IDLE = 0.5;
    static constexpr double MAX_LAG = 1.0;
    static constexpr double HIDDEN_STEP = 0.25;

    struct Plan {
        double wakeAt;    // sleep on events until then
        double notBefore; // an event does not start the frame before this
    };

    // How to wait for the next frame at `now`, with the world idle for `idleSeconds` after
    // its last frame.
    Plan Next(double now, double idleSeconds, bool hidden, bool presentPaces) {
        if (!m_Started) {
            m_Started = true;
            m_Deadline = now;
        }
        if (hidden)
            return {now + HIDDEN_STEP, now};
        if (m_WasHidden || now - m_Deadline > MAX_LAG)
            return {now, now};
        const double notBefore = presentPaces ? std::min(now, m_Deadline) : m_Deadline;
        const double lastFrame = m_Deadline - STEP;
        const double idle = std::clamp(idleSeconds, 0.0, MAX_IDLE);
        return {std::max(notBefore, lastFrame + idle), notBefore};
    }

    // A frame starts at `now`: answers the seconds it advances.
    double Begin(double now, bool hidden) {
        if (hidden) {
            m_WasHidden = true;
            return STEP;
        }
        if (m_WasHidden || now - m_Deadline > MAX_LAG) {
            m_WasHidden = false;
            m_Deadline = now;
        }
        // A frame started early (paced by the display) puts the grid at its start.
        m_Deadline = std::min(m_Deadline, now) + STEP;
        return STEP;
    }

    // Another frame is already due: the loop is catching up.
    bool Behind(double now) const { return m_Started && now >= m_Deadline; }
    double deadline() const { return m_Deadline; }

private:
    double m_Deadline = 0.0;
    bool m_Started = false;
    bool m_WasHidden = false;
};

} // namespace engine
