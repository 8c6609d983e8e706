// One decoder alone, so that a long run spends all its time on this format.
#include "decoder_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::fuzzDecoder(PictureKind::Gif, data, size);
    return 0;
}
