/*
 * Turns tick labels into stored pixels, each with a rule that gives their place from the tick's
 * position. A paint sets the style, begins, collects entries through Use and Prefetch, and then
 * has Render draw the pending ones together. SetStyle has to come before entries are added,
 * because it empties m_labels while m_pending holds indices into it. A new entry stays unusable
 * until Render has drawn it twice and found both drawings alike; a label that fails this test
 * keeps m_usable false.
 */
#include "scope/label_cache.h"

#include <algorithm>
#include <iterator>

#include "framework/gdi.h"
#include "scope/core/raster.h"
#include "scope/core/rects.h"

// The fallback rows are written first and overwritten only after every glyph has answered, so a
// failure halfway through the text never leaves a mixed result. An empty text keeps the fallback
// too.
void InkedRows(HDC dc, const TEXTMETRIC& metrics, const wchar_t* text, int length, int (&rows)[2]) {
    rows[0] = metrics.tmInternalLeading;
    rows[1] = metrics.tmAscent;
    // The identity transform: each FIXED is written as {fract, value}, so {0, 1} is 1.0.
    static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    int high = 0, low = 0;
    for (int i = 0; i < length; ++i) {
        GLYPHMETRICS glyph = {};
        if (::GetGlyphOutline(dc, text[i], GGO_METRICS, &glyph, 0, nullptr, &identity) == GDI_ERROR)
            return;
        // Glyph heights count upwards from the baseline, rows downwards from the top of the text.
        // With an ascent of 12, a digit whose origin is 9 and whose box is 9 high inks rows 3 to
        // 12; a comma with origin 2 and height 4 reaches 2 below the baseline and moves the end to
        // row 14.
        const int top = glyph.gmptGlyphOrigin.y;
        const int bottom = top - static_cast<int>(glyph.gmBlackBoxY);
        high = i ? std::max(high, top) : top;
        low = i ? std::min(low, bottom) : bottom;
    }
    if (length <= 0) return;
    rows[0] = metrics.tmAscent - high;
    rows[1] = metrics.tmAscent - low;
}

// Only the rows are narrowed to the ink; the columns span the full text width. Text larger than
// its box overhangs it on both sides when centred: 16 rows in a box from 0 to 10 start at -6 / 2 =
// -3.
RECT TextRect(const RECT& box, UINT format, SIZE size, const int (&rows)[2]) {
    const int left = (format & DT_CENTER)  ? TruncatedHalf(box.left + box.right - size.cx)
                     : (format & DT_RIGHT) ? box.right - size.cx
                                           : box.left;
    const int top = (format & DT_VCENTER)  ? TruncatedHalf(box.top + box.bottom - size.cy)
                    : (format & DT_BOTTOM) ? box.bottom - size.cy
                                           : box.top;
    return {left, top + rows[0], left + static_cast<int>(size.cx), top + rows[1]};
}

RECT CLabelImage::BoxAt(int pos, bool horizontal) const {
    RECT box = m_box;
    if (horizontal)
        ::OffsetRect(&box, pos, 0);
    else
        ::OffsetRect(&box, 0, pos);
    return box;
}

RECT CLabelImage::PixelsAt(int pos, bool horizontal) const {
    const int lo = pos + (horizontal ? m_box.left : m_box.top);
    const int hi = pos + (horizontal ? m_box.right : m_box.bottom);
    // A centred label has no constant distance from its tick. With a box of -20..20 and an extent
    // of 11, a tick at 0 gives -11 / 2 = -5, but a tick at 100 gives 189 / 2 = 94, which is 6
    // before it. The halving must therefore be repeated with the real position.
    const int along = m_centred ? TruncatedHalf(lo + hi - m_extent) + m_offset : pos + m_offset;
    RECT r;
    r.left = horizontal ? along : m_across;
    r.top = horizontal ? m_across : along;
    r.right = r.left + m_width;
    r.bottom = r.top + m_height;
    return r;
}

// The font is compared by handle, so two fonts with equal descriptions still count as different
// styles.
bool CLabelStyle::operator==(const CLabelStyle& other) const {
    return m_font == other.m_font && m_back == other.m_back && m_ink == other.m_ink &&
           std::equal(std::begin(m_smoothing), std::end(m_smoothing),
                      std::begin(other.m_smoothing));
}

