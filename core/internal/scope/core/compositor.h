// Turns drawing elements, one-pixel lines and pixel images, into the pixels of one area, and
// tells which pieces of that area lie outside the client area: what a window transfers in one
// call for its client area and one call a piece for what reaches beyond it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scope/core/win_types.h"

// One step of a composition, in paint order: a later element covers an earlier one.
struct CComposeElement {
    RECT m_rect;  // the pixels it covers
    // Null: a line, which sets every pixel of m_rect in the stroke colour. Otherwise an image of
    // m_rect's width and height, top-down, 0x00RRGGBB.
    const std::uint32_t* m_pixels;
    // With an image: 1 where it sets its pixel; null when it sets every one.
    const std::uint8_t* m_mask;
};

// The pixels a two-point Polyline with a one-pixel solid pen sets, for a horizontal or vertical
// line: from the start up to, not including, the end, in either direction. False, with r left
// alone, for a slanted line.
bool LinePixels(int x0, int y0, int x1, int y1, RECT& r);

class CCompositor {
public:
    // An area larger than this is not worth its memory.
    static constexpr std::uint64_t kMostPixels = 1 << 24;

    // Composes the elements over the area that covers the client rectangle and every element,
    // cut to clip: the client area's part filled with back first, then each element in order.
    // False, with nothing composed, for an area above kMostPixels or memory that cannot be had.
    bool Compose(const RECT& client, const RECT& clip, const CComposeElement* elements,
                 std::size_t count, std::uint32_t back, std::uint32_t stroke);

    // What the last Compose gave: the area (empty when nothing can be seen), its pixels row by
    // row at the area's width, the part of the client area in it, and the pieces outside the
    // client area that elements set, as disjoint rectangles.
    const RECT& Area() const { return m_area; }
    const std::uint32_t* Row(int y) const;
    const RECT& Inside() const { return m_inside; }
    const std::vector<RECT>& Outside() const { return m_outside; }

private:
    void FindOutside();

    RECT m_area = {0, 0, 0, 0};
    RECT m_inside = {0, 0, 0, 0};
    std::vector<std::uint32_t> m_pixels;  // over m_area
    std::vector<std::uint8_t> m_covered;  // which of them an element sets, where outside
    std::vector<RECT> m_outside;
};
