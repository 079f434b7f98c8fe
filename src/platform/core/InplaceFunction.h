// A move-only callable kept inside the object, never on the heap: any lambda, function
// object or std::function no larger than CAPACITY bytes. Tween callbacks are made all through
// play, so they use this instead of std::function, whose small buffer is too small for most
// captures; a callable that does not fit is a compile error, not a hidden allocation.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature, std::size_t CAPACITY = 64> class InplaceFunction;

template <typename R, typename... Args, std::size_t CAPACITY>
class InplaceFunction<R(Args...), CAPACITY> {
public:
    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    template <typename F, typename D = std::decay_t<F>>
    requires(!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>)
        InplaceFunction(F&& callable) {
        static_assert(sizeof(D) <= CAPACITY,
                      "callable too large for this InplaceFunction: capture less or raise its "
                      "capacity");
        static_assert(alignof(D) <= alignof(std::max_align_t), "callable over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<D>,
                      "callable must move without throwing");
        // An empty std::function or a null function pointer makes an empty callable.
        if constexpr (requires { static_cast<bool>(callable); } && !std::is_class_v<D>) {
            if (!static_cast<bool>(callable))
                return;
        } else if constexpr (requires { callable == nullptr; }) {
            if (callable == nullptr)
                return;
        }
        ::new (static_cast<void*>(m_Storage)) D(std::forward<F>(callable));
        m_Ops = &OPS<D>;
    }

    InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const noexcept { return m_Ops != nullptr; }
    R operator()(Args... args) const {
        return m_Ops->invoke(const_cast<unsigned char*>(m_Storage), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* to, void* from) noexcept; // move-constructs, then destroys `from`
        void (*destroy)(void*) noexcept;
    };
    template <typename D>
    static constexpr Ops OPS = {
        [](void* p, Args&&... args) -> R {
            return static_cast<R>((*static_cast<D*>(p))(std::forward<Args>(args)...));
        },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) noexcept { static_cast<D*>(p)->~D(); },
    };

    void MoveFrom(InplaceFunction& other) noexcept {
        if (other.m_Ops) {
            other.m_Ops->move(m_Storage, other.m_Storage);
            m_Ops = other.m_Ops;
            other.m_Ops = nullptr;
        }
    }
    void Reset() noexcept {
        if (m_Ops) {
            m_Ops->destroy(m_Storage);
            m_Ops = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char m_Storage[CAPACITY];
    const Ops* m_Ops = nullptr;
};

} // namespace engine
