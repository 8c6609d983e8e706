/* stb_image is a header library: this is its one compiled copy, built with the flags of the tree it is in,
   so that it is timed as our decoders are. */
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
