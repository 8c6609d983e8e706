#include "embedded_file.h"

#include <zlib.h>

#include <new>

std::vector<uint8_t> unpackEmbeddedFile(const EmbeddedFile& file) {
    std::vector<uint8_t> out(file.size);
    z_stream z{};
    // 16 + MAX_WBITS: a gzip wrapper, whose check value zlib verifies.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
    z.next_in = const_cast<Bytef*>(file.packed);
    z.avail_in = static_cast<uInt>(file.packedSize);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.total_out == file.size;
    inflateEnd(&z);
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (!whole) out.clear();
    return out;
}
