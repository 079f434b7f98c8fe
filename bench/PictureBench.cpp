// The costliest icons a download may bring that are still taken: the check and decode of a
// 512 x 512 PNG of noise (interlaced, 8-bit RGBA, about 1 MB) and of a 512 x 512 progressive
// JPEG with the most scans allowed, with the icons' own limits.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/render/ImageDecode.h"
#include "remoteconfig/RemoteConfigure.h"
#include "support/PictureBytes.h"

namespace {

std::string NoisePng() {
    std::mt19937 random(3);
    std::string rows;
    const auto append = [&](size_t w, size_t h) {
        for (size_t y = 0; y < h; ++y) {
            rows.push_back(static_cast<char>(y % 5)); // every filter type
            for (size_t x = 0; x < w * 4; ++x)
                rows.push_back(static_cast<char>(random()));
        }
    };
    // Adam7's passes of 512 x 512.
    for (const auto& [w, h] :
         {std::pair{64, 64}, {64, 64}, {128, 64}, {128, 128}, {256, 128}, {256, 256}, {512, 256}})
        append(static_cast<size_t>(w), static_cast<size_t>(h));
    return test::Png({512, 512, 8, 6, true}, test::Zlib(rows, 6));
}

void Decode(benchmark::State& state, const std::string& bytes) {
    const engine::PictureLimits limits = Orvo::RemoteConfigure::IconLimits();
    for (auto _ : state) {
        engine::Result<engine::Image> image = engine::DecodePicture(bytes, limits);
        if (!image)
            state.SkipWithError(image.error().c_str());
        else
            benchmark::DoNotOptimize(image->data());
    }
    state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
}

void BM_IconDecodePng(benchmark::State& state) {
    Decode(state, NoisePng());
}
BENCHMARK(BM_IconDecodePng)->Unit(benchmark::kMillisecond);

void BM_IconDecodeJpeg(benchmark::State& state) {
    Decode(state,
           test::GreyProgressiveJpeg(512, 512, Orvo::RemoteConfigure::ICON_MAX_JPEG_SCANS - 1));
}
BENCHMARK(BM_IconDecodeJpeg)->Unit(benchmark::kMillisecond);

} // namespace
