// JPEG icons around the input: a whole set of tables and a frame header of a size the first
// bytes choose (baseline or progressive), then the rest as the picture's scans and markers, so
// that mutations reach the segment walk and the decoder rather than stopping at the start.
#include <string>

#include "FuzzTarget.h"
#include "fuzz/PictureHarness.h"
#include "support/PictureBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    // The red JPEG's tables and frame, up to its scan.
    static const std::string red = test::RedJpeg();
    static const size_t frame = red.find("\xff\xc0");
    static const size_t scan = red.find("\xff\xda");
    std::string jpeg = red.substr(0, scan);
    const int width = 1 + ((data[0] | (data[2] & 0x03) << 8) % 520);
    const int height = 1 + ((data[1] | (data[2] & 0x0c) << 6) % 520);
    jpeg[frame + 1] = (data[2] & 0x10) ? '\xc2' : '\xc0';
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xff);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xff);
    jpeg += std::string(fuzz::Bytes(data + 3, size - 3));
    static test::IconHarness harness;
    return fuzz::Report(harness.Run(jpeg));
}
