// Our decoders against the libraries people would otherwise use, on the same bytes in the same run, with
// a memcpy of the decoded pixels as the floor. Built twice: as a host program, and as a 32-bit Windows
// program with the compiler, flags and static libraries of oemdiy.exe, run under Wine; the Windows build
// times decodePicture itself, the entry point the program calls. Prints each ratio with its target.
//
//   decode_bench [--pictures=<folder>] [--seconds=<per repetition>] [--repetitions=<n>]
//
// Exits 0 whenever the measurement could be made, whatever the numbers say; 1 when a picture is missing
// or one of our decoders refuses it.
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "picture_decoder.h"

#ifdef _WIN32
#include "picture_win.h"
#else
#include "alloc_tracker.h"
#endif
#ifdef OEMDIY_BENCH_GIFLIB
#include <gif_lib.h>
#endif

extern "C" {
unsigned char* stbi_load_from_memory(const unsigned char*, int, int*, int*, int*, int);
unsigned char* stbi_load_gif_from_memory(const unsigned char*, int, int**, int*, int*, int*, int*, int);
void stbi_image_free(void*);
}

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps a result alive in the compiler's eyes, so no timed call is dropped as dead code.
volatile size_t sink = 0;

// The bytes of pixels the program's own pipeline gives (the kind from the first bytes, then its decoder),
// every frame of a GIF counted; 0 when it refuses.
size_t portablePixels(const Bytes& bytes) {
    const std::optional<PortablePicture> p = decodePortablePicture(ByteView(bytes));
    if (!p) return 0;
    size_t total = p->raster.pixels.size();
    for (const GifFrame& f : p->gif.frames) total += f.screen.pixels.size();
    return total;
}

#ifdef _WIN32
size_t decodeOurs(const std::string&, const Bytes& bytes) {
    const DecodedPicturePtr p = decodePicture(ByteView(bytes));
    return p ? static_cast<size_t>(pictureWidth(*p)) * static_cast<size_t>(pictureHeight(*p)) : 0;
}
#else
size_t decodeOurs(const std::string&, const Bytes& bytes) { return portablePixels(bytes); }
#endif

size_t refLibjpeg(const Bytes& bytes) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t{cinfo.output_width} * 3;
    Bytes out(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out.size();
}

size_t refLibpng(const Bytes& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return 0;
    image.format = PNG_FORMAT_BGRA;
    Bytes out(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    return out.size();
}

size_t refStb(const Bytes& bytes) {
    int w = 0, h = 0, n = 0;
    unsigned char* p = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 0);
    if (p == nullptr) return 0;
    stbi_image_free(p);
    return size_t(w) * h * n;
}

size_t refStbGifAll(const Bytes& bytes) {
    int* delays = nullptr;
    int w = 0, h = 0, frames = 0, n = 0;
    unsigned char* p = stbi_load_gif_from_memory(bytes.data(), static_cast<int>(bytes.size()), &delays, &w, &h,
                                                 &frames, &n, 4);
    if (p == nullptr) return 0;
    stbi_image_free(p);
    stbi_image_free(delays);
    return size_t(w) * h * 4 * frames;
}

#ifdef OEMDIY_BENCH_GIFLIB
struct MemoryReader {
    const Bytes* bytes;
    size_t at = 0;
};

int readGif(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    const size_t take = std::min<size_t>(n, r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, take);
    r->at += take;
    return static_cast<int>(take);
}

// DGifSlurp, then each frame's indices looked up in its colour table onto one BGRA screen, which is kept
// per frame as ours keeps it.
size_t refGiflib(const Bytes& bytes) {
    MemoryReader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readGif, &error);
    if (gif == nullptr) return 0;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return 0;
    }
    const size_t w = gif->SWidth, h = gif->SHeight;
    Bytes screen(w * h * 4, 0);
    std::vector<Bytes> frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height && d.Top + y < static_cast<int>(h); ++y) {
            uint8_t* row = screen.data() + (size_t(d.Top + y) * w + d.Left) * 4;
            const GifByteType* src = image.RasterBits + size_t(y) * d.Width;
            for (int x = 0; x < d.Width && d.Left + x < static_cast<int>(w); ++x) {
                const int index = src[x];
                if (index == gcb.TransparentColor || map == nullptr || index >= map->ColorCount) continue;
                const GifColorType c = map->Colors[index];
                row[4 * x] = c.Blue;
                row[4 * x + 1] = c.Green;
                row[4 * x + 2] = c.Red;
                row[4 * x + 3] = 255;
            }
        }
        frames.push_back(screen);
    }
    DGifCloseFile(gif, &error);
    size_t total = 0;
    for (const Bytes& f : frames) total += f.size();
    return total;
}
#endif

