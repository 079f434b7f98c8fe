// A downloaded icon driven one input at a time through the game's decoder with the icons' own
// limits: shared by the libFuzzer targets fuzz_icon*.cpp and the regression cases in
// PictureRegressionTests.cpp. A broken promise of the decoder comes back as the outcome's
// fault.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "fuzz/ReaderHarness.h"
#include "platform/core/Log.h"
#include "platform/render/ImageDecode.h"
#include "remoteconfig/RemoteConfigure.h"

namespace test {

class IconHarness {
public:
    // Real time a decode may take past its limit before it counts as a hang: the checks before
    // the decoder are bounded by the file's size, not by the limit.
    static constexpr double SLACK_SECONDS = 2.0;

    ReadOutcome Run(std::string_view bytes) {
        const engine::PictureLimits limits = Orvo::RemoteConfigure::IconLimits();
        engine::Log::ClearRecent();
        engine::Image image(1, 1);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        ReadOutcome out;
        out.accepted = engine::DecodePicture(bytes, limits, image, error);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out.Expect(seconds <= limits.maxSeconds + SLACK_SECONDS,
                   "a decode ends within its time limit");
        out.Expect(engine::Log::RecentLines().empty(),
                   "the decoder logs nothing (its caller logs the one line)");
        if (!out.accepted) {
            out.Expect(!error.empty(), "a refused picture names its reason");
            out.Expect(image.width() == 1 && image.height() == 1,
                       "a refused picture leaves the image as it was");
            return out;
        }
        out.Expect(image.width() >= 1 && image.height() >= 1 && image.width() <= limits.maxSide &&
                       image.height() <= limits.maxSide,
                   "a decoded picture is within the side limit");
        return out;
    }
};

} // namespace test
