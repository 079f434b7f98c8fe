// A translation (data/locale/*.po; a page fetches its language's from the site) read by
// ParsePo, and its texts laid out.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Report(test::ReadTranslation(fuzz::Bytes(data, size)));
}