struct Reference {
    std::string name;
    std::function<size_t(const Bytes&)> decode;
};

struct Target {
    std::string reference;  // empty: no target, the ratios are printed for information
    double limit = 0;
};

struct Picture {
    std::string name;
    std::string file;
    std::string kind;  // "jpeg", "png", "gif", "bmp", "pcx"
    Bytes bytes = {};
    size_t pixelBytes = 0;
    size_t peak = 0;
};

std::vector<Reference> referencesFor(const Picture& p) {
    if (p.kind == "jpeg") return {{"libjpeg-turbo", refLibjpeg}, {"stb_image", refStb}};
    if (p.kind == "png") return {{"libpng", refLibpng}, {"stb_image", refStb}};
#ifdef OEMDIY_BENCH_GIFLIB
    if (p.kind == "gif") return {{"stb_image", refStbGifAll}, {"giflib", refGiflib}};
#else
    if (p.kind == "gif") return {{"stb_image", refStbGifAll}};
#endif
    if (p.kind == "bmp") return {{"stb_image", refStb}};
    return {};
}

// PCX has no reference that reads it and no target: its ÷memcpy column is printed for information.
Target targetFor(const Picture& p) {
    if (p.kind == "jpeg") return {"libjpeg-turbo", 1.10};
    if (p.kind == "png") return {"libpng", 1.10};
    if (p.kind == "gif") return {"stb_image", 1.00};
    if (p.kind == "bmp") return {"stb_image", 0.50};
    return {};
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// How many calls make a batch of about `seconds`: a microsecond decode is timed over thousands of calls.
long batchFor(const std::function<void()>& call, double seconds) {
    call();  // first-touch costs (page faults of fresh heap, cold caches) belong to no decode
    long batch = 1;
    for (;;) {
        const Clock::time_point start = Clock::now();
        for (long i = 0; i < batch; ++i) call();
        const double took = secondsSince(start);
        if (took >= seconds / 4 || batch >= (1L << 24))
            return std::max(1L, static_cast<long>(static_cast<double>(batch) * seconds / std::max(took, 1e-9)));
        batch *= 4;
    }
}

// The median time of one call of each, in microseconds, over `repetitions` rounds. Each round times one batch
// of every call in turn, so that a slow stretch of the machine falls on all of them alike instead of on
// whichever happened to run then: the ratios between them are what the targets judge.
std::vector<double> medianMicrosecondsInTurns(const std::vector<std::function<void()>>& calls, double seconds,
                                              int repetitions) {
    std::vector<long> batches;
    for (const auto& call : calls) batches.push_back(batchFor(call, seconds));
    std::vector<std::vector<double>> perCall(calls.size());
    for (int r = 0; r < repetitions; ++r) {
        for (size_t c = 0; c < calls.size(); ++c) {
            const Clock::time_point start = Clock::now();
            for (long i = 0; i < batches[c]; ++i) calls[c]();
            perCall[c].push_back(secondsSince(start) * 1e6 / static_cast<double>(batches[c]));
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& times : perCall) {
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        medians.push_back(n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2);
    }
    return medians;
}

Bytes load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = "build/bench/pictures";
    double seconds = 0.2;
    int repetitions = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pictures=", 11) == 0) folder = argv[i] + 11;
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::atof(argv[i] + 10);
        if (std::strncmp(argv[i], "--repetitions=", 14) == 0) repetitions = std::atoi(argv[i] + 14);
    }
    if (seconds <= 0 || repetitions < 1) {
        std::fprintf(stderr, "decode_bench: --seconds must be above 0 and --repetitions at least 1\n");
        return 1;
    }
    std::vector<Picture> pictures = {
        {"jpeg 1920x1080 q90", "photo_1080p_q90.jpg", "jpeg"},
        {"jpeg background <=250000 B", "background_250k.jpg", "jpeg"},
        {"png 1920x1080 rgba", "photo_1080p_rgba.png", "png"},
        {"bmp 1920x1080 24-bit", "photo_1080p_24.bmp", "bmp"},
        {"bmp logo 120x120 24-bit", "logo_120_24.bmp", "bmp"},
        {"bmp logo 120x120 32-bit", "logo_120_32.bmp", "bmp"},
        {"bmp logo 120x120 8-bit", "logo_120_8.bmp", "bmp"},
        {"gif 640x480 one frame", "scene_640x480.gif", "gif"},
        {"gif 640x480 8 frames", "anim_640x480.gif", "gif"},
        {"pcx 1024x768 8-bit", "scene_1024x768_8.pcx", "pcx"},
    };
    for (Picture& p : pictures) {
        p.bytes = load(folder + "/" + p.file);
        if (p.bytes.empty()) {
            std::fprintf(stderr, "decode_bench: %s/%s is missing; run tools/make_bench_pictures.sh\n",
                         folder.c_str(), p.file.c_str());
            return 1;
        }
#ifndef _WIN32
        resetPeakHeap();
#endif
        p.pixelBytes = portablePixels(p.bytes);
#ifndef _WIN32
        p.peak = peakHeapAboveStart();
#endif
        if (p.pixelBytes == 0 || decodeOurs(p.kind, p.bytes) == 0) {
            std::fprintf(stderr, "decode_bench: our decoder refused %s\n", p.file.c_str());
            return 1;
        }
    }

#ifdef _WIN32
    std::printf("decoding as shipped: 32-bit Windows build, decodePicture (microseconds a decode, median of %d)\n",
                repetitions);
#else
    std::printf("decoding on the host: 64-bit build (microseconds a decode, median of %d)\n", repetitions);
#endif
    std::printf("\n%-27s %9s  %-48s %8s  %-20s %s\n", "picture", "ours us", "references: us, ours / it",
                "/memcpy", "peak/budget MiB", "target");
    int missed = 0;
    for (const Picture& p : pictures) {
        const Picture* pic = &p;
        const std::vector<Reference> references = referencesFor(p);
        std::vector<std::function<void()>> calls = {[pic] { sink = sink + decodeOurs(pic->kind, pic->bytes); }};
        for (const Reference& r : references) calls.push_back([pic, &r] { sink = sink + r.decode(pic->bytes); });
        calls.push_back([pic] {
            static Bytes from, to;
            if (from.size() != pic->pixelBytes) {
                from.assign(pic->pixelBytes, 1);
                to.assign(pic->pixelBytes, 0);
            }
            std::memcpy(to.data(), from.data(), from.size());
            sink = sink + to[to.size() / 2];
        });
        const std::vector<double> times = medianMicrosecondsInTurns(calls, seconds, repetitions);
        const double ours = times.front(), floor = times.back();
        std::string refs;
        const Target target = targetFor(p);
        double targetRatio = 0;
        for (size_t i = 0; i < references.size(); ++i) {
            const Reference& r = references[i];
            const double t = times[i + 1];
            char cell[64];
            std::snprintf(cell, sizeof cell, "%s%s %.1f %.2fx", refs.empty() ? "" : ", ", r.name.c_str(), t,
                          ours / t);
            refs += cell;
            if (r.name == target.reference) targetRatio = ours / t;
        }

        std::string memory = "-";
        bool memoryMet = true;
#ifndef _WIN32
        const double budget = 2.0 * static_cast<double>(p.pixelBytes) + static_cast<double>(p.bytes.size());
        memoryMet = static_cast<double>(p.peak) <= budget;
        char cell[64];
        std::snprintf(cell, sizeof cell, "%.2f / %.2f %s", p.peak / 1048576.0, budget / 1048576.0,
                      memoryMet ? "met" : "MISSED");
        memory = cell;
#endif
        std::string goal = "none (information)";
        bool met = true;
        if (!target.reference.empty()) {
            met = targetRatio > 0 && targetRatio <= target.limit;
            char cell[64];
            std::snprintf(cell, sizeof cell, "%.3fx <= %.2fx %s: %s", targetRatio, target.limit,
                          target.reference.c_str(), met ? "met" : "MISSED");
            goal = cell;
        }
        missed += !met + !memoryMet;
        std::printf("%-27s %9.1f  %-48s %8.2f  %-20s %s\n", p.name.c_str(), ours, refs.c_str(), ours / floor,
                    memory.c_str(), goal.c_str());
        std::fflush(stdout);
    }
    std::printf("\ndecoding: %s\n", missed ? "some targets missed (see above)" : "all targets met");
    return 0;
}
