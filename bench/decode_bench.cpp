// Our decoders against the libraries people would otherwise use, on the same bytes in the same run, with
// a memcpy of the decoded pixels as the floor. Prints the ratios and the peak heap of each decode.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "alloc_tracker.h"
#include "bmp_decoder.h"
#include "gif_decoder.h"
#include "jpeg_decoder.h"
#include "pcx_decoder.h"
#include "picture_kind.h"
#include "png_decoder.h"

extern "C" {
unsigned char* stbi_load_from_memory(const unsigned char*, int, int*, int*, int*, int);
unsigned char* stbi_load_gif_from_memory(const unsigned char*, int, int**, int*, int*, int*, int*, int);
void stbi_image_free(void*);
}

namespace {

// What decodePicture does before any GDI call: the kind from the first bytes, then its decoder.
// Returns the bytes of decoded pixels (0 when it failed).
size_t decodeOurs(const std::vector<uint8_t>& bytes) {
    const ByteView view(bytes);
    const std::optional<PictureKind> kind = detectPictureKind(view);
    if (!kind) return 0;
    switch (*kind) {
        case PictureKind::Bmp: {
            auto r = decodeBmp(view);
            return r ? r->pixels.size() : 0;
        }
        case PictureKind::Jpeg: {
            auto r = decodeJpeg(view);
            return r ? r->pixels.size() : 0;
        }
        case PictureKind::Png: {
            auto r = decodePng(view);
            return r ? r->pixels.size() : 0;
        }
        case PictureKind::Gif: {
            auto g = decodeGif(view);
            if (!g) return 0;
            size_t total = 0;
            for (const GifFrame& f : g->frames) total += f.screen.pixels.size();
            return total;
        }
        case PictureKind::Pcx8:
        case PictureKind::Pcx1: {
            auto r = decodePcx(view);
            return r ? r->pixels.size() : 0;
        }
        default: return 0;
    }
}

size_t refLibjpeg(const std::vector<uint8_t>& bytes) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t{cinfo.output_width} * 3;
    std::vector<uint8_t> out(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out.data());
    return out.size();
}

size_t refLibpng(const std::vector<uint8_t>& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return 0;
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
    return out.size();
}

struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int readGif(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    const size_t take = std::min<size_t>(n, r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, take);
    r->at += take;
    return static_cast<int>(take);
}

// DGifSlurp, then each frame's indices looked up in its colour table onto one RGBA screen, which is kept
// per frame as ours keeps it (the first frame alone when the file has one).
size_t refGiflib(const std::vector<uint8_t>& bytes) {
    MemoryReader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readGif, &error);
    if (gif == nullptr) return 0;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return 0;
    }
    const size_t w = gif->SWidth, h = gif->SHeight;
    std::vector<uint8_t> screen(w * h * 4, 0);
    std::vector<std::vector<uint8_t>> frames;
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
    for (const auto& f : frames) total += f.size();
    return total;
}

size_t refStb(const std::vector<uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    unsigned char* p = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 0);
    if (p == nullptr) return 0;
    stbi_image_free(p);
    return size_t(w) * h * n;
}

size_t refStbGifAll(const std::vector<uint8_t>& bytes) {
    int* delays = nullptr;
    int w = 0, h = 0, frames = 0, n = 0;
    unsigned char* p = stbi_load_gif_from_memory(bytes.data(), static_cast<int>(bytes.size()), &delays, &w, &h,
                                                 &frames, &n, 4);
    if (p == nullptr) return 0;
    stbi_image_free(p);
    stbi_image_free(delays);
    return size_t(w) * h * 4 * frames;
}

struct Picture {
    std::string name;
    std::string file;
    std::string kind;  // "jpeg", "png", "gif", "bmp", "pcx"
    std::vector<uint8_t> bytes = {};
    size_t pixelBytes = 0;
    size_t peak = 0;
};

struct Reference {
    std::string name;
    std::function<size_t(const std::vector<uint8_t>&)> decode;
};

