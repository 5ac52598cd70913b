/*
 * Turns a marker drawn over two backgrounds into a sprite that can be stamped onto a pixel buffer.
 * A pixel equal in both pictures is taken as the marker's own, any other as background. Capture
 * keeps these pixels as horizontal spans and, if the marker is narrow enough, also as masked rows
 * of fixed width. Stamp draws what the last Capture left: by rows where they fit the surface
 * whole, else by spans, which it can clip.
 */
#include "scope/core/marker_sprite.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Both pictures hold kSize rows of kSize pixels without padding. The backgrounds must differ at
// every pixel, or an untouched one would count as the marker's.
void CMarkerSprite::Capture(int style, COLORREF line, COLORREF fill, const std::uint32_t* over1,
                            const std::uint32_t* over2) {
    m_spanCount = 0;
    int pixels = 0;
    for (int y = 0; y < kSize; ++y) {
        const std::uint32_t* a = over1 + y * kSize;
        const std::uint32_t* b = over2 + y * kSize;
        for (int x = 0; x < kSize;) {
            if (a[x] != b[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < kSize && a[x] == b[x]) m_pixels[pixels++] = a[x++];
            // Offsets are relative to the marker's origin. A run from x = 5 up to 9 that brings
            // pixels to 12 has length 4 and its first pixel at index 8.
            m_spans[m_spanCount++] = {static_cast<std::int8_t>(start - kOrigin),
                                      static_cast<std::int8_t>(y - kOrigin),
                                      static_cast<std::uint8_t>(x - start),
                                      static_cast<std::uint16_t>(pixels - (x - start))};
        }
    }
    // The box around the spans, and its rows.
    int left = kSize, top = kSize, right = 0, bottom = 0;
    for (int i = 0; i < m_spanCount; ++i) {
        left = std::min(left, m_spans[i].dx + kOrigin);
        right = std::max(right, m_spans[i].dx + kOrigin + m_spans[i].length);
        top = std::min(top, m_spans[i].dy + kOrigin);
        bottom = std::max(bottom, m_spans[i].dy + kOrigin + 1);
    }
    // Without spans the box is still inside out (left is kSize, right is 0), so its size is set to
    // zero rather than to a negative number.
    const bool any = m_spanCount > 0;
    m_left = any ? left - kOrigin : 0;
    m_top = any ? top - kOrigin : 0;
    m_width = any ? right - left : 0;
    m_height = any ? bottom - top : 0;
    if (m_width <= kRowWidth) {
        for (int r = 0; r < m_height; ++r) {
            for (int k = 0; k < kRowWidth; ++k) {
                // A box near the right edge may have fewer than kRowWidth columns left in the
                // picture; those past it get an empty mask instead of reading the next row.
                const int x = left + k, y = top + r;
                const bool mine = x < kSize && over1[y * kSize + x] == over2[y * kSize + x];
                // BlendRow ORs this value in unmasked, so anything but 0 here would spoil the
                // surface's pixel.
                m_rows[r].pixels[k] = mine ? over1[y * kSize + x] : 0;
                m_rows[r].masks[k] = mine ? ~0u : 0;
            }
        }
    }
    m_style = style;
    m_line = line;
    m_fill = fill;
    m_valid = true;
}

// to[k] = pixels[k] where the mask is set, for the kRowWidth pixels of a row; the pixels are 0
// where it is not. Two 128-bit blends where SSE2 is there (every Windows target of ours).
void CMarkerSprite::BlendRow(const Row& row, std::uint32_t* to) {
#if defined(__SSE2__)
    static_assert(kRowWidth == 8, "two registers a row");
    auto* const out = reinterpret_cast<__m128i*>(to);
    const auto* const pixels = reinterpret_cast<const __m128i*>(row.pixels);
    const auto* const masks = reinterpret_cast<const __m128i*>(row.masks);
    for (int half = 0; half < 2; ++half) {
        // Unaligned access, because a marker may start at any column.
        const __m128i old = _mm_loadu_si128(out + half);
        _mm_storeu_si128(out + half,
                         _mm_or_si128(_mm_andnot_si128(_mm_loadu_si128(masks + half), old),
                                      _mm_loadu_si128(pixels + half)));
    }
#else
    for (int k = 0; k < kRowWidth; ++k) to[k] = (to[k] & ~row.masks[k]) | row.pixels[k];
#endif
}

void CMarkerSprite::Stamp(const CPixelBuffer& surface, int pictureX, int pictureY) const {
    // In the surface's own coordinates, 64 bits wide: a point may lie anywhere an int does, and
    // the surface's origin adds to that.
    const long long x = static_cast<long long>(pictureX) - surface.m_left;
    const long long y = static_cast<long long>(pictureY) - surface.m_top;
    // Wholly inside, the common case: whole rows, no clipping.
    if (m_width <= kRowWidth && x >= -m_left && x <= surface.m_width - kRowWidth - m_left &&
        y >= -m_top && y <= surface.m_height - m_height - m_top) {
        // The test asks for kRowWidth free columns even if the marker is narrower, since BlendRow
        // writes back the full row.
        std::uint32_t* to = surface.Row(static_cast<int>(y) + m_top) + (x + m_left);
        for (int r = 0; r < m_height; ++r, to += surface.m_stride) BlendRow(m_rows[r], to);
        return;
    }
    for (int i = 0; i < m_spanCount; ++i) {
        const Span& span = m_spans[i];
        const long long row = y + span.dy;
        if (row < 0 || row >= surface.m_height) continue;
        const long long start = x + span.dx;
        // On a surface 100 wide, a span of 5 starting at -3 is drawn in columns 0 and 1 from its
        // fourth and fifth pixels. A span wholly outside gives from >= to and draws nothing.
        const long long from = std::max<long long>(0, start);
        const long long to = std::min<long long>(surface.m_width, start + span.length);
        std::uint32_t* const pixels = surface.Row(static_cast<int>(row));
        for (long long column = from; column < to; ++column)
            pixels[column] = m_pixels[span.first + (column - start)];
    }
}
