/*
 * Picks a decoder by asking each plugin, in table order, whether it recognises the data, and hands
 * the data to the first one that does.
 */
#include "framework/graphics/images/ImageDecoder.h"

#include "framework/graphics/images/BmpLoader.h"
#include "framework/graphics/images/JpegLoader.h"
#include "framework/graphics/images/PngFile.h"

namespace gfx {

namespace {

constexpr ImageDecoderPlugin kPlugins[] = {
    {"jpg", JpegLoader::sniff, JpegLoader::decode},
    {"png", PngFile::sniff, PngFile::decode},
    // Last: a bare bitmap is known only by its header's size field.
    {"dib", BmpLoader::sniff, BmpLoader::decode},
};

}  // namespace

std::span<const ImageDecoderPlugin> ImageDecoder::plugins() { return kPlugins; }

const ImageDecoderPlugin* ImageDecoder::find(std::span<const std::uint8_t> data) {
  // The table order decides which decoder wins when more than one sniff accepts the same data.
  for (const auto& plugin : kPlugins)
    if (plugin.sniff(data)) return &plugin;
  return nullptr;
}

Result<DecodedImage> ImageDecoder::decode(std::span<const std::uint8_t> data) {
  const ImageDecoderPlugin* plugin = find(data);
  // When nothing matches, no decoder runs and only this error comes back.
  if (!plugin) return makeError("unknown picture format");
  return plugin->decode(data);
}

}  // namespace gfx