std::vector<Reference> referencesFor(const Picture& p) {
    if (p.kind == "jpeg") return {{"libjpeg-turbo", refLibjpeg}, {"stb_image", refStb}};
    if (p.kind == "png") return {{"libpng", refLibpng}, {"stb_image", refStb}};
    if (p.kind == "gif") return {{"giflib", refGiflib}, {"stb_image", refStbGifAll}};
    if (p.kind == "bmp") return {{"stb_image", refStb}};
    return {};
}

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> usPerRun;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            usPerRun[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

std::vector<uint8_t> load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = "build/bench/pictures";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pictures=", 11) == 0) folder = argv[i] + 11;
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
            std::fprintf(stderr, "bench: %s/%s is missing; run tools/make_bench_pictures.sh\n", folder.c_str(),
                         p.file.c_str());
            return 1;
        }
        resetPeakHeap();
        p.pixelBytes = decodeOurs(p.bytes);
        p.peak = peakHeapAboveStart();
        if (p.pixelBytes == 0) {
            std::fprintf(stderr, "bench: our decoder refused %s\n", p.file.c_str());
            return 1;
        }
    }

    for (Picture& p : pictures) {
        const Picture* pic = &p;
        benchmark::RegisterBenchmark(("ours/" + p.name).c_str(), [pic](benchmark::State& s) {
            for (auto _ : s) benchmark::DoNotOptimize(decodeOurs(pic->bytes));
        })->Unit(benchmark::kMicrosecond);
        for (const Reference& r : referencesFor(p)) {
            auto decode = r.decode;
            benchmark::RegisterBenchmark((r.name + "/" + p.name).c_str(), [pic, decode](benchmark::State& s) {
                for (auto _ : s) benchmark::DoNotOptimize(decode(pic->bytes));
            })->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("memcpy/" + p.name).c_str(), [pic](benchmark::State& s) {
            std::vector<uint8_t> from(pic->pixelBytes, 1), to(pic->pixelBytes);
            for (auto _ : s) {
                std::memcpy(to.data(), from.data(), from.size());
                benchmark::ClobberMemory();
            }
        })->Unit(benchmark::kMicrosecond);
    }

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\n%-28s %10s %-14s %8s %9s %10s %8s  %s\n", "picture", "ours us", "best reference", "ratio",
                "/memcpy", "peak/MiB", "budget", "target");
    int missed = 0;
    for (const Picture& p : pictures) {
        const double ours = collector.usPerRun["ours/" + p.name];
        const double floor = collector.usPerRun["memcpy/" + p.name];
        std::string best;
        double bestTime = 0;
        for (const Reference& r : referencesFor(p)) {
            const double t = collector.usPerRun[r.name + "/" + p.name];
            if (t > 0 && (bestTime == 0 || t < bestTime)) {
                bestTime = t;
                best = r.name;
            }
        }
        // The references that match our work exactly: libjpeg-turbo, libpng, giflib; BMP and PCX are held
        // to the memcpy floor.
        double ratio = 0;
        bool met = true;
        std::string goal;
        if (p.kind == "jpeg" || p.kind == "png") {
            const std::string lib = p.kind == "jpeg" ? "libjpeg-turbo" : "libpng";
            ratio = ours / collector.usPerRun[lib + "/" + p.name];
            met = ratio <= 1.10;
            goal = "<=1.10x " + lib;
        } else if (p.kind == "gif") {
            ratio = ours / collector.usPerRun["giflib/" + p.name];
            met = ratio <= 1.0;
            goal = "<=1.00x giflib";
        } else {
            ratio = bestTime > 0 ? ours / bestTime : 0;
            met = ours / floor <= 3.0;
            goal = "<=3x memcpy";
        }
        const double budget = 2.0 * p.pixelBytes + p.bytes.size();
        const bool memoryMet = p.peak <= budget;
        missed += !met + !memoryMet;
        std::printf("%-28s %10.1f %-14s %8.2f %9.2f %10.2f %8.2f  %s %s%s\n", p.name.c_str(), ours,
                    best.empty() ? "-" : best.c_str(), ratio, ours / floor, p.peak / 1048576.0,
                    budget / 1048576.0, goal.c_str(), met ? "met" : "MISSED",
                    memoryMet ? "" : ", memory MISSED");
    }
    std::printf("\n%s\n", missed ? "some targets missed (see above)" : "all targets met");
    return 0;
}
