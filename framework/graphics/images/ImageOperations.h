// The framework's operations on image values: making an image from a file's bytes, masks,
// capturing, converting, and kivDrawImage with its checks.
#pragma once

#include <string_view>

#include "framework/graphics/drawing/Geometry.h"
#include "framework/graphics/drawing/Surface.h"
#include "framework/object/Value.h"

// An image from the bytes of a file (a buffer value), by the file's extension: "bmp", "dib"
// and "rle" make a device-independent bitmap, "jpg" a JPEG. Nil when the data does not
// validate (the reason has been reported) or the extension is not an image's.
Value makeImageFromBytes(const Value& buffer, std::string_view extension);

// Attaches a mask to an image and returns the previous one; nil removes it. A mask must be an
// image of kind "context" or "dib".
Value kivSetImageMask(const Value& image, const Value& mask);
Value kivImagePalette(const Value& image);
// "dib", "jpg", "context"; nil for other values.
Value kivImageKind(const Value& image);

// A new context image holding a copy of `area` of `surface` (surface coordinates), with
// `palette` (an identity-adjusted copy is made) or nil.
Value captureSurface(const gfx::Surface& surface, const gfx::IntRect& area, const Value& palette);
// A context image as it is; any other image rendered into a new one of its size.
Value toContextImage(const Value& image);

// Draws `source` (an image or a context holder) into `target` (a context holder or a context
// image) at (x, y), from (sx, sy), w by h (0 takes the source's own size). Returns 1, or 0
// after reporting a bad argument.
KIVINT kivDrawImage(const Value& target, KIVINT x, KIVINT y, const Value& source, KIVINT sx,
                    KIVINT sy, KIVINT w, KIVINT h);
