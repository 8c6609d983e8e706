#pragma once
// PictureProbe over the picture decoders, with the Windows bitmap loader as the fallback for BMP files
// that the decoders refuse. Keeps nothing between calls; every bitmap, icon and buffer is released before
// a measurement returns.

#include "system_services.h"

class WinPictureProbe : public PictureProbe {
public:
    int pictureWidth(const std::string& path) override;
    int pictureHeight(const std::string& path) override;
    PictureFormat pictureFormat(const ByteBuffer& bytes) override;
    ByteBuffer bmpOnWhite(const ByteBuffer& bytes) override;
};
