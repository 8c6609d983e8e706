#include "gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "byte_reader.h"

namespace {

constexpr size_t kHeaderBytes = 13;  // signature and logical screen descriptor
constexpr int kMaxCodes = 4096;      // 12-bit codes
constexpr int kDefaultDelayMs = 100;  // also what a frame without a graphic control extension gets
// Total frame area decoded, in pixels: a small file can ask for huge, mostly clipped frames, and
// this bounds the work as kMaxPixelBytes bounds the memory.
constexpr uint64_t kMaxFramePixels = kMaxPixelBytes;

struct Palette {
    const uint8_t* rgb = nullptr;
    size_t entries = 0;
};

struct Control {  // the graphic control extension in force for the next image
    int disposal = 0;
    int transparent = -1;
    int delayMs = kDefaultDelayMs;
};

struct Rect {
    uint32_t left = 0, top = 0, width = 0, height = 0;
};

enum class Step { Frame, End, Broken, Truncated, TooLarge };

bool readTable(ByteReader& in, uint8_t flags, Palette& table) {
    if ((flags & 0x80) == 0) return true;
    table.entries = size_t{2} << (flags & 7);
    return in.take(table.entries * 3, table.rgb);
}

// Passes over data sub-blocks up to their terminator; false when the file ends first. `joined` gets their
// contents (the extensions are small; image data is read in place by SubBlockBytes instead).
bool readSubBlocks(ByteReader& in, std::vector<uint8_t>* joined) {
    for (;;) {
        uint8_t n = 0;
        const uint8_t* p = nullptr;
        if (!in.u8(n)) return false;
        if (n == 0) return true;
        if (!in.take(n, p)) return false;
        if (joined) joined->insert(joined->end(), p, p + n);
    }
}

// The bytes of a chain of sub-blocks that readSubBlocks has found whole, read where they lie: joining
// them first would copy a frame's compressed data and hold it beside the screen it is painted on.
class SubBlockBytes {
public:
    explicit SubBlockBytes(const uint8_t* chain) : next_(chain) {}
    // False at the terminator.
    bool next(uint8_t& out) {
        if (left_ == 0) {
            left_ = *next_++;
            if (left_ == 0) {
                --next_;  // stay on the terminator
                return false;
            }
        }
        --left_;
        out = *next_++;
        return true;
    }

private:
    const uint8_t* next_;
    uint8_t left_ = 0;
};

// Walks the frame's pixels in storage order (interlaced or not) and paints those on the screen.
class FramePainter {
public:
    FramePainter(Raster& screen, const Rect& rect, bool interlaced, const Palette& palette, int transparent)
        : screen_(screen),
          rect_(rect),
          interlaced_(interlaced),
          palette_(palette),
          transparent_(transparent) {
        done_ = rect.width == 0 || rect.height == 0;
    }
    bool done() const { return done_; }

    void put(uint8_t index) {
        if (done_) return;
        const uint64_t x = uint64_t{rect_.left} + column_, y = uint64_t{rect_.top} + row_;
        if (x < screen_.width && y < screen_.height && index != transparent_) {
            uint8_t* p = screen_.row(static_cast<uint32_t>(y)) + x * 4;
            if (index < palette_.entries) {
                const uint8_t* c = palette_.rgb + size_t{index} * 3;
                p[0] = c[2];
                p[1] = c[1];
                p[2] = c[0];
            } else {  // an index past the table: black, as no colour was given
                p[0] = p[1] = p[2] = 0;
            }
            p[3] = 255;
        }
        if (++column_ < rect_.width) return;
        column_ = 0;
        nextRow();
    }

private:
    void nextRow() {
        static constexpr uint32_t kStart[4] = {0, 4, 2, 1};
        static constexpr uint32_t kStep[4] = {8, 8, 4, 2};
        if (!interlaced_) {
            done_ = ++row_ >= rect_.height;
            return;
        }
        row_ += kStep[pass_];
        while (row_ >= rect_.height) {
            if (++pass_ == 4) {
                done_ = true;
                return;
            }
            row_ = kStart[pass_];
        }
    }

