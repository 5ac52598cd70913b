// Lines drawn straight into 32 bpp pixels, with exactly the pixels the platform's Polyline sets
// for a one-pixel cosmetic pen in copy mode: a channel can draw its trace and grid without a GDI
// call per point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scope/core/win_types.h"

// A view of 32 bpp pixels: m_bits points at row 0, rows are m_stride pixels apart (top-down when
// positive). Its pixel (0, 0) shows the picture's point (m_left, m_top): the lines below take
// picture coordinates and draw only inside m_left <= x < m_left + m_width, m_top <= y < m_top +
// m_height, so that a view of a part of a picture gets the pixels of the whole at that place.
// The origin lies within +-2^30; Row takes the view's own row.
struct CPixelBuffer {
    std::uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::ptrdiff_t m_stride = 0;
    int m_left = 0;
    int m_top = 0;

    std::uint32_t* Row(int y) const { return m_bits + y * m_stride; }
};

// The pixel of a 32 bpp BI_RGB DIB (0x00RRGGBB) for an RGB colour (0x00BBGGRR); the top byte is
// ignored.
constexpr std::uint32_t ColorToPixel(COLORREF color) {
    return (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}

// An RGB colour, not a palette-relative one or a DIB colour index: only such a colour's pixel is
// ColorToPixel of it; GDI maps the others through a palette.
constexpr bool IsPlainColor(COLORREF color) {
    return color >> 24 == 0;
}

// What Polyline with a solid pen sets: every segment from its start point up to, not including,
// its end point, so the last point of all is not drawn; fewer than two points draw nothing. One
// pixel a column (a row, for steep segments) nearest to the line; where the line passes exactly
// halfway between two, the one with the smaller coordinate. Only the pixels inside the buffer
// are visited, however far away the ends are. Any int32 coordinates: GDI sets the same pixels
// while every coordinate is within +-2^28 (the channel's stay within 2^26 of its edges); further
// out GDI's own lines go astray, and this still draws the exact line.
void DrawSolidPolyline(const CPixelBuffer& buffer, const POINT* points, std::size_t count,
                       std::uint32_t pixel);

// What Polyline of the two points with a dotted pen sets, its background mode opaque: from the
// start point up to, not including, the end point, three pixels dot, then three pixels gap,
// counted from the start point even where it lies outside the buffer. Only horizontal and
// vertical lines (two equal points draw nothing); false, drawing nothing, for any other. The
// same pixels as GDI for any int32 ends but one at INT32_MAX, for which GDI draws nothing. At
// another DPI the dots are dotLength pixels, one every period pixels, as a styled pen draws them.
bool DrawDottedLine(const CPixelBuffer& buffer, POINT from, POINT to, std::uint32_t dot,
                    std::uint32_t gap, int dotLength = 3, int period = 6);
