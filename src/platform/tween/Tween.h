// The handle game code holds on a tween: an index and generation into its manager's pool,
// so a handle to a finished or killed tween is harmless. Options chain on the returned copy:
//   Tweens::MoveY(t, 2.0f, 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/InplaceFunction.h"

#include "platform/tween/Ease.h"

namespace engine {

class AnimationCurve;
class TweenManager;

// Tween callbacks, getters and setters live in the tween's slot, so making a tween during
// play never allocates.
using TweenCallback = InplaceFunction<void(), 64>;
template <typename T> using TweenGetter = InplaceFunction<T(), 48>;
template <typename T> using TweenSetter = InplaceFunction<void(T), 48>;

enum class LoopType {
    Restart, // every loop plays from the start value to the end value
    Yoyo,    // odd loops play back from the end value to the start value
};

// What a tween changes, for a player who asks for reduced motion (platform/core/Motion.h): a
// movement, a size or a fade is shortened; anything else (a fill bar, a value of the game's own)
// plays as written. The helpers of Tweens and RenderTweens set it.
enum class TweenKind : std::uint8_t { Other, Movement, Size, Fade };

// Tags select tweens for KillByTag; strings are hashed so killing by tag never allocates.
using TweenTag = std::uint64_t; // 0 = untagged

constexpr TweenTag TagOf(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash == 0 ? 1 : hash;
}

class TweenHandle {
public:
    TweenHandle() = default;

    // The options act on the tween if it is still alive and do nothing otherwise. Set them
    // before adding the tween to a timeline: the timeline places it by its delay and loops.
    TweenHandle SetEase(Ease ease) const;
    // The curve maps normalized time to the eased factor; it must outlive the tween.
    // None returns the tween to its ease.
    TweenHandle SetEase(const AnimationCurve* curve) const;
    TweenHandle SetDelay(float seconds) const;
    // A negative count (-1) loops forever; 0 plays once like 1.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    TweenHandle SetId(std::string_view tag) const { return SetId(TagOf(tag)); }
    TweenHandle SetId(TweenTag tag) const;
    // Advance on unscaled (real) time instead of game time.
    TweenHandle SetUpdate(bool ignoreTimeScale) const;
    // The end value becomes start + end, taken when the start value is captured.
    TweenHandle SetRelative(bool relative = true) const;
    TweenHandle SetKind(TweenKind kind) const;
    // Called once when the tween completes (or is killed with complete = true).
    TweenHandle OnComplete(TweenCallback callback) const;

    void Kill(bool complete = false) const;
    bool IsActive() const;
    // Seconds of one loop.
    float Duration() const;

    bool operator==(const TweenHandle&) const = default;
    TweenManager* manager() const { return m_Manager; }

private:
    friend class TweenManager;
    TweenHandle(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
        : m_Manager(manager), m_Index(index), m_Generation(generation) {}
    // Applies `edit` to the tween's slot if the tween is still alive.
    template <typename F> TweenHandle Edit(F&& edit) const;

    TweenManager* m_Manager = nullptr;
    std::uint32_t m_Index = 0;
    std::uint32_t m_Generation = 0; // 0 never names a live tween
};

} // namespace engine
