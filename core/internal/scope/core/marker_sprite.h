// The pixels of one point marker, kept as plain memory, so that a paint can stamp the marker at
// every point of a trace without drawing it again. One marker of a given style and colours has
// the same pixels wherever it stands; the sprite is captured once from the platform's own
// drawing of it and then only copied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scope/core/raster.h"
#include "scope/core/win_types.h"

class CMarkerSprite {
public:
    // The captures are kSize x kSize pixels with the marker's point at (kOrigin, kOrigin): room
    // for the markers up to three times their size at 96 DPI.
    static constexpr int kSize = 40;
    static constexpr int kOrigin = 20;

    // True when the sprite holds the marker of this style and these colours.
    bool Holds(int style, COLORREF line, COLORREF fill) const {
        return m_valid && m_style == style && m_line == line && m_fill == fill;
    }
    // Holds no marker any more: the next paint captures it anew (at another DPI, say).
    void Forget() { m_valid = false; }
    // Takes the marker from two drawings of it over different backgrounds (rows of kSize
    // pixels, top-down): the pixels that agree are the marker's.
    void Capture(int style, COLORREF line, COLORREF fill, const std::uint32_t* over1,
                 const std::uint32_t* over2);

    // Writes the marker with its point at (x, y) of the picture, clipped to the surface.
    void Stamp(const CPixelBuffer& surface, int x, int y) const;

private:
    // Every row of the marker's box, kRowWidth pixels from its left edge, with a mask that is all
    // ones where the pixel is the marker's: an unclipped stamp is then a fixed-size blend a row.
    static constexpr int kRowWidth = 8;
    struct Row {
        std::uint32_t pixels[kRowWidth];
        std::uint32_t masks[kRowWidth];
    };

    static void BlendRow(const Row& row, std::uint32_t* to);

    // A run of marker pixels in one row, relative to the point.
    struct Span {
        std::int8_t dx, dy;
        std::uint8_t length;
        std::uint16_t first;  // index of its first pixel in m_pixels
    };
    static constexpr int kMaxSpans = kSize * (kSize / 2 + 1);

    bool m_valid = false;
    int m_style = 0;
    COLORREF m_line = 0, m_fill = 0;
    int m_spanCount = 0;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;  // the box of the spans
    Row m_rows[kSize];  // m_height of them, when m_width <= kRowWidth
    Span m_spans[kMaxSpans];
    std::uint32_t m_pixels[kSize * kSize];
};
