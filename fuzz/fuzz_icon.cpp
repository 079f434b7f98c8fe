// A downloaded cross-promotion icon through the image decoder: a picture within the side
// limit, or a refusal with a reason.
#include "FuzzTarget.h"
#include "platform/render/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image;
    std::string error;
    test::ReadOutcome outcome;
    if (engine::DecodeImage(std::string(fuzz::Bytes(data, size)), image, error))
        outcome.Expect(image.width() > 0 && image.height() > 0 &&
                           image.width() <= engine::MAX_IMAGE_SIDE &&
                           image.height() <= engine::MAX_IMAGE_SIDE,
                       "a decoded picture has a size within the limit");
    else
        outcome.Expect(!error.empty(), "a refused picture names its reason");
    return fuzz::Report(outcome);
}
