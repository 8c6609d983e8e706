#include "jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Enough for any real progressive picture; without a cap a small file of empty scans keeps the decoder
// busy for minutes, each scan walking the whole coefficient buffer.
constexpr int kMaxScans = 1000;

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// The decompression object and everything the library calls back into. It holds nothing with a
// destructor: a longjmp from inside the library skips no C++ cleanup.
struct Session {
    jpeg_decompress_struct info;
    ErrorManager error;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    const uint8_t* data;
    size_t size;
};

[[noreturn]] void errorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
void outputMessage(j_common_ptr) {}
void emitMessage(j_common_ptr, int) {}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// Called only once the bytes are used up: the data ended early. Handing over an end-of-image marker lets
// the library finish the picture with what it has, as it does for a cut file. No warning is raised:
// warnings are not shown anyway.
boolean fillInputBuffer(j_decompress_ptr info) {
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    if (static_cast<unsigned long>(count) > info->src->bytes_in_buffer) {
        // Skipping past the end: nothing is left but the end of the picture. Looping on fill here
        // would never end, since every fill hands over the same two bytes.
        fillInputBuffer(info);
        return;
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= static_cast<size_t>(count);
}

void watchProgress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > kMaxScans) errorExit(info);
}

// No local of these two functions is read after a longjmp lands in them.
bool readHeader(Session& s) {
    if (setjmp(s.error.jump)) return false;
    jpeg_create_decompress(&s.info);
    // Keeps the library's own buffers (whole-image coefficients for progressive files) within the same
    // cap as our pixels; without a backing store, going past it is an error rather than an allocation.
    s.info.mem->max_memory_to_use = static_cast<long>(kMaxPixelBytes);
    s.source.next_input_byte = s.data;
    s.source.bytes_in_buffer = s.size;
    s.source.init_source = initSource;
    s.source.fill_input_buffer = fillInputBuffer;
    s.source.skip_input_data = skipInputData;
    s.source.resync_to_restart = jpeg_resync_to_restart;
    s.source.term_source = termSource;
    s.info.src = &s.source;
    s.progress.progress_monitor = watchProgress;
    s.info.progress = &s.progress;
    jpeg_read_header(&s.info, TRUE);
#ifdef JCS_EXTENSIONS
    // libjpeg-turbo can write blue, green, red itself, straight into the bitmap's rows: no second pass
    // over the picture to swap the samples.
    if (s.info.out_color_space == JCS_RGB) s.info.out_color_space = JCS_EXT_BGR;
#endif
    jpeg_calc_output_dimensions(&s.info);
    return true;
}

// Adobe writes CMYK (and YCCK, which the library turns into CMYK) with every sample inverted; other
// writers store plain ink amounts. Shown without a colour profile by the usual naive rule
// red = (1 - cyan) x (1 - black), which keeps the colours recognisable if not print-exact.
void cmykToBgr(const JSAMPLE* src, uint8_t* dst, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, src += 4, dst += 3) {
        const unsigned k = inverted ? src[3] : 255u - src[3];
        for (int i = 0; i < 3; ++i) {
            const unsigned ink = inverted ? src[i] : 255u - src[i];
            dst[2 - i] = static_cast<uint8_t>((ink * k + 127) / 255);
        }
    }
}

// For progressive files this reads every scan into the library's coefficient buffer, so it runs before
// our own pixels are allocated: a file the library cannot hold costs no picture-sized allocation.
bool startDecompress(Session& s) {
    if (setjmp(s.error.jump)) return false;
    jpeg_start_decompress(&s.info);
    return true;
}

bool readPixels(Session& s, Raster& out) {
    if (setjmp(s.error.jump)) return false;
    const JDIMENSION width = s.info.output_width;
    const int components = s.info.output_components;
    JSAMPARRAY line = (*s.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.info), JPOOL_IMAGE,
                                                   width * static_cast<JDIMENSION>(components), 1);
    const bool direct = s.info.out_color_space != JCS_RGB && components == 3;  // JCS_EXT_BGR
    while (s.info.output_scanline < s.info.output_height) {
        uint8_t* dst = out.row(s.info.output_scanline);
        if (direct) {
            JSAMPROW row = dst;
            if (jpeg_read_scanlines(&s.info, &row, 1) != 1) return false;
            continue;
        }
        if (jpeg_read_scanlines(&s.info, line, 1) != 1) return false;
        const JSAMPLE* src = line[0];
        if (components == 4) {
            cmykToBgr(src, dst, width, s.info.saw_Adobe_marker != 0);
            continue;
        }
        for (JDIMENSION x = 0; x < width; ++x, dst += 3) {
            if (components == 1) {
                dst[0] = dst[1] = dst[2] = src[x];
            } else {
                dst[0] = src[x * 3 + 2];
                dst[1] = src[x * 3 + 1];
                dst[2] = src[x * 3];
            }
        }
    }
    jpeg_finish_decompress(&s.info);
    return true;
}

// Past the header, the library fails for memory (its own cap, which has no backing store to fall back on,
// or the system's) or for the compressed data.
DecodeStatus failureAfterHeader(const Session& s) {
    switch (s.error.pub.msg_code) {
        case JERR_NO_BACKING_STORE: return DecodeStatus::TooLarge;
        case JERR_OUT_OF_MEMORY: return DecodeStatus::OutOfMemory;
        default: return DecodeStatus::Corrupt;
    }
}

}  // namespace

std::optional<Raster> decodeJpeg(ByteView bytes, DecodeStatus* why) {
    if (bytes.data == nullptr || bytes.size == 0) {
        report(why, DecodeStatus::Truncated);
        return std::nullopt;
    }
    Session s{};
    s.data = bytes.data;
    s.size = bytes.size;
    s.info.err = jpeg_std_error(&s.error.pub);
    s.error.pub.error_exit = errorExit;
    s.error.pub.output_message = outputMessage;
    s.error.pub.emit_message = emitMessage;

    std::optional<Raster> out;
    size_t stride = 0, total = 0;
    if (!readHeader(s)) {
        report(why, DecodeStatus::BadHeader);
    } else if (s.info.output_width != s.info.image_width || s.info.output_height != s.info.image_height) {
        report(why, DecodeStatus::Unsupported);
    } else if (s.info.output_components != 1 && s.info.output_components != 3 &&
               s.info.output_components != 4) {
        report(why, DecodeStatus::Unsupported);  // two-channel and other unknown colour spaces
    } else if (!rasterBytes(PixelLayout::Bgr24, s.info.output_width, s.info.output_height, stride, total)) {
        report(why, DecodeStatus::TooLarge);
    } else if (!startDecompress(s)) {
        report(why, failureAfterHeader(s));
    } else {
        out = allocateRaster(PixelLayout::Bgr24, s.info.output_width, s.info.output_height, why);
        if (out && !readPixels(s, *out)) {
            out.reset();
            report(why, failureAfterHeader(s));
        }
    }
    // Safe also when creation never finished: the library frees only what its memory manager holds.
    jpeg_destroy_decompress(&s.info);
    if (out) report(why, DecodeStatus::Ok);
    return out;
}
