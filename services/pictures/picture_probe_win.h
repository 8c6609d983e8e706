#pragma once
// PictureProbe over the picture decoders, with the Windows bitmap loader as the fallback for BMP files
// that the decoders refuse. Keeps nothing between calls; every bitmap, icon and buffer is released before
// a measurement returns.

#include "system_services.h"

class WinPictureProbe : public PictureProbe {
public:
    int pictureWidth(const Text& path) override;
    int pictureHeight(const Text& path) override;
    PictureFormat pictureFormat(const ByteBuffer& bytes) override;
    ByteBuffer bmpOnWhite(const ByteBuffer& bytes) override;
};
