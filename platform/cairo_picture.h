#pragma once
// For platform's own drawing code only: a picture handed to cairo.

#include <cairo.h>

#include "platform/picture.h"

namespace platform {

// A new image surface holding the picture's pixels (RGB24), for the caller
// to destroy; one in an error state when cairo cannot make it.
cairo_surface_t* ImageSurfaceOf(const Picture& picture);

}  // namespace platform
