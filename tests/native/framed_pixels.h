// A surface of pixels in memory inside a frame of guard pixels, which drawing into the surface
// must leave as they are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scope/core/raster.h"

class CFramedPixels {
public:
    // Cleared: the guard in the frame, clear inside.
    CFramedPixels(int width, int height, int frame, std::uint32_t guard, std::uint32_t clear)
        : m_width(width),
          m_height(height),
          m_frame(frame),
          m_stride(width + 2 * frame),
          m_guard(guard),
          m_clear(clear),
          m_pixels(static_cast<std::size_t>(m_stride) * (height + 2 * frame)) {
        Clear();
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int frame() const { return m_frame; }

    CPixelBuffer Buffer() { return {&At(0, 0), m_width, m_height, m_stride}; }
    // The same pixels seen bottom-up: row 0 is the last row.
    CPixelBuffer Flipped() { return {&At(0, m_height - 1), m_width, m_height, -m_stride}; }

    void Clear() {
        std::fill(m_pixels.begin(), m_pixels.end(), m_guard);
        for (int y = 0; y < m_height; ++y) std::fill_n(&At(0, y), m_width, m_clear);
    }

    // A pixel of the surface or of the frame around it, from -frame to width + frame - 1 across.
    std::uint32_t& At(int x, int y) { return m_pixels[Index(x, y)]; }
    std::uint32_t At(int x, int y) const { return m_pixels[Index(x, y)]; }
    bool Inside(std::int64_t x, std::int64_t y) const {
        return x >= 0 && x < m_width && y >= 0 && y < m_height;
    }

    // Whether every pixel of the frame still holds the guard.
    bool FrameKept() const {
        for (int y = -m_frame; y < m_height + m_frame; ++y)
            for (int x = -m_frame; x < m_width + m_frame; ++x)
                if (!Inside(x, y) && At(x, y) != m_guard) return false;
        return true;
    }

    bool operator==(const CFramedPixels& other) const { return m_pixels == other.m_pixels; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y + m_frame) * m_stride + x + m_frame;
    }

    int m_width, m_height, m_frame, m_stride;
    std::uint32_t m_guard, m_clear;
    std::vector<std::uint32_t> m_pixels;
};