    Raster& screen_;
    Rect rect_;
    bool interlaced_;
    Palette palette_;
    int transparent_;
    uint32_t column_ = 0, row_ = 0;
    int pass_ = 0;
    bool done_ = false;
};

// Variable-width LZW as GIF uses it: codes grow from minSize + 1 bits up to 12; a full table is kept
// (no new entries) until the encoder sends a clear code. Stops quietly at the end code, at the end of
// the data, and at a code that cannot be valid: what was painted so far stays.
void decodeLzw(SubBlockBytes data, int minSize, FramePainter& paint) {
    uint16_t prefix[kMaxCodes];
    uint8_t suffix[kMaxCodes];
    uint8_t stack[kMaxCodes + 1];
    const int clear = 1 << minSize, end = clear + 1;
    int width = minSize + 1, next = clear + 2, previous = -1;
    uint8_t firstOfPrevious = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    for (int i = 0; i < clear; ++i) {
        prefix[i] = 0;
        suffix[i] = static_cast<uint8_t>(i);
    }
    while (!paint.done()) {
        while (bitCount < width) {
            uint8_t byte = 0;
            if (!data.next(byte)) return;
            bits |= uint32_t{byte} << bitCount;
            bitCount += 8;
        }
        const int code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        if (code == clear) {
            width = minSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) return;
        if (previous < 0) {
            if (code > clear) return;  // the first code after a clear must be a plain index
            paint.put(static_cast<uint8_t>(code));
            previous = code;
            firstOfPrevious = static_cast<uint8_t>(code);
            continue;
        }
        if (code > next || (code == next && next >= kMaxCodes)) return;
        // Unwind the string backwards onto the stack; each entry's prefix is an older entry, so the
        // chain is at most kMaxCodes long.
        int sp = 0;
        int c = code;
        if (code == next) {  // the string being defined: the previous one plus its own first byte
            stack[sp++] = firstOfPrevious;
            c = previous;
        }
        while (c > end) {
            stack[sp++] = suffix[c];
            c = prefix[c];
        }
        const uint8_t first = static_cast<uint8_t>(c);
        stack[sp++] = first;
        if (next < kMaxCodes) {
            prefix[next] = static_cast<uint16_t>(previous);
            suffix[next] = first;
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        while (sp > 0) paint.put(stack[--sp]);
        previous = code;
        firstOfPrevious = first;
    }
}

class GifReader {
public:
    GifReader(ByteView bytes, GifAnimation& out) : in_(bytes, kHeaderBytes), out_(out) {}

    DecodeStatus readScreen(ByteView bytes) {
        const uint8_t* b = bytes.data;
        if (std::memcmp(b, "GIF87a", 6) != 0 && std::memcmp(b, "GIF89a", 6) != 0)
            return DecodeStatus::BadHeader;
        out_.width = static_cast<uint32_t>(b[6] | b[7] << 8);
        out_.height = static_cast<uint32_t>(b[8] | b[9] << 8);
        if (out_.width == 0 || out_.height == 0) return DecodeStatus::BadHeader;
        if (!readTable(in_, b[10], global_)) return DecodeStatus::Truncated;
        DecodeStatus status = DecodeStatus::Ok;
        std::optional<Raster> screen = allocateRaster(PixelLayout::Bgra32, out_.width, out_.height, &status);
        if (!screen) return status;
        screen_ = std::move(*screen);
        return DecodeStatus::Ok;
    }

    Step nextFrame() {
        for (;;) {
            uint8_t block = 0;
            if (!in_.u8(block) || block == 0x3B)
                return Step::End;  // a missing trailer is common and harmless
            if (block == 0x21) {
                if (!readExtension()) return Step::Truncated;
            } else if (block == 0x2C) {
                return readImage();
            } else {
                return Step::Broken;
            }
        }
    }

private:
    bool readExtension() {
        uint8_t label = 0;
        if (!in_.u8(label)) return false;
        if (label != 0xF9) return readSubBlocks(in_, nullptr);
        std::vector<uint8_t> data;
        if (!readSubBlocks(in_, &data)) return false;
        if (data.size() >= 4) {
            control_.disposal = (data[0] >> 2) & 7;
            control_.transparent = (data[0] & 1) ? data[3] : -1;
            control_.delayMs = gifFrameDelay((data[1] | data[2] << 8) * 10);
        }
        return true;
    }

    Step readImage() {
        uint16_t left = 0, top = 0, width = 0, height = 0;
        uint8_t flags = 0, minSize = 0;
        if (!in_.u16le(left) || !in_.u16le(top) || !in_.u16le(width) || !in_.u16le(height) ||
            !in_.u8(flags)) {
            return Step::Truncated;
        }
        Palette local;
        if (!readTable(in_, flags, local)) return Step::Truncated;
        if (!in_.u8(minSize)) return Step::Truncated;
        const uint8_t* data = nullptr;
        if (!in_.take(0, data) || !readSubBlocks(in_, nullptr)) return Step::Truncated;
        if (minSize < 1 || minSize > 8) return Step::Broken;
        const Rect rect{left, top, width, height};
        area_ += uint64_t{width} * height;
        if (area_ > kMaxFramePixels) return Step::TooLarge;

        disposePrevious();
        if (control_.disposal == 3) saved_ = screen_.pixels;
        const Palette& palette = (flags & 0x80) ? local : global_;
        FramePainter paint(screen_, rect, (flags & 0x40) != 0, palette, control_.transparent);
        decodeLzw(SubBlockBytes(data), minSize, paint);

        // Every kept frame is a full copy of the screen; past the cap the animation ends here.
        if (uint64_t{screen_.pixels.size()} * (out_.frames.size() + 1) > kMaxPixelBytes) return Step::Broken;
        out_.frames.push_back(GifFrame{screen_, control_.delayMs});
        previousRect_ = rect;
        previousDisposal_ = control_.disposal;
        control_ = Control{};
        return Step::Frame;
    }

    // Restoring "to the background" clears to transparent, as browsers do, so the window shows through.
    void disposePrevious() {
        if (previousDisposal_ == 2) {
            const uint32_t right = static_cast<uint32_t>(
                std::min<uint64_t>(uint64_t{previousRect_.left} + previousRect_.width, screen_.width));
            const uint32_t bottom = static_cast<uint32_t>(
                std::min<uint64_t>(uint64_t{previousRect_.top} + previousRect_.height, screen_.height));
            for (uint32_t y = previousRect_.top; y < bottom; ++y) {
                if (previousRect_.left < right) {
                    std::memset(screen_.row(y) + size_t{previousRect_.left} * 4, 0,
                                size_t{right - previousRect_.left} * 4);
                }
            }
        } else if (previousDisposal_ == 3 && saved_.size() == screen_.pixels.size()) {
            screen_.pixels = saved_;
        }
        previousDisposal_ = 0;
    }

    ByteReader in_;
    GifAnimation& out_;
    Palette global_;
    Control control_;
    Raster screen_;
    std::vector<uint8_t> saved_;
    Rect previousRect_;
    int previousDisposal_ = 0;
    uint64_t area_ = 0;
};

}  // namespace

int gifFrameDelay(int fileDelayMs) { return fileDelayMs <= 10 ? kDefaultDelayMs : fileDelayMs; }

std::optional<GifAnimation> decodeGif(ByteView bytes, DecodeStatus* why) {
    if (bytes.data == nullptr || bytes.size <= kHeaderBytes) {
        report(why, DecodeStatus::Truncated);
        return std::nullopt;
    }
    try {
        GifAnimation out;
        GifReader reader(bytes, out);
        const DecodeStatus status = reader.readScreen(bytes);
        if (status != DecodeStatus::Ok) {
            report(why, status);
            return std::nullopt;
        }
        for (;;) {
            const Step step = reader.nextFrame();
            if (step == Step::Frame) continue;
            if (out.frames.empty()) {
                report(why, step == Step::Truncated  ? DecodeStatus::Truncated
                            : step == Step::TooLarge ? DecodeStatus::TooLarge
                                                     : DecodeStatus::BadHeader);
                return std::nullopt;
            }
            break;
        }
        report(why, DecodeStatus::Ok);
        return out;
    } catch (const std::bad_alloc&) {
        report(why, DecodeStatus::OutOfMemory);
        return std::nullopt;
    }
}
