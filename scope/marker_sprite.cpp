/*
 * Cuts a marker out of two renderings of it and copies it quickly to many points. Capture takes
 * the pixels that are equal in both pictures as the marker's own and packs them into horizontal
 * runs placed relative to kOrigin. Stamp copies those runs to a surface, clipped to its edges, and
 * relies on an earlier Capture.
 */
#include "scope/marker_sprite.h"

#include <algorithm>
#include <cstring>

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
            // The last field is where the run starts in m_pixels: after 7 stored pixels, a run of
            // 3 ends at 10 and starts at 7.
            m_spans[m_spanCount++] = {static_cast<std::int8_t>(start - kOrigin),
                                      static_cast<std::int8_t>(y - kOrigin),
                                      static_cast<std::uint8_t>(x - start),
                                      static_cast<std::uint16_t>(pixels - (x - start))};
        }
    }
    m_style = style;
    m_line = line;
    m_fill = fill;
    m_valid = true;
}

void CMarkerSprite::Stamp(const CPixelBuffer& surface, int x, int y) const {
    for (int i = 0; i < m_spanCount; ++i) {
        const Span& span = m_spans[i];
        // 64-bit: a point may lie anywhere an int does.
        const long long row = static_cast<long long>(y) + span.dy;
        if (row < 0 || row >= surface.m_height) continue;
        const long long from = std::max<long long>(0, static_cast<long long>(x) + span.dx);
        const long long to =
            std::min<long long>(surface.m_width, static_cast<long long>(x) + span.dx + span.length);
        if (from >= to) continue;
        // With x = 1, dx = -3 and length 5 the run covers -2 to 2: from is 0, to is 3, and the
        // first 2 pixels are skipped.
        const long long skip = from - (static_cast<long long>(x) + span.dx);
        std::memcpy(surface.Row(static_cast<int>(row)) + from, m_pixels + span.first + skip,
                    static_cast<std::size_t>(to - from) * sizeof(std::uint32_t));
    }
}
