#pragma once
// The browse and preview buttons: a chosen logo must be narrower than 176 and lower than 120 pixels, a
// chosen background at most 250,000 bytes, and the preview needs a background path.

#include "system_services.h"

constexpr int kMaxLogoWidth = 175;
constexpr int kMaxLogoHeight = 119;
constexpr int32_t kMaxBackgroundBytes = 250000;

void chooseLogo(CoreServices& services);
void chooseBackground(CoreServices& services);
void previewBackground(CoreServices& services);
