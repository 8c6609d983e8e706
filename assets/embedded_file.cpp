#include "embedded_file.h"

#include <zlib.h>

#include <new>

#include "out_of_memory.h"

namespace {

// zlib's own state is taken like every other allocation of the program, and a failure keeps its size for
// the message: zlib itself only says Z_MEM_ERROR.
struct ZlibMemory {
    int64_t failedBytes = 0;
};

voidpf zlibAlloc(voidpf opaque, uInt items, uInt size) {
    const int64_t bytes = static_cast<int64_t>(items) * size;
    try {
        return ::operator new(static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
        static_cast<ZlibMemory*>(opaque)->failedBytes = bytes;
        return Z_NULL;
    }
}

void zlibFree(voidpf, voidpf address) { ::operator delete(address); }

}  // namespace

std::vector<uint8_t> unpackEmbeddedFile(const EmbeddedFile& file) {
    std::vector<uint8_t> out(file.size);
    ZlibMemory memory;
    z_stream z{};
    z.zalloc = zlibAlloc;
    z.zfree = zlibFree;
    z.opaque = &memory;
    // 16 + MAX_WBITS: a gzip wrapper, whose check value zlib verifies.
    const int init = inflateInit2(&z, 16 + MAX_WBITS);
    if (init == Z_MEM_ERROR) throw OutOfMemory(memory.failedBytes);
    if (init != Z_OK) return {};
    z.next_in = const_cast<Bytef*>(file.packed);
    z.avail_in = static_cast<uInt>(file.packedSize);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.total_out == file.size;
    inflateEnd(&z);
    if (result == Z_MEM_ERROR) throw OutOfMemory(memory.failedBytes);
    if (!whole) out.clear();
    return out;
}
