/*
 * Composes a background and a list of elements into one pixel buffer that covers the client and
 * whatever elements reach beyond it, cut to a clip. Elements are painted in list order, so later
 * ones cover earlier ones. Compose first empties the shared area, then paints; when the area
 * leaves the client it also records which pixels were covered, and FindOutside turns those into
 * rectangles. Row reads the result of the last Compose, and after a false return the area is
 * empty.
 */
#include "scope/core/compositor.h"

#include <algorithm>
#include <new>

#include "scope/core/rects.h"

// The end point is left out whichever way the line runs: from x 5 to x 2 the result is {3, y, 6, y
// + 1}, columns 3 to 5. Equal points give an empty rectangle; a slanted line leaves r untouched.
bool LinePixels(int x0, int y0, int x1, int y1, RECT& r) {
    if (y0 == y1)
        r = x0 <= x1 ? RECT{x0, y0, x1, y0 + 1} : RECT{x1 + 1, y0, x0 + 1, y0 + 1};
    else if (x0 == x1)
        r = y0 <= y1 ? RECT{x0, y0, x0 + 1, y1} : RECT{x0, y1 + 1, x0 + 1, y0 + 1};
    else
        return false;
    return true;
}

const std::uint32_t* CCompositor::Row(int y) const {
    return m_pixels.data() + static_cast<std::size_t>(y - m_area.top) *
                                 static_cast<std::size_t>(m_area.right - m_area.left);
}

bool CCompositor::Compose(const RECT& client, const RECT& clip, const CComposeElement* elements,
                          std::size_t count, std::uint32_t back, std::uint32_t stroke) {
    RECT area = client;
    for (std::size_t i = 0; i < count; ++i) area = Union(area, elements[i].m_rect);
    area = Intersection(area, clip);
    m_area = m_inside = {0, 0, 0, 0};
    m_outside.clear();
    if (IsEmpty(area)) return true;
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMostPixels)
        return false;
    const RECT inside = Intersection(client, area);
    const bool outside = !IsSame(inside, area);
    try {
        m_pixels.resize(static_cast<std::size_t>(width) * height);
        if (outside) m_covered.assign(m_pixels.size(), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_area = area;
    m_inside = inside;

    const auto row = [&](int y) { return static_cast<std::size_t>(y - area.top) * width; };
    // Only the client part gets the background. The resize may keep old pixels, so outside the
    // client a pixel means something only where m_covered is set.
    for (int y = inside.top; y < inside.bottom; ++y)
        std::fill_n(&m_pixels[row(y) + (inside.left - area.left)], inside.right - inside.left,
                    back);
    std::uint32_t* const pixels = m_pixels.data();
    std::uint8_t* const covered = outside ? m_covered.data() : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const CComposeElement& e = elements[i];
        const RECT r = Intersection(e.m_rect, area);
        if (IsEmpty(r)) continue;
        const int n = r.right - r.left;
        const bool solid = !e.m_pixels || !e.m_mask;
        const int imageWidth = e.m_rect.right - e.m_rect.left;
        for (int y = r.top; y < r.bottom; ++y) {
            const std::size_t at = row(y) + (r.left - area.left);
            if (solid && covered) std::fill_n(covered + at, n, 1);
            if (!e.m_pixels) {
                std::fill_n(pixels + at, n, stroke);
                continue;
            }
            // Counted in the element's full image, so a clipped element starts at the right pixel:
            // 2 rows and 3 columns cut at width 10 give 23.
            const std::size_t from =
                static_cast<std::size_t>(y - e.m_rect.top) * imageWidth + (r.left - e.m_rect.left);
            const std::uint32_t* const source = e.m_pixels + from;
            if (solid) {
                std::copy_n(source, n, pixels + at);
                continue;
            }
            const std::uint8_t* const mask = e.m_mask + from;
            for (int x = 0; x < n; ++x)
                if (mask[x]) {
                    pixels[at + x] = source[x];
                    if (covered) covered[at + x] = 1;
                }
        }
    }
    if (!outside) return true;
    try {
        FindOutside();
    } catch (const std::bad_alloc&) {
        m_area = m_inside = {0, 0, 0, 0};
        m_outside.clear();
        return false;
    }
    return true;
}

void CCompositor::FindOutside() {
    // Runs of set pixels in a row, each joined with the same run of the row above.
    const RECT& area = m_area;
    const RECT& inside = m_inside;
    const auto set = [&](int x, int y) {
        return m_covered[static_cast<std::size_t>(y - area.top) * (area.right - area.left) +
                         (x - area.left)] != 0;
    };
    std::vector<RECT> open, next;
    for (int y = area.top; y < area.bottom; ++y) {
        next.clear();
        const auto scan = [&](int from, int to) {
            for (int x = from; x < to;) {
                if (!set(x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < to && set(x, y)) ++x;
                // Only a run with the same left and right ends extends a rectangle. Rows 0 to 2
                // set at columns 4 to 7 give {4, 0, 8, 3}; if row 3 has only columns 4 and 5, {4,
                // 3, 6, 4} starts anew.
                const auto same = std::find_if(open.begin(), open.end(), [&](const RECT& o) {
                    return o.left == start && o.right == x;
                });
                if (same != open.end()) {
                    next.push_back({start, same->top, x, y + 1});
                    open.erase(same);
                } else {
                    next.push_back({start, y, x, y + 1});
                }
            }
        };
        // In the client's rows only the parts to its left and right are scanned, so m_outside
        // never overlaps the client.
        if (y >= inside.top && y < inside.bottom && !IsEmpty(inside)) {
            scan(area.left, inside.left);
            scan(inside.right, area.right);
        } else {
            scan(area.left, area.right);
        }
        // What is still open found no run to continue it in this row and is finished.
        m_outside.insert(m_outside.end(), open.begin(), open.end());
        open.swap(next);
    }
    m_outside.insert(m_outside.end(), open.begin(), open.end());
}
