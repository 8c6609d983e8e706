#pragma once
// GIF87a and GIF89a, every frame composed onto the logical screen as a browser shows it.

#include <optional>
#include <vector>

#include "byte_buffer.h"
#include "raster.h"

struct GifFrame {
    Raster screen;     // Bgra32 of the logical screen's size; alpha 0 where nothing is drawn
    int delayMs = 0;   // as it is played: see gifFrameDelay
};

struct GifAnimation {
    uint32_t width = 0;   // the logical screen
    uint32_t height = 0;
    std::vector<GifFrame> frames;  // at least one
};

// How long a frame stays for the delay its file gives: 10 ms and less are played at 100 ms, as browsers
// do, since many files carry 0 and would otherwise spin.
int gifFrameDelay(int fileDelayMs);

// None (with the reason in `why`) when the header or the first image cannot be read whole. A later frame
// that is broken or would pass the memory cap ends the animation with the frames before it.
std::optional<GifAnimation> decodeGif(ByteView bytes, DecodeStatus* why = nullptr);
