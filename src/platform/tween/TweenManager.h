// Runs the tweens and timelines of one world. Every tween lives in a slot of a pool reserved
// up front and reused through a free list, so running tweens allocate nothing; a tween holds
// its target's liveness token and stops silently once the target is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/Tween.h"

namespace engine {

// How a tweened value type maps onto the float channels the manager interpolates.
template <typename T> struct TweenChannels;

template <> struct TweenChannels<float> {
    static constexpr int COUNT = 1;
    static void Pack(float v, float* out) { out[0] = v; }
    static float Unpack(const float* in) { return in[0]; }
};

template <> struct TweenChannels<Vec2> {
    static constexpr int COUNT = 2;
    static void Pack(Vec2 v, float* out) { out[0] = v.x, out[1] = v.y; }
    static Vec2 Unpack(const float* in) { return {in[0], in[1]}; }
};

template <> struct TweenChannels<Vec3> {
    static constexpr int COUNT = 3;
    static void Pack(Vec3 v, float* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
    static Vec3 Unpack(const float* in) { return {in[0], in[1], in[2]}; }
};

template <> struct TweenChannels<Color> {
    static constexpr int COUNT = 4;
    static void Pack(const Color& v, float* out) {
        out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a;
    }
    static Color Unpack(const float* in) { return {in[0], in[1], in[2], in[3]}; }
};

// One per world (World::Own), advanced in every frame after the timed sequences.
class TweenManager final : public FrameSystem {
public:
    static constexpr std::size_t RESERVED_SLOTS = 256;
    static constexpr int MAX_CHANNELS = 4;
    using ChannelGetter = InplaceFunction<void(float* out), 64>;
    using ChannelSetter = InplaceFunction<void(const float* in), 64>;

    TweenManager();
    ~TweenManager() override;
    // The world's tween manager.
    static TweenManager& Of(World& world) { return world.Own<TweenManager>(); }
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // A tween of a value of `target` from its value when the tween starts playing (on the
    // next Update, after its delay) to `end` over `duration` seconds.
    template <typename T>
    TweenHandle To(const Object& target, std::type_identity_t<TweenGetter<T>> getter,
                   std::type_identity_t<TweenSetter<T>> setter, T end, float duration) {
        using C = TweenChannels<T>;
        float channels[MAX_CHANNELS] = {};
        C::Pack(end, channels);
        return ToChannels(
            target, [get = std::move(getter)](float* out) { C::Pack(get(), out); },
            [set = std::move(setter)](const float* in) { set(C::Unpack(in)); }, C::COUNT, channels,
            duration);
    }
    // The same over 1 to MAX_CHANNELS raw channels.
    TweenHandle ToChannels(const Object& target, ChannelGetter getter, ChannelSetter setter,
                           int channels, const float* end, float duration);
    Timeline NewTimeline();

    // Advances every playing tween; tweens created during the call start on the next one.
    void Update(float deltaTime, float unscaledDeltaTime);
    // With complete, the tween jumps to its end value and its completion callback runs.
    void Kill(TweenHandle handle, bool complete = false);
    void KillByTag(TweenTag tag, bool complete = false);
    void KillByTag(std::string_view tag, bool complete = false) { KillByTag(TagOf(tag), complete); }
    // Every tween on the target, silently.
    void KillTarget(const Object* target);
    void Clear();

    bool IsActive(TweenHandle handle) const { return Find(handle) != nullptr; }
    // Live tweens and timelines, counting the tweens timelines own.
    std::size_t ActiveCount() const { return m_ActiveCount; }
    // Slots in the pool; grows only when more tweens are alive at once than it holds.
    std::size_t Capacity() const { return m_Slots.size(); }

    void OnFrameAdvance(float deltaTime, float unscaledDeltaTime) override {
        Update(deltaTime, unscaledDeltaTime);
    }
    bool NeedsFrame() const override { return m_ActiveCount > 0; }

private:
    friend class TweenHandle;
    friend class Timeline;
    static constexpr std::uint32_t NO_OWNER = UINT32_MAX;

    enum class SlotState : std::uint8_t { Free, Live, Dead };
    enum class Placement : std::uint8_t { Append, Join, At };

    // A timeline entry: a tween it owns, or a callback.
    struct Item {
        float at = 0.0f;
        std::uint32_t child = 0;
        std::uint32_t childGeneration = 0;
        TweenCallback callback;
        bool done = false; // callback fired or tween completed during the current loop
    };

    struct Slot {
        std::uint32_t generation = 1;
        SlotState state = SlotState::Free;
        bool isTimeline = false;
        bool ignoreTimeScale = false;
        bool relative = false;
        bool captured = false; // start value read (tweens)
        LoopType loopType = LoopType::Restart;
        Ease ease = DEFAULT_EASE;
        int channels = 0;
        int loops = 1;                  // -1 = forever
        int loopIndex = -1;             // timelines: the loop being played, -1 before the first
        std::uint32_t owner = NO_OWNER; // the timeline that owns this tween
        std::uint64_t createdInUpdate = 0;
        float duration = 0.0f; // one loop
        float delay = 0.0f;
        float elapsed = 0.0f;   // standalone: seconds since created, delay included
        float head = 0.0f;      // timelines: playhead within the loop
        float lastStart = 0.0f; // timelines: start of the last tween added, for Join
        TweenTag tag = 0;
        const AnimationCurve* curve = nullptr;
        const Object* target = nullptr;
        std::shared_ptr<LifeToken> life;
        float from[MAX_CHANNELS] = {};
        float to[MAX_CHANNELS] = {};
        ChannelGetter getter;
        ChannelSetter setter;
        TweenCallback onComplete;
        std::vector<Item> items; // timelines, ordered by time
    };

    // A point of a tween or timeline after its delay.
    struct Position {
        int loop = 0;
        float local = 0.0f; // seconds into that loop
        bool done = false;  // at or past the end of the last loop
    };

    // Keeps released slots from being reused while user callbacks may still be running.
    class Pass {
    public:
        explicit Pass(TweenManager& m) : m_Manager(m) { ++m_Manager.m_Depth; }
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        TweenManager& m_Manager;
    };

    Slot* Find(TweenHandle handle);
    const Slot* Find(TweenHandle handle) const;
    Slot* OwnedChild(std::uint32_t owner, const Item& item);
    TweenHandle HandleOf(std::uint32_t index) { return {this, index, m_Slots[index].generation}; }
    std::uint32_t Acquire();
    void Grow();
    void Release(std::uint32_t index);
    void Flush();

    // Negative and NaN times count as zero.
    static float NonNegative(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }
    static bool Alive(const Slot& s) { return !s.life || s.life->alive; }
    static int LoopCount(const Slot& s) { return s.duration > 0.0f ? s.loops : 1; }
    static bool Backward(const Slot& s, int loop) {
        return s.loopType == LoopType::Yoyo && (loop & 1) != 0;
    }
    static Position Locate(const Slot& s, float time);
    static Position Final(const Slot& s);
    static void Capture(Slot& s);
    static void Apply(Slot& s, Position p);
    static bool GotoTween(Slot& s, float position);

    // Timeline playback. GotoTimeline returns whether the end was reached; Seek and MoveHead
    // return false once a callback has killed the timeline.
    bool GotoTimeline(std::uint32_t index, float position);
    bool Seek(std::uint32_t index, Position p);
    bool MoveHead(std::uint32_t index, float head, bool forward, bool fire);

    void Complete(std::uint32_t index);
    void KillSlot(std::uint32_t index, bool complete);

    Slot* EditableTimeline(TweenHandle timeline);
    void TimelineAdd(TweenHandle timeline, Placement where, float at, TweenHandle tween,
                     TweenCallback callback);
    void TimelineInterval(TweenHandle timeline, float seconds);

    std::deque<Slot> m_Slots; // a deque keeps slots in place while callbacks grow the pool
    std::vector<std::uint32_t> m_FreeList;
    std::vector<std::uint32_t> m_PendingFree;    // released while a pass was running
    std::vector<std::vector<Item>> m_SpareItems; // emptied timeline entry lists, reused
    static constexpr std::size_t MIN_TIMELINE_ITEMS = 32;
    std::size_t m_ActiveCount = 0;
    std::uint64_t m_UpdateCount = 0;
    int m_Depth = 0;
};

} // namespace engine