CLabelStyle CLabelStyle::Current(HFONT font, COLORREF back, COLORREF ink) {
    // The smoothing values start at zero, so a setting the system does not report compares as 0
    // and not as garbage.
    CLabelStyle style = {font, back, ink, {}};
    ::SystemParametersInfo(SPI_GETFONTSMOOTHING, 0, &style.m_smoothing[0], 0);
    ::SystemParametersInfo(SPI_GETFONTSMOOTHINGTYPE, 0, &style.m_smoothing[1], 0);
    ::SystemParametersInfo(SPI_GETFONTSMOOTHINGCONTRAST, 0, &style.m_smoothing[2], 0);
    ::SystemParametersInfo(SPI_GETFONTSMOOTHINGORIENTATION, 0, &style.m_smoothing[3], 0);
    return style;
}

void CLabelCache::SetStyle(const CLabelStyle& style) {
    if (style == m_style) return;
    m_labels.clear();
    m_style = style;
}

// Raising the count releases the entries of the previous paint for reuse by Add. Render leaves
// m_pending as it is, so this is where the list is emptied.
void CLabelCache::BeginPaint() {
    ++m_paints;
    m_pending.clear();
}

// Returns an index and not a reference, since a later Add may grow the vector and move its
// elements. A label asked for twice before Render is missed only the first time, so missed ==
// false does not prove that its pixels are there yet.
int CLabelCache::Use(const wchar_t* text, int length, const RECT& box, UINT format, bool& missed) {
    int entry = Find(text, length, box, format);
    missed = entry < 0;
    if (missed) {
        entry = Add(text, length, box, format);
        m_pending.push_back(entry);
    }
    // Marking a hit matters as well: it keeps a later Add in this paint from taking the slot whose
    // index was just handed out.
    m_labels[entry].m_used = m_paints;
    return entry;
}

// Unlike Use, this does not mark an entry that is already cached, so such an entry may still be
// replaced during this paint. A newly added one is protected, because Add stamps it with the
// current paint.
void CLabelCache::Prefetch(const wchar_t* text, int length, const RECT& box, UINT format) {
    if (Find(text, length, box, format) < 0) m_pending.push_back(Add(text, length, box, format));
}

int CLabelCache::Find(const wchar_t* text, int length, const RECT& box, UINT format) const {
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        const CLabelImage& l = m_labels[i];
        // The box is relative to the tick, so the same text at another tick position is still a
        // hit. The lengths must match before the characters are compared, because the stored text
        // has no terminator.
        if (l.m_length == length && l.m_format == format && IsSame(l.m_box, box) &&
            std::equal(text, text + length, l.m_text))
            return static_cast<int>(i);
    }
    return -1;
}

