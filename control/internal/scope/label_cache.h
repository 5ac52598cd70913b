// The label images of an axis: each tick label as GDI renders it, kept as pixels with where they
// lie against the tick, so that a paint composes them instead of calling DrawText again.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scope/core/dpi.h"
#include "scope/core/ticks.h"

// The font the axes label with and the strips write their names in: 12 pixels of Arial at 96
// DPI, as many scaled pixels at dpi. The caller owns it.
inline HFONT CreateLabelFont(int dpi = kBaseDpi) {
    LOGFONT font = {};
    font.lfHeight = ScaleToDpi(12, dpi);
    lstrcpyn(font.lfFaceName, L"Arial", LF_FACESIZE);
    return ::CreateFontIndirect(&font);
}

// Half, rounded towards zero as DrawText rounds when it centres: left of (or above) the origin a
// label an odd number of pixels wide lands a pixel further on than it does elsewhere.
inline int TruncatedHalf(int twice) {
    return twice / 2;
}

// The rows of a label's text rectangle that its characters ink, from the rectangle's top: their
// black boxes against the baseline. Without glyph metrics (no outline font), the rows between
// the internal leading and the descent, where the characters of a number lie.
void InkedRows(HDC dc, const TEXTMETRIC& metrics, const wchar_t* text, int length, int (&rows)[2]);

// Where DrawText puts a single line of text of this size in box, as it aligns it, narrowed to
// the inked rows.
RECT TextRect(const RECT& box, UINT format, SIZE size, const int (&rows)[2]);

// A label as GDI renders it, for one text, box and format, in the current CLabelStyle.
struct CLabelImage {
    wchar_t m_text[kTickLabelSize];
    int m_length;
    UINT m_format;
    RECT m_box;      // the DrawText box, along the axis relative to the tick
    SIZE m_size;     // of the text, as DrawText places it
    int m_inked[2];  // the rows of that rectangle that its characters ink, from its top
    bool m_usable;   // false: its pixels depend on what lies below, or its place is not known
    // Where it starts along the axis for a tick at pos. Centred: as DrawText centres it,
    // trunc((box start + box end - m_extent) / 2) + m_offset, the box at pos. Otherwise
    // pos + m_offset.
    bool m_centred;
    int m_extent;
    int m_offset;
    int m_across;  // where it starts across the axis: a row (horizontal axis) or column
    int m_width, m_height;
    bool m_solid;                         // every pixel of the rectangle is the label's
    std::vector<std::uint32_t> m_pixels;  // m_width x m_height, top-down
    std::vector<std::uint8_t> m_mask;     // 1 where the label sets the pixel, unless solid
    unsigned m_used;                      // the paint that needed it last

    // The DrawText box for a tick at pos.
    RECT BoxAt(int pos, bool horizontal) const;
    // The rectangle of its pixels for a tick at pos; meaningful once it is usable.
    RECT PixelsAt(int pos, bool horizontal) const;
};

// What every cached label depends on besides its text and box.
struct CLabelStyle {
    HFONT m_font;
    COLORREF m_back, m_ink;
    UINT m_smoothing[4];  // font smoothing, its type, contrast and orientation
    bool operator==(const CLabelStyle& other) const;
    // The style of labels in that font and those colours under the current font smoothing.
    static CLabelStyle Current(HFONT font, COLORREF back, COLORREF ink);
};

// The cache: a few times the labels of one paint, the one longest unused making room.
class CLabelCache {
public:
    // Forgets every label when the style is not the one they were rendered in.
    void SetStyle(const CLabelStyle& style);
    // A paint begins: what it adds is pending until Render.
    void BeginPaint();
    // The entry for a label, marked as used by this paint; missed tells whether it had to be
    // added (pending). Throws std::bad_alloc.
    int Use(const wchar_t* text, int length, const RECT& box, UINT format, bool& missed);
    // Adds a label that a coming paint is likely to need, unless it is cached. Throws
    // std::bad_alloc.
    void Prefetch(const wchar_t* text, int length, const RECT& box, UINT format);
    std::size_t Pending() const { return m_pending.size(); }
    // Renders the pending labels through GDI in the style's font; false when it cannot have the
    // objects it needs for that. Throws std::bad_alloc.
    bool Render(bool horizontal);
    const CLabelImage& operator[](int entry) const { return m_labels[entry]; }
    void Clear() { m_labels.clear(); }

private:
    static constexpr std::size_t kCachedLabels = 32;

    // The cache entry for a label, or -1.
    int Find(const wchar_t* text, int length, const RECT& box, UINT format) const;
    // A fresh pending entry, reusing the one longest unused when the cache is full.
    int Add(const wchar_t* text, int length, const RECT& box, UINT format);

    CLabelStyle m_style = {};
    std::vector<CLabelImage> m_labels;
    std::vector<int> m_pending;  // entries added by this paint, not yet rendered
    unsigned m_paints = 0;       // counts paints, for m_used
};
