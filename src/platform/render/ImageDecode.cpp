/*
 * Decodes a PNG or JPEG held in memory by handing SDL_image a custom SDL_RWops whose callbacks
 * read from a TimedSource. DecodePicture has the bytes checked against the limits first, then
 * starts the decoders, runs the one for the declared format, and lets CopyPixels turn the
 * resulting surface into an Image. The read position, deadline and stop flag live in one
 * TimedSource on DecodePicture's stack, which the callbacks reach through a pointer in the
 * SDL_RWops. A refused read marks that source expired, and this is how DecodePicture tells a
 * timeout or a stop from a damaged file.
 */
#include "platform/render/ImageDecode.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// The picture's bytes as SDL_image reads them, with a deadline: once it has passed (or the
// caller stops the decode) every read answers nothing, so the decoder gives up at its next
// read.
struct TimedSource {
    std::string_view bytes;
    size_t pos = 0;
    Clock::time_point deadline;
    // Owned by the caller; null means the decode can end early only by its deadline.
    const std::atomic<bool>* stop = nullptr;
    // Set by the first refused read and never cleared, so later reads stay refused too.
    bool expired = false;
};

TimedSource& SourceOf(SDL_RWops* rw) {
    return *static_cast<TimedSource*>(rw->hidden.unknown.data1);
}

Sint64 SourceSize(SDL_RWops* rw) {
    return static_cast<Sint64>(SourceOf(rw).bytes.size());
}

Sint64 SourceSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    TimedSource& s = SourceOf(rw);
    const auto size = static_cast<Sint64>(s.bytes.size());
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR)
        base = static_cast<Sint64>(s.pos);
    else if (whence == RW_SEEK_END)
        base = size;
    const Sint64 target = base + offset;
    // The end itself is a valid position: in 100 bytes, RW_SEEK_END with -10 gives 90 and with 0
    // gives 100. Keeping `pos` within the size means the subtraction in SourceRead cannot wrap. A
    // refused seek leaves `pos` as it was.
    if (target < 0 || target > size)
        return SDL_SetError("seek outside the picture");
    s.pos = static_cast<size_t>(target);
    return target;
}

size_t SourceRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    TimedSource& s = SourceOf(rw);
    if (s.expired || Clock::now() >= s.deadline || (s.stop && s.stop->load())) {
        s.expired = true;
        return 0;
    }
    if (size == 0)
        return 0;
    // Whole items only: with 10 bytes left, size 4 and count 5, two items (8 bytes) are read and 2
    // bytes remain. Dividing, rather than multiplying count by size, cannot overflow.
    const size_t wanted = std::min(count, (s.bytes.size() - s.pos) / size);
    std::memcpy(out, s.bytes.data() + s.pos, wanted * size);
    s.pos += wanted * size;
    return wanted;
}

size_t SourceWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

// The source is freed by its maker, after the decode.
int SourceClose(SDL_RWops*) {
    return 0;
}

// SDL_image keeps counts of its started decoders in plain variables: they are started once,
// before the first decode, so decodes on several threads only read them.
bool StartDecoders(std::string& error) {
    static std::once_flag once;
    static bool started = false;
    static std::string failure;
    // Both results are written only inside call_once, so threads may read them afterwards without
    // a lock. A failed start is remembered, not tried again.
    std::call_once(once, [] {
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        started = (IMG_Init(wanted) & wanted) == wanted;
        if (!started)
            failure = std::string("cannot start the picture decoders: ") + IMG_GetError();
    });
    if (!started)
        error = failure;
    return started;
}

bool CopyPixels(SDL_Surface* decoded, Image& out, std::string& error) {
    // This format packs a pixel into a native 32-bit word just as Image::Pack does, so rows can be
    // copied as raw bytes.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        error = std::string("cannot convert the picture: ") + SDL_GetError();
        return false;
    }
    Image image(argb->w, argb->h);
    SDL_LockSurface(argb);
    const auto* src = static_cast<const unsigned char*>(argb->pixels);
    auto* dst = reinterpret_cast<unsigned char*>(image.data());
    // Row by row, because the surface's pitch may be larger than the image's.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * image.pitch(),
                    src + static_cast<size_t>(y) * argb->pitch, static_cast<size_t>(image.pitch()));
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    out = std::move(image);
    return true;
}

// std::to_string gives six decimals: 2.500000 becomes "2.5", and 10.000000 becomes "10." and then
// "10". The point keeps the trimming from eating the zero of 10.
std::string SecondsText(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

Result<Image> DecodePicture(std::string_view bytes, const PictureLimits& limits,
                            const std::atomic<bool>* stop) {
    // Taken before the check, so checking and starting the decoders count towards the time
    // allowed.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(limits.maxSeconds));
    Result<CheckedPicture> checked = CheckPicture(bytes, limits);
    if (!checked)
        return checked.status();
    const CheckedPicture& picture = *checked;
    if (picture.decodable.size() > static_cast<size_t>(INT_MAX))
        return Status::Failed("the picture file is too large");
    std::string error;
    if (!StartDecoders(error))
        return Status::Failed(error);
    // Read once, so the test and the message below agree even if the flag is set in between.
    const bool stopped = stop && stop->load();
    if (stopped || Clock::now() >= deadline)
        return Status::Failed(stopped ? "the decode was stopped"
                                      : "decoding took longer than " +
                                            SecondsText(limits.maxSeconds) + " s");
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return Status::Failed(std::string("cannot read the picture: ") + SDL_GetError());
    TimedSource source{picture.decodable, 0, deadline, stop, false};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = SourceSize;
    rw->seek = SourceSeek;
    rw->read = SourceRead;
    rw->write = SourceWrite;
    rw->close = SourceClose;
    rw->hidden.unknown.data1 = &source;
    // The format is the one the first bytes declare; no other decoder is ever tried.
    SDL_Surface* decoded =
        picture.format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // Frees only the SDL_RWops structure; `source` is a local and still holds the outcome read
    // below.
    SDL_FreeRW(rw);
    Image out;
    bool ok = false;
    // Tested before the surface: a decoder may still return a picture after its input was cut
    // short, and that one must be refused.
    if (source.expired)
        error = stop && stop->load()
                    ? "the decode was stopped"
                    : "decoding took longer than " + SecondsText(limits.maxSeconds) + " s";
    else if (!decoded)
        error = std::string("cannot decode the picture: ") + IMG_GetError();
    else if (decoded->w != picture.width || decoded->h != picture.height)
        error = "the decoded picture's size differs from its header";
    else
        ok = CopyPixels(decoded, out, error);
    if (decoded)
        SDL_FreeSurface(decoded);
    if (!ok)
        return Status::Failed(error);
    return out;
}

} // namespace engine