// The text must fit in m_text; its length is not checked here. The callers add only after Find has
// missed, which keeps the entries distinct.
int CLabelCache::Add(const wchar_t* text, int length, const RECT& box, UINT format) {
    std::size_t slot = m_labels.size();
    if (slot >= kCachedLabels) {
        // The entry this paint needs least: unused longest, never one this paint uses.
        for (std::size_t i = 0; i < m_labels.size(); ++i)
            if (m_labels[i].m_used != m_paints &&
                (slot == m_labels.size() || m_labels[i].m_used < m_labels[slot].m_used))
                slot = i;
    }
    // Reached with no slot chosen either while there is room or when all the entries belong to
    // this paint. In the second case the cache grows past kCachedLabels rather than overwrite a
    // label still needed.
    if (slot == m_labels.size()) m_labels.emplace_back();
    CLabelImage& l = m_labels[slot];
    std::copy(text, text + length, l.m_text);
    l.m_length = length;
    l.m_format = format;
    l.m_box = box;
    l.m_usable = false;
    l.m_size = {};
    l.m_inked[0] = l.m_inked[1] = 0;
    // A zero size makes PixelsAt return an empty rectangle, which is what a label that draws
    // nothing keeps after Render.
    l.m_width = l.m_height = 0;
    l.m_pixels.clear();
    l.m_mask.clear();
    l.m_used = m_paints;
    return static_cast<int>(slot);
}
// Works in two passes: the first measures all pending labels to size one shared bitmap, the second
// draws and checks them one by one. Each false return lies before the second pass, so after a
// failure none of the pending labels has become usable.
bool CLabelCache::Render(bool horizontal) {
    // Each label is drawn twice into one DIB section, once on either side of the origin along
    // the axis and each time over its own background colour. A pixel that is not its region's
    // background is the label's; the two drawings must agree on all of them, which shows that
    // they do not depend on what lies below, and tell how the position follows the tick.
    CMemoryDC scratch(::CreateCompatibleDC(nullptr));
    if (!scratch) return false;
    CSelection selectedFont(scratch, m_style.m_font);
    struct CPlan {
        int extent;    // of the text along the axis
        int reach;     // half a region's length along the axis
        int acrossLo;  // where the regions start across the axis
        int width, height;
    };
    TEXTMETRIC metrics = {};
    if (!::GetTextMetrics(scratch, &metrics)) return false;
    std::vector<CPlan> plans;
    plans.reserve(m_pending.size());
    int width = 0, height = 0;
    for (int index : m_pending) {
        CLabelImage& l = m_labels[index];
        SIZE size = {};
        if (!::GetTextExtentPoint32(scratch, l.m_text, l.m_length, &size)) return false;
        l.m_size = size;
        InkedRows(scratch, metrics, l.m_text, l.m_length, l.m_inked);
        const int pad = size.cy + 2;  // room for any overhang
        CPlan plan;
        plan.extent = horizontal ? size.cx : size.cy;
        // Each region is two reaches long with its tick in the middle. A text 30 wide and 15 high
        // has a pad of 17 and a reach of 47, so a horizontal axis needs 4 * 47 = 188 columns.
        plan.reach = plan.extent + pad;
        const int acrossSize = horizontal ? size.cy : size.cx;
        const int lo = horizontal ? std::min(l.m_box.top, l.m_box.bottom)
                                  : std::min(l.m_box.left, l.m_box.right);
        const int hi = horizontal ? std::max(l.m_box.top, l.m_box.bottom)
                                  : std::max(l.m_box.left, l.m_box.right);
        // Depending on its alignment the text may stick out of the box on either side, so a whole
        // text size and the pad are added at both. For a box of rows 5 to 20 and a text 15 high,
        // the regions start at 5 - 15 - 17 = -27 and are 79 rows high.
        plan.acrossLo = lo - acrossSize - pad;
        const int across = hi + acrossSize + pad - plan.acrossLo;
        plan.width = horizontal ? 4 * plan.reach : across;
        plan.height = horizontal ? across : 4 * plan.reach;
        width = std::max(width, plan.width);
        height = std::max(height, plan.height);
        plans.push_back(plan);
    }
    const BITMAPINFO info = PixelHeader(width, height);
    void* bits = nullptr;
    CBitmap bitmap(::CreateDIBSection(scratch, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return false;
    CSelection selectedBitmap(scratch, bitmap);
    std::uint32_t* const pixels = static_cast<std::uint32_t*>(bits);
    ::SetBkColor(scratch, m_style.m_back);
    ::SetTextColor(scratch, m_style.m_ink);

    // Two backgrounds that neither the label's background nor its ink can be.
    std::uint32_t grounds[2];
    int chosen = 0;
    // At most two of the four candidates can equal the label's own colours, so two are always left
    // to choose.
    for (std::uint32_t candidate : {0xFF00FFu, 0x00FF00u, 0x0000FFu, 0xFFFF00u})
        if (chosen < 2 && candidate != ColorToPixel(m_style.m_back) &&
            candidate != ColorToPixel(m_style.m_ink))
            grounds[chosen++] = candidate;

    for (std::size_t p = 0; p < m_pending.size(); ++p) {
        CLabelImage& l = m_labels[m_pending[p]];
        const CPlan& plan = plans[p];
        const int reach = plan.reach;
        // Device regions: before the origin along the axis (logical -2 reach .. 0), after it.
        RECT regions[2];
        if (horizontal) {
            regions[0] = {0, 0, 2 * reach, plan.height};
            regions[1] = {2 * reach, 0, 4 * reach, plan.height};
        } else {
            regions[0] = {0, 0, plan.width, 2 * reach};
            regions[1] = {0, 2 * reach, plan.width, 4 * reach};
        }
        ::GdiFlush();
        // The flush above lets GDI finish its queued drawing before the memory is written
        // directly. Rows are width pixels apart, the width of the shared bitmap, even where this
        // label's plan is narrower.
        for (int k = 0; k < 2; ++k)
            for (int y = regions[k].top; y < regions[k].bottom; ++y)
                std::fill(pixels + y * width + regions[k].left,
                          pixels + y * width + regions[k].right, grounds[k]);
        if (horizontal)
            ::SetViewportOrgEx(scratch, 2 * reach, -plan.acrossLo, nullptr);
        else
            ::SetViewportOrgEx(scratch, -plan.acrossLo, 2 * reach, nullptr);
        // One tick on either side of the origin, so that rounding towards zero shows up as a
        // difference between the drawings. With the viewport origin at 2 * reach, they land at
        // reach and 3 * reach in the bitmap.
        const int ticks[2] = {-reach, reach};
        for (int k = 0; k < 2; ++k) {
            RECT box = l.m_box;
            if (horizontal)
                ::OffsetRect(&box, ticks[k], 0);
            else
                ::OffsetRect(&box, 0, ticks[k]);
            ::DrawText(scratch, l.m_text, l.m_length, &box, l.m_format);
        }
        ::GdiFlush();

        // The label's pixels in each region; none may touch its edge, which could cut it.
        RECT found[2];
        bool cut = false;
        for (int k = 0; k < 2; ++k) {
            const RECT& g = regions[k];
            // Starts inside out, so the first label pixel sets all four sides, and a region
            // without one stays empty.
            found[k] = {g.right, g.bottom, g.left, g.top};
            for (int y = g.top; y < g.bottom; ++y)
                for (int x = g.left; x < g.right; ++x)
                    if (pixels[y * width + x] != grounds[k]) {
                        found[k].left = std::min(found[k].left, static_cast<LONG>(x));
                        found[k].top = std::min(found[k].top, static_cast<LONG>(y));
                        found[k].right = std::max(found[k].right, static_cast<LONG>(x + 1));
                        found[k].bottom = std::max(found[k].bottom, static_cast<LONG>(y + 1));
                    }
            if (IsEmpty(found[k])) continue;
            cut = cut || found[k].left == g.left || found[k].top == g.top ||
                  found[k].right == g.right || found[k].bottom == g.bottom;
        }
        if (IsEmpty(found[0]) && IsEmpty(found[1])) {
            l.m_usable = true;  // draws nothing
            continue;
        }
        const int w = found[1].right - found[1].left, h = found[1].bottom - found[1].top;
        bool same = !cut && !IsEmpty(found[0]) && !IsEmpty(found[1]) &&
                    found[0].right - found[0].left == w && found[0].bottom - found[0].top == h &&
                    (horizontal ? found[0].top == found[1].top : found[0].left == found[1].left);
        for (int y = 0; same && y < h; ++y)
            for (int x = 0; same && x < w; ++x) {
                const std::uint32_t a = pixels[(found[0].top + y) * width + found[0].left + x];
                const std::uint32_t b = pixels[(found[1].top + y) * width + found[1].left + x];
                // Both drawings must set the same pixels, and in the same colour. An edge pixel
                // blended with what lies below would mix with a different ground in each region
                // and fail here.
                same = (a != grounds[0]) == (b != grounds[1]) && (a == grounds[0] || a == b);
            }
        if (!same) continue;  // stays unusable: such a label is drawn by DrawText

        // Where each drawing starts along the axis, in logical units, against the two models.
        const int start[2] = {horizontal ? found[0].left - 2 * reach : found[0].top - 2 * reach,
                              horizontal ? found[1].left - 2 * reach : found[1].top - 2 * reach};
        const int boxSum = horizontal ? l.m_box.left + l.m_box.right : l.m_box.top + l.m_box.bottom;
        // Equal distances from both ticks mean a fixed offset. This also holds for centred text
        // when the sum to be halved is even, since nothing is rounded then.
        if (start[0] - ticks[0] == start[1] - ticks[1]) {
            l.m_centred = false;
            l.m_offset = start[1] - ticks[1];
        } else {
            // For a box of -20..20, an extent of 11 and a reach of 28, the halves are -67 / 2 =
            // -33 and 45 / 2 = 22, or 5 and 6 before their ticks. Subtracting them from the starts
            // leaves only the ink's own shift, which has to be the same in both drawings.
            const int c0 = start[0] - TruncatedHalf(boxSum + 2 * ticks[0] - plan.extent);
            const int c1 = start[1] - TruncatedHalf(boxSum + 2 * ticks[1] - plan.extent);
            // Neither rule predicts both places, so the entry stays unusable.
            if (c0 != c1) continue;
            l.m_centred = true;
            l.m_offset = c1;
        }
        l.m_extent = plan.extent;
        l.m_across = (horizontal ? found[1].top : found[1].left) + plan.acrossLo;
        l.m_width = w;
        l.m_height = h;
        l.m_pixels.resize(static_cast<std::size_t>(w) * h);
        l.m_solid = true;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t b = pixels[(found[1].top + y) * width + found[1].left + x];
                // Pixels the label does not set are stored too, holding the second ground colour.
                // They must not reach the screen, which is why an image that is not solid gets a
                // mask.
                l.m_pixels[y * w + x] = b;
                l.m_solid = l.m_solid && b != grounds[1];
            }
        if (!l.m_solid) {
            l.m_mask.resize(l.m_pixels.size());
            for (std::size_t i = 0; i < l.m_pixels.size(); ++i)
                l.m_mask[i] = l.m_pixels[i] != grounds[1];
        }
        l.m_usable = true;
    }
    return true;
}
