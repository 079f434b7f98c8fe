// The inflater that unpacks a PNG's image data before any decoder sees it, against zlib (the
// decoder's own): a stream zlib reads whole within the limit is read whole, to the same bytes;
// one it reads past the limit is too large; and a stream read whole here is one zlib reads
// whole, to the same bytes, so no decoder ever stops on what passed.
#include <zlib.h>

#include <string>

#include "FuzzTarget.h"
#include "platform/render/Inflate.h"

namespace {

constexpr size_t LIMIT = 1 << 16;

enum class ZlibOutcome { Whole, PastLimit, Failed };

// zlib on `stream`, with room for one byte past the limit.
ZlibOutcome Zlib(std::string_view stream, std::string& out) {
    out.assign(LIMIT + 1, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        std::abort();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int code = inflate(&z, Z_FINISH);
    const bool allRead = z.avail_in == 0;
    out.resize(z.total_out);
    inflateEnd(&z);
    // Whole: the stream ended where the data does (bytes after it are refused here).
    if (code == Z_STREAM_END && allRead && out.size() <= LIMIT)
        return ZlibOutcome::Whole;
    return out.size() > LIMIT ? ZlibOutcome::PastLimit : ZlibOutcome::Failed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stream = fuzz::Bytes(data, size);
    std::string ours;
    const engine::InflateStatus status = engine::Inflate(stream, LIMIT, ours);
    std::string theirs;
    const ZlibOutcome zlib = Zlib(stream, theirs);
    test::ReadOutcome outcome;
    if (status == engine::InflateStatus::Complete)
        outcome.Expect(zlib == ZlibOutcome::Whole && ours == theirs,
                       "a stream inflated whole here is inflated whole by zlib, to the same bytes");
    // A smaller window in the header is kept to here; zlib's own check of it is optional.
    const bool fullWindow = size > 0 && data[0] == 0x78;
    if (zlib == ZlibOutcome::Whole && fullWindow)
        outcome.Expect(status == engine::InflateStatus::Complete,
                       "a stream zlib inflates whole is inflated whole here");
    if (zlib == ZlibOutcome::PastLimit)
        outcome.Expect(status == engine::InflateStatus::TooLarge,
                       "a stream zlib inflates past the limit is too large here");
    return fuzz::Report(outcome);
}
