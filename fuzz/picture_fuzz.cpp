// Any bytes through the kind detection and then the decoder it picks, as the program meets them.
#include "decoder_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<PictureKind> kind = detectPictureKind(ByteView(data, size));
    if (kind) fuzzing::fuzzDecoder(*kind, data, size);
    return 0;
}
