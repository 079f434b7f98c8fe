// A sound ready to play: mono samples at the mixer's rate, made once at start-up and shared
// by every source that plays it (or, in a run without sound, only its length).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// Mono samples kept as 16-bit integers, half the memory of floats, and read as floats in
// [-1, 1). The full scale is 32768, so multiples of 1/32768 are kept exactly; louder values
// are clamped. Sixteen bits are what the sound device plays anyway.
class Pcm16 {
public:
    // A power of two, so dividing an int16_t by it is exact in a float, and quantising the result
    // gives the same integer back.
    static constexpr float SCALE = 32768.0f;

    // Dereferencing converts the stored integer and returns a float by value, so samples cannot be
    // written or pointed to through it. It wraps a raw pointer into m_Data, so growing or
    // reassigning the samples invalidates it.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = float;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = float;

        const_iterator() = default;
        explicit const_iterator(const std::int16_t* at) : m_At(at) {}
        float operator*() const { return static_cast<float>(*m_At) / SCALE; }
        float operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return ++m_At, *this; }
        const_iterator operator++(int) { return const_iterator(m_At++); }
        const_iterator& operator--() { return --m_At, *this; }
        const_iterator operator--(int) { return const_iterator(m_At--); }
        const_iterator& operator+=(difference_type n) { return m_At += n, *this; }
        const_iterator& operator-=(difference_type n) { return m_At -= n, *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return a.m_At - b.m_At;
        }
        friend auto operator<=>(const_iterator, const_iterator) = default;

    private:
        const std::int16_t* m_At = nullptr;
    };

    Pcm16() = default;
    Pcm16(const std::vector<float>& values) { assign(values.begin(), values.end()); }
    Pcm16(std::initializer_list<float> values) { assign(values.begin(), values.end()); }
    template <typename It> Pcm16(It first, It last) { assign(first, last); }

    // Rounds to a whole step and limits the value before the cast, since casting a float outside
    // the int16_t range is undefined. 0.5 gives 16384, -1.0 gives -32768, and 1.0 scales to 32768
    // but is stored as 32767, which reads back as about 0.99997.
    static std::int16_t Quantize(float v) {
        const float scaled = std::nearbyint(v * SCALE);
        if (!(scaled > -SCALE)) // NaN and everything below full scale
            return scaled > 0.0f ? 0 : static_cast<std::int16_t>(-32768);
        return scaled >= SCALE - 1.0f ? static_cast<std::int16_t>(32767)
                                      : static_cast<std::int16_t>(scaled);
    }

    // The old contents are cleared first, so the range must not point into this object's own
    // samples.
    template <typename It> void assign(It first, It last) {
        m_Data.clear();
        // Only forward iterators can be measured and then walked again; counting a single-pass
        // range would use it up, so for such a range the vector grows as it is read.
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>)
            m_Data.reserve(static_cast<std::size_t>(std::distance(first, last)));
        for (; first != last; ++first)
            m_Data.push_back(Quantize(static_cast<float>(*first)));
    }
    void assign(std::size_t count, float value) { m_Data.assign(count, Quantize(value)); }
    void push_back(float value) { m_Data.push_back(Quantize(value)); }

    std::size_t size() const { return m_Data.size(); }
    bool empty() const { return m_Data.empty(); }
    // Unchecked, as are front and back: the index must be below size(), so the samples must not be
    // empty.
    float operator[](std::size_t i) const { return static_cast<float>(m_Data[i]) / SCALE; }
    float front() const { return (*this)[0]; }
    float back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(m_Data.data()); }
    const_iterator end() const { return const_iterator(m_Data.data() + m_Data.size()); }
    // The stored integers, for the mixer.
    const std::int16_t* data() const { return m_Data.data(); }

    bool operator==(const Pcm16&) const = default;

private:
    std::vector<std::int16_t> m_Data;
};

struct AudioClip {
    static constexpr int SAMPLE_RATE = 44100;

    std::string name;
    Pcm16 samples;
    // The length in samples of a clip whose samples were never made: a run without a sound
    // device plays nothing aloud and only moves its voices on, so it needs no more.
    std::size_t silentLength = 0;

    std::size_t sampleCount() const { return samples.empty() ? silentLength : samples.size(); }
    // Seconds.
    float length() const { return static_cast<float>(samples.size()) / SAMPLE_RATE; }
};

} // namespace engine
