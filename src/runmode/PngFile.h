// Writing a picture as an 8-bit PNG, RGB or RGBA, row by row. Nothing that varies between
// runs (a time stamp, a tool's name) goes in, so the same picture always gives the same
// bytes. Header-only: the picture generator under tools/ uses it as well as the game.
#pragma once

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tc::png {

// libpng's own choice of compression level.
inline constexpr int kDefaultCompression = -1;

struct PngLayout {
    int width = 0, height = 0;
    bool alpha = false;  // four channels (RGBA) instead of three (RGB)
    int compression = kDefaultCompression;  // 0..9, or libpng's default
};

// Gives row y's bytes, width x 3 or 4 of them; `scratch` has room for one row when the
// row has to be made.
using PngRows = std::function<const std::uint8_t*(int y, std::uint8_t* scratch)>;

namespace detail {

// libpng's own handlers print to the error stream; the caller says what failed, in one line.
inline void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void quietWarning(png_structp, png_const_charp) {}

// Everything between libpng's error jump and the last row. Kept apart from the caller's
// objects: a libpng error returns here through longjmp, past no destructor.
inline bool encode(std::FILE* f, const PngLayout& layout, const PngRows& rows, std::uint8_t* scratch) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    if (layout.compression != kDefaultCompression) png_set_compression_level(png, layout.compression);
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), 8,
                 layout.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < layout.height; ++y) png_write_row(png, const_cast<png_bytep>(rows(y, scratch)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace detail

// Writes the picture to `path`. On failure answers false with `error` saying what failed:
// "cannot open PATH", "cannot encode PATH" or "cannot write PATH".
inline bool writePng(const std::string& path, const PngLayout& layout, const PngRows& rows, std::string& error) {
    std::vector<std::uint8_t> scratch(std::size_t(layout.width) * (layout.alpha ? 4 : 3));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    if (!detail::encode(f, layout, rows, scratch.data())) {
        // A write that failed (a full disk) says why; anything else is the encoder's.
        const int e = errno;
        const bool written = !std::ferror(f);
        std::fclose(f);
        error = written ? "cannot encode " + path : "cannot write " + path + ": " + std::strerror(e ? e : EIO);
        return false;
    }
    // A full disk shows only when the last buffer goes out: the close is checked too.
    if (std::fclose(f) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace tc::png
