// Turns the bytes of a downloaded PNG or JPEG file into an Image (the cross-promotion icons).
// Only the decoder of the format the first bytes declare runs; a picture larger than the
// limits allow, damaged, or slower to decode than they allow is refused with a reason.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/render/Image.h"
#include "platform/render/PictureCheck.h"

namespace engine {

// The picture, or a failure saying why. Safe on any thread. Decoding stops early, as a
// refusal, once `stop` is set.
Result<Image> DecodePicture(std::string_view bytes, const PictureLimits& limits,
                            const std::atomic<bool>* stop = nullptr);

} // namespace engine
