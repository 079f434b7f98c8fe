// A downloaded icon driven one input at a time through the game's decoder with the icons' own
// limits: shared by the libFuzzer targets fuzz_icon*.cpp and the regression cases in
// PictureRegressionTests.cpp. A broken promise of the decoder comes back as the outcome's
// fault.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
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

    IconHarness() : m_Capture(std::tmpfile()) {}
    ~IconHarness() {
        if (m_Capture)
            std::fclose(m_Capture);
    }
    IconHarness(const IconHarness&) = delete;
    IconHarness& operator=(const IconHarness&) = delete;

    ReadOutcome Run(std::string_view bytes) {
        const engine::PictureLimits limits = Orvo::RemoteConfigure::IconLimits();
        engine::Log::ClearRecent();
        engine::Image image(1, 1);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        ReadOutcome out;
        const long written = CaptureStandardError([&] {
            engine::Result<engine::Image> decoded = engine::DecodePicture(bytes, limits);
            out.accepted = decoded.ok();
            if (decoded)
                image = std::move(decoded).value();
            else
                error = decoded.error();
        });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out.Expect(seconds <= limits.maxSeconds + SLACK_SECONDS,
                   "a decode ends within its time limit");
        out.Expect(engine::Log::RecentLines().empty(),
                   "the decoder logs nothing (its caller logs the one line)");
        out.Expect(written == 0, "the decoders write nothing to standard error");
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

private:
    // Runs `f` with standard error going to the capture file; answers how many bytes it got.
    template <typename F> long CaptureStandardError(F f) {
        if (!m_Capture) {
            f();
            return 0;
        }
        std::fflush(stderr);
        const int saved = ::dup(2);
        ::ftruncate(::fileno(m_Capture), 0);
        std::rewind(m_Capture);
        ::dup2(::fileno(m_Capture), 2);
        f();
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        std::fseek(m_Capture, 0, SEEK_END);
        return std::ftell(m_Capture);
    }

    std::FILE* m_Capture;
};

} // namespace test
