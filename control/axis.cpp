#include "scope/axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>

#include "framework/gdi.h"
#include "scope/core/raster.h"
#include "scope/core/ticks.h"
#include "scope/paint_pass.h"

namespace {

constexpr int kInset = 4;

// Sets a text colour for the lifetime of this object, unless it is kDefaultColor.
class CTextColor {
public:
    CTextColor(HDC dc, COLORREF color)
        : m_dc(dc), m_previous(color == kDefaultColor ? CLR_INVALID : ::SetTextColor(dc, color)) {}
    ~CTextColor() {
        if (m_previous != CLR_INVALID) ::SetTextColor(m_dc, m_previous);
    }
    CTextColor(const CTextColor&) = delete;
    CTextColor& operator=(const CTextColor&) = delete;

private:
    HDC m_dc;
    COLORREF m_previous;
};                              // the inner rectangle lies this far inside the client area
constexpr int kMajorTick = 10;  // tick lengths, in pixels
constexpr int kMinorTick = 5;

constexpr std::size_t kCachedLabels = 32;       // a few times the labels of one paint
constexpr int kPrefetched = 3;                  // labels rendered ahead of a scrolling range
constexpr std::uint64_t kMostPixels = 1 << 24;  // a larger paint is not worth its memory

// Half, rounded towards zero as DrawText rounds when it centres: left of (or above) the origin a
// label an odd number of pixels wide lands a pixel further on than it does elsewhere.
int TruncatedHalf(int twice) {
    return twice / 2;
}

// The state that DrawText, Polyline and the opaque fill read, at its defaults: what the label
// images were rendered with, and what lets a line's pixels be written directly.
bool DrawsAsDefault(HDC dc) {
    return ::GetMapMode(dc) == MM_TEXT && ::GetGraphicsMode(dc) == GM_COMPATIBLE &&
           ::GetLayout(dc) == 0 && ::GetROP2(dc) == R2_COPYPEN && ::GetBkMode(dc) == OPAQUE &&
           ::GetTextAlign(dc) == 0 && ::GetTextCharacterExtra(dc) == 0;
}

// Whether 0x00RRGGBB pixels reach dc's surface as they are, the same as its own drawing in
// those colours. Other depths would round colours and blend text in their own way.
bool TakesPlainPixels(HDC dc) {
    switch (::GetObjectType(dc)) {
        case OBJ_DC: {
            if (!::WindowFromDC(dc)) return false;  // a printer, say
            // Asked once: GetDeviceCaps costs a round trip to the display server every time.
            static const int screenBits = [] {
                const CClientDC screen(nullptr);
                return screen ? ::GetDeviceCaps(screen, BITSPIXEL) : 0;
            }();
            return screenBits == 32;
        }
        case OBJ_MEMDC: {
            DIBSECTION dib = {};
            const int size = ::GetObject(::GetCurrentObject(dc, OBJ_BITMAP), sizeof dib, &dib);
            if (dib.dsBm.bmBitsPixel != 32) return false;
            if (size == static_cast<int>(sizeof(BITMAP))) return true;  // the screen's format
            if (size != static_cast<int>(sizeof dib)) return false;
            return dib.dsBmih.biCompression == BI_RGB ||
                   (dib.dsBmih.biCompression == BI_BITFIELDS && dib.dsBitfields[0] == 0xFF0000 &&
                    dib.dsBitfields[1] == 0xFF00 && dib.dsBitfields[2] == 0xFF);
        }
        default:
            return false;  // metafiles record calls, not pixels
    }
}

bool IsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

bool IsSame(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The smallest rectangle that holds both; an empty one adds nothing.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

RECT Intersection(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool Contains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The rows of a label's text rectangle that its characters ink, from the rectangle's top: their
// black boxes against the baseline. Without glyph metrics (no outline font), the rows between
// the internal leading and the descent, where the characters of a number lie.
void InkedRows(HDC dc, const TEXTMETRIC& metrics, const wchar_t* text, int length, int (&rows)[2]) {
    rows[0] = metrics.tmInternalLeading;
    rows[1] = metrics.tmAscent;
    static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    int high = 0, low = 0;
    for (int i = 0; i < length; ++i) {
        GLYPHMETRICS glyph = {};
        if (::GetGlyphOutline(dc, text[i], GGO_METRICS, &glyph, 0, nullptr, &identity) == GDI_ERROR)
            return;
        const int top = glyph.gmptGlyphOrigin.y;
        const int bottom = top - static_cast<int>(glyph.gmBlackBoxY);
        high = i ? std::max(high, top) : top;
        low = i ? std::min(low, bottom) : bottom;
    }
    if (length <= 0) return;
    rows[0] = metrics.tmAscent - high;
    rows[1] = metrics.tmAscent - low;
}

// Where DrawText puts a single line of text of this size in box, as it aligns it, narrowed to
// the inked rows.
RECT TextRect(const RECT& box, UINT format, SIZE size, const int (&rows)[2]) {
    const int left = (format & DT_CENTER)  ? TruncatedHalf(box.left + box.right - size.cx)
                     : (format & DT_RIGHT) ? box.right - size.cx
                                           : box.left;
    const int top = (format & DT_VCENTER)  ? TruncatedHalf(box.top + box.bottom - size.cy)
                    : (format & DT_BOTTOM) ? box.bottom - size.cy
                                           : box.top;
    return {left, top + rows[0], left + static_cast<int>(size.cx), top + rows[1]};
}

// The pixels a two-point Polyline with a one-pixel solid pen sets, for a horizontal or vertical
// line: from the start up to, not including, the end, in either direction.
RECT LinePixels(int x0, int y0, int x1, int y1) {
    if (y0 == y1) return x0 <= x1 ? RECT{x0, y0, x1, y0 + 1} : RECT{x1 + 1, y0, x0 + 1, y0 + 1};
    return y0 <= y1 ? RECT{x0, y0, x0 + 1, y1} : RECT{x0, y1 + 1, x0 + 1, y0 + 1};
}

}  // namespace

LRESULT COscilloscopeAxis::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    const LRESULT result = DefWindowProc();
    m_horizontal = true;
    m_topRight = false;
    m_backColor = AxisBackColor(kDefaults.m_axisBack);
    m_lineColor = kDefaults.m_axisLine;
    m_textColor = kDefaults.m_axisText;
    if (!m_font) {
        LOGFONT font = {};
        font.lfHeight = 12;
        lstrcpyn(font.lfFaceName, L"Arial", LF_FACESIZE);
        m_fontOwner.Adopt(::CreateFontIndirect(&font));
    }
    SetRange(0.0, 1.0);
    return result;
}

LRESULT COscilloscopeAxis::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
    RecalcScale();
    Invalidate(FALSE);
    return 0;
}

LRESULT COscilloscopeAxis::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    {
        const CPaintDC dc(m_hWnd);
        DoPaint(dc);
    }
    PaintWaitingSiblings(m_hWnd);
    return 0;
}

LRESULT COscilloscopeAxis::OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const HDC dc = reinterpret_cast<HDC>(wParam);
    const int saved = dc ? ::SaveDC(dc) : 0;
    if (!saved) return 0;  // a state that could not be given back is not changed
    // On screen the window shows its client area only; labels can reach beyond it.
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    DoPaint(dc);
    ::RestoreDC(dc, saved);
    return 0;
}

bool COscilloscopeAxis::SetRange(double min, double max) {
    if (min == m_min && max == m_max) return false;
    m_min = min;
    m_max = max;
    RecalcScale();
    return true;
}

RECT COscilloscopeAxis::InnerRect() const {
    RECT inner = {};
    ::GetClientRect(m_hWnd, &inner);
    ::InflateRect(&inner, -kInset, -kInset);
    return inner;
}

int COscilloscopeAxis::PixelOf(double v, const RECT& inner) const {
    return m_horizontal ? ::ValueToPixel(v, m_min, m_scale, true, inner.left)
                        : ::ValueToPixel(v, m_min, m_scale, false, inner.bottom);
}

int COscilloscopeAxis::ValueToPixel(double v) const {
    return PixelOf(v, InnerRect());
}

bool COscilloscopeAxis::SetTimeMapping(double hz, double t0) {
    if (hz == m_sampleRate && t0 == m_timeOrigin) return false;
    m_sampleRate = hz;
    m_timeOrigin = t0;
    RecalcScale();
    return true;
}

void COscilloscopeAxis::RecalcScale() {
    const RECT inner = InnerRect();
    const int length = m_horizontal ? inner.right - inner.left : inner.bottom - inner.top;
    const CTickLayout ticks = LayOutTicks(m_min, m_max, length);
    m_scale = ticks.m_scale;
    m_step = ticks.m_step;
    m_minorTicks = ticks.m_minorTicks;
    m_timed = false;
    if (!m_horizontal || !(m_sampleRate > 0.0)) return;
    const CTimeRange time = TimeRangeOf(m_min, m_max, m_sampleRate, m_timeOrigin);
    // A time range that overflowed, or that rounding closed or opened unlike the index range,
    // would place ticks apart from the samples: the axis keeps its index labels then.
    if (!time.m_finite || (time.m_min < time.m_max) != (m_min < m_max) ||
        (time.m_min == time.m_max) != (m_min == m_max))
        return;
    const CTickLayout t = LayOutTicks(time.m_min, time.m_max, length);
    m_timed = true;
    m_timeMin = time.m_min;
    m_timeMax = time.m_max;
    m_timeScale = t.m_scale;
    m_step = t.m_step;
    m_minorTicks = t.m_minorTicks;
}

int COscilloscopeAxis::FormatLabel(double v, wchar_t (&text)[kTickLabelSize]) const {
    return m_timed ? FormatTimeLabel(v, m_step, text, m_micro) : FormatTickLabel(v, text);
}

void COscilloscopeAxis::CheckMicro(HDC dc) {
    if (!m_timed || m_font == m_microFont) return;
    const HGDIOBJ previous = ::SelectObject(dc, m_font);
    WORD glyph = 0xFFFF;
    m_micro = ::GetGlyphIndicesW(dc, L"\u00B5", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
              glyph != 0xFFFF;
    if (previous) ::SelectObject(dc, previous);
    m_microFont = m_font;
}

bool COscilloscopeAxis::CLabelStyle::operator==(const CLabelStyle& other) const {
    return m_font == other.m_font && m_back == other.m_back && m_ink == other.m_ink &&
           std::equal(std::begin(m_smoothing), std::end(m_smoothing),
                      std::begin(other.m_smoothing));
}

template <class TLine, class TLabel>
void COscilloscopeAxis::Walk(const RECT& r, TLine&& line, TLabel&& label) const {
    // The line along the side that faces the plot; ticks point away from the plot.
    const bool top = m_horizontal && m_topRight, right = !m_horizontal && m_topRight;
    if (m_horizontal) {
        const int y = top ? r.bottom : r.top;
        line(r.left, y, r.right, y);
    } else {
        const int x = right ? r.left : r.right;
        line(x, r.top, x, r.bottom);
    }
    const auto tick = [&](int pos, int length) {
        if (m_horizontal) {
            const int y = top ? r.bottom : r.top;
            line(pos, y, pos, top ? y - length : y + length);
        } else {
            const int x = right ? r.left : r.right;
            line(x, pos, right ? x + length : x - length, pos);
        }
    };
    const auto text = [&](int pos, double v) {
        wchar_t wide[kTickLabelSize];
        const int n = FormatLabel(v, wide);
        // A rectangle of no height at the tick's outer end.
        RECT box;
        UINT format = DT_SINGLELINE | DT_NOCLIP;
        if (m_horizontal) {
            const int ey = top ? r.bottom - kMajorTick : r.top + kMajorTick;
            box = {pos - 1, ey, pos + 1, ey};
            format |= DT_CENTER | (top ? DT_BOTTOM : 0);
        } else {
            const int ex = right ? r.left + kMajorTick : r.right - kMajorTick;
            box = {ex + 3, pos, ex - 2, pos};
            format |= DT_VCENTER | (right ? 0 : DT_RIGHT);
        }
        label(pos, v, wide, n, box, format);
    };

    const int origin = m_horizontal ? r.left : r.bottom;
    const CTickScale scale =
        m_timed ? CTickScale{m_timeMin,    m_timeMax, m_timeScale, m_step,
                             m_minorTicks, true,      origin,      TimeNudge(m_timeScale)}
                : CTickScale{m_min, m_max, m_scale, m_step, m_minorTicks, m_horizontal, origin};
    LocateTicks(
        scale, m_horizontal ? r.left : r.top, m_horizontal ? r.right : r.bottom,
        [&](double v, int pos) {
            tick(pos, kMajorTick);
            text(pos, v);
        },
        [&](int pos) { tick(pos, kMinorTick); });
}

void COscilloscopeAxis::DoPaint(HDC dc) {
    if (!PaintComposed(dc)) PaintPerCall(dc);
}

void COscilloscopeAxis::PaintPerCall(HDC dc) {
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    ::SetBkColor(dc, m_backColor);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);

    CheckMicro(dc);
    CPen pen(::CreatePen(PS_SOLID, 1, m_lineColor));
    CSelection selectedPen(dc, pen);
    CSelection selectedFont(dc, m_font);
    const CTextColor textColor(dc, m_textColor);
    TEXTMETRIC metrics = {};
    const bool measured = ::GetTextMetrics(dc, &metrics);
    Walk(
        InnerRect(), [&](int x0, int y0, int x1, int y1) { DrawLine(dc, x0, y0, x1, y1); },
        [&](int, double, const wchar_t* text, int length, RECT box, UINT format) {
            SIZE size = {};
            int rows[2] = {};
            if (measured) InkedRows(dc, metrics, text, length, rows);
            if (!measured || !::GetTextExtentPoint32(dc, text, length, &size) ||
                Contains(client, TextRect(box, format, size, rows)))
                ::DrawText(dc, text, length, &box, format);
        });
}

int COscilloscopeAxis::FindLabel(const wchar_t* text, int length, const RECT& box,
                                 UINT format) const {
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        const CLabelImage& l = m_labels[i];
        if (l.m_length == length && l.m_format == format && IsSame(l.m_box, box) &&
            std::equal(text, text + length, l.m_text))
            return static_cast<int>(i);
    }
    return -1;
}

int COscilloscopeAxis::AddLabel(const wchar_t* text, int length, const RECT& box, UINT format) {
    std::size_t slot = m_labels.size();
    if (slot >= kCachedLabels) {
        // The entry this paint needs least: unused longest, never one this paint uses.
        for (std::size_t i = 0; i < m_labels.size(); ++i)
            if (m_labels[i].m_used != m_paints &&
                (slot == m_labels.size() || m_labels[i].m_used < m_labels[slot].m_used))
                slot = i;
    }
    if (slot == m_labels.size()) m_labels.emplace_back();
    CLabelImage& l = m_labels[slot];
    static_assert(sizeof l.m_text / sizeof *l.m_text == kTickLabelSize, "a whole tick label");
    std::copy(text, text + length, l.m_text);
    l.m_length = length;
    l.m_format = format;
    l.m_box = box;
    l.m_usable = false;
    l.m_size = {};
    l.m_inked[0] = l.m_inked[1] = 0;
    l.m_width = l.m_height = 0;
    l.m_pixels.clear();
    l.m_mask.clear();
    l.m_used = m_paints;
    return static_cast<int>(slot);
}

bool COscilloscopeAxis::RenderLabels() {
    // Each label is drawn twice into one DIB section, once on either side of the origin along
    // the axis and each time over its own background colour. A pixel that is not its region's
    // background is the label's; the two drawings must agree on all of them, which shows that
    // they do not depend on what lies below, and tell how the position follows the tick.
    CMemoryDC scratch(::CreateCompatibleDC(nullptr));
    if (!scratch) return false;
    CSelection selectedFont(scratch, m_font);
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
        plan.extent = m_horizontal ? size.cx : size.cy;
        plan.reach = plan.extent + pad;
        const int acrossSize = m_horizontal ? size.cy : size.cx;
        const int lo = m_horizontal ? std::min(l.m_box.top, l.m_box.bottom)
                                    : std::min(l.m_box.left, l.m_box.right);
        const int hi = m_horizontal ? std::max(l.m_box.top, l.m_box.bottom)
                                    : std::max(l.m_box.left, l.m_box.right);
        plan.acrossLo = lo - acrossSize - pad;
        const int across = hi + acrossSize + pad - plan.acrossLo;
        plan.width = m_horizontal ? 4 * plan.reach : across;
        plan.height = m_horizontal ? across : 4 * plan.reach;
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
    ::SetBkColor(scratch, m_labelStyle.m_back);
    ::SetTextColor(scratch, m_labelStyle.m_ink);

    // Two backgrounds that neither the label's background nor its ink can be.
    std::uint32_t grounds[2];
    int chosen = 0;
    for (std::uint32_t candidate : {0xFF00FFu, 0x00FF00u, 0x0000FFu, 0xFFFF00u})
        if (chosen < 2 && candidate != ColorToPixel(m_labelStyle.m_back) &&
            candidate != ColorToPixel(m_labelStyle.m_ink))
            grounds[chosen++] = candidate;

    for (std::size_t p = 0; p < m_pending.size(); ++p) {
        CLabelImage& l = m_labels[m_pending[p]];
        const CPlan& plan = plans[p];
        const int reach = plan.reach;
        // Device regions: before the origin along the axis (logical -2 reach .. 0), after it.
        RECT regions[2];
        if (m_horizontal) {
            regions[0] = {0, 0, 2 * reach, plan.height};
            regions[1] = {2 * reach, 0, 4 * reach, plan.height};
        } else {
            regions[0] = {0, 0, plan.width, 2 * reach};
            regions[1] = {0, 2 * reach, plan.width, 4 * reach};
        }
        ::GdiFlush();
        for (int k = 0; k < 2; ++k)
            for (int y = regions[k].top; y < regions[k].bottom; ++y)
                std::fill(pixels + y * width + regions[k].left,
                          pixels + y * width + regions[k].right, grounds[k]);
        if (m_horizontal)
            ::SetViewportOrgEx(scratch, 2 * reach, -plan.acrossLo, nullptr);
        else
            ::SetViewportOrgEx(scratch, -plan.acrossLo, 2 * reach, nullptr);
        const int ticks[2] = {-reach, reach};
        for (int k = 0; k < 2; ++k) {
            RECT box = l.m_box;
            if (m_horizontal)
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
                    (m_horizontal ? found[0].top == found[1].top : found[0].left == found[1].left);
        for (int y = 0; same && y < h; ++y)
            for (int x = 0; same && x < w; ++x) {
                const std::uint32_t a = pixels[(found[0].top + y) * width + found[0].left + x];
                const std::uint32_t b = pixels[(found[1].top + y) * width + found[1].left + x];
                same = (a != grounds[0]) == (b != grounds[1]) && (a == grounds[0] || a == b);
            }
        if (!same) continue;  // stays unusable: such a label is drawn by DrawText

        // Where each drawing starts along the axis, in logical units, against the two models.
        const int start[2] = {m_horizontal ? found[0].left - 2 * reach : found[0].top - 2 * reach,
                              m_horizontal ? found[1].left - 2 * reach : found[1].top - 2 * reach};
        const int boxSum =
            m_horizontal ? l.m_box.left + l.m_box.right : l.m_box.top + l.m_box.bottom;
        if (start[0] - ticks[0] == start[1] - ticks[1]) {
            l.m_centred = false;
            l.m_offset = start[1] - ticks[1];
        } else {
            const int c0 = start[0] - TruncatedHalf(boxSum + 2 * ticks[0] - plan.extent);
            const int c1 = start[1] - TruncatedHalf(boxSum + 2 * ticks[1] - plan.extent);
            if (c0 != c1) continue;
            l.m_centred = true;
            l.m_offset = c1;
        }
        l.m_extent = plan.extent;
        l.m_across = (m_horizontal ? found[1].top : found[1].left) + plan.acrossLo;
        l.m_width = w;
        l.m_height = h;
        l.m_pixels.resize(static_cast<std::size_t>(w) * h);
        l.m_solid = true;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t b = pixels[(found[1].top + y) * width + found[1].left + x];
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

bool COscilloscopeAxis::PaintComposed(HDC dc) {
    const COLORREF ink = m_textColor == kDefaultColor ? ::GetTextColor(dc) : m_textColor;
    if (!m_font || !IsPlainColor(m_backColor) || !IsPlainColor(m_lineColor) || !IsPlainColor(ink) ||
        !DrawsAsDefault(dc) || !TakesPlainPixels(dc))
        return false;
    RECT clip;
    if (::GetClipBox(dc, &clip) == ERROR) return false;
    CheckMicro(dc);
    CLabelStyle style = {m_font, m_backColor, ink, {}};
    ::SystemParametersInfo(SPI_GETFONTSMOOTHING, 0, &style.m_smoothing[0], 0);
    ::SystemParametersInfo(SPI_GETFONTSMOOTHINGTYPE, 0, &style.m_smoothing[1], 0);
    ::SystemParametersInfo(SPI_GETFONTSMOOTHINGCONTRAST, 0, &style.m_smoothing[2], 0);
    ::SystemParametersInfo(SPI_GETFONTSMOOTHINGORIENTATION, 0, &style.m_smoothing[3], 0);

    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    try {
        if (!(style == m_labelStyle)) {
            m_labels.clear();
            m_labelStyle = style;
        }
        ++m_paints;
        m_elements.clear();
        m_pending.clear();
        // The first and the last label, and whether the cache lacked them.
        struct CEnd {
            bool m_seen, m_missed;
            double m_value;
            RECT m_box;
            UINT m_format;
        } ends[2] = {};
        Walk(
            InnerRect(),
            [&](int x0, int y0, int x1, int y1) {
                m_elements.push_back({false, x0, y0, x1, y1, -1});
            },
            [&](int pos, double v, const wchar_t* text, int length, RECT box, UINT format) {
                if (m_horizontal)
                    ::OffsetRect(&box, -pos, 0);
                else
                    ::OffsetRect(&box, 0, -pos);
                int image = FindLabel(text, length, box, format);
                const bool missed = image < 0;
                if (missed) {
                    image = AddLabel(text, length, box, format);
                    m_pending.push_back(image);
                }
                ends[1] = {true, missed, v, box, format};
                if (!ends[0].m_seen) ends[0] = ends[1];
                m_labels[image].m_used = m_paints;
                m_elements.push_back({true, pos, 0, 0, 0, image});
            });
        // A scrolling range brings a label in at one end every few paints. The next ones that
        // way come with it: a rendering pays for its scratch objects once. A range that jumped
        // misses more labels, and gets no guesses.
        if (m_pending.size() <= 2)
            for (int end = 0; end < 2; ++end) {
                if (!ends[end].m_missed) continue;
                double v = ends[end].m_value;
                for (int k = 0; k < kPrefetched; ++k) {
                    const double next = end ? v + m_step : v - m_step;
                    if (!(end ? next > v : next < v)) break;  // no step left, or NaN
                    v = next;
                    wchar_t text[kTickLabelSize];
                    const int length = FormatLabel(v, text);
                    if (FindLabel(text, length, ends[end].m_box, ends[end].m_format) < 0)
                        m_pending.push_back(
                            AddLabel(text, length, ends[end].m_box, ends[end].m_format));
                }
            }
        if (!m_pending.empty() && !RenderLabels()) {
            m_labels.clear();
            return false;
        }

        // Every element's pixel rectangle, and the area that covers them all and can be seen.
        // The labels that would not fit go, as in the per-call paint.
        RECT area = client;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_elements.size(); ++i) {
            CElement& e = m_elements[i];
            RECT r;
            if (e.m_label) {
                const CLabelImage& l = m_labels[e.m_image];
                const int pos = e.m_x0;
                RECT box = l.m_box;
                if (m_horizontal)
                    ::OffsetRect(&box, pos, 0);
                else
                    ::OffsetRect(&box, 0, pos);
                if (!Contains(client, TextRect(box, l.m_format, l.m_size, l.m_inked))) continue;
                if (!l.m_usable) return false;
                const int lo = pos + (m_horizontal ? l.m_box.left : l.m_box.top);
                const int hi = pos + (m_horizontal ? l.m_box.right : l.m_box.bottom);
                const int along = l.m_centred ? TruncatedHalf(lo + hi - l.m_extent) + l.m_offset
                                              : pos + l.m_offset;
                r.left = m_horizontal ? along : l.m_across;
                r.top = m_horizontal ? l.m_across : along;
                r.right = r.left + l.m_width;
                r.bottom = r.top + l.m_height;
            } else {
                if (e.m_x0 != e.m_x1 && e.m_y0 != e.m_y1) return false;  // not drawn this way
                r = LinePixels(e.m_x0, e.m_y0, e.m_x1, e.m_y1);
            }
            e.m_x0 = r.left;
            e.m_y0 = r.top;
            e.m_x1 = r.right;
            e.m_y1 = r.bottom;
            area = Union(area, r);
            m_elements[kept++] = e;
        }
        m_elements.resize(kept);
        area = Intersection(area, clip);
        ::SetBkColor(dc, m_backColor);  // as the fill leaves it
        if (IsEmpty(area)) return true;
        const int width = area.right - area.left, height = area.bottom - area.top;
        if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMostPixels)
            return false;
        const RECT inside = Intersection(client, area);
        const bool outside = !IsSame(inside, area);

        // Composed in paint order, so later labels cover earlier ones as DrawText's would.
        m_pixels.resize(static_cast<std::size_t>(width) * height);
        if (outside) m_covered.assign(m_pixels.size(), 0);
        const auto row = [&](int y) { return static_cast<std::size_t>(y - area.top) * width; };
        const std::uint32_t back = ColorToPixel(m_backColor), stroke = ColorToPixel(m_lineColor);
        for (int y = inside.top; y < inside.bottom; ++y)
            std::fill_n(&m_pixels[row(y) + (inside.left - area.left)], inside.right - inside.left,
                        back);
        std::uint32_t* const pixels = m_pixels.data();
        std::uint8_t* const covered = outside ? m_covered.data() : nullptr;
        for (const CElement& e : m_elements) {
            const RECT r = Intersection({e.m_x0, e.m_y0, e.m_x1, e.m_y1}, area);
            if (IsEmpty(r)) continue;
            const int n = r.right - r.left;
            const CLabelImage* l = e.m_label ? &m_labels[e.m_image] : nullptr;
            for (int y = r.top; y < r.bottom; ++y) {
                const std::size_t at = row(y) + (r.left - area.left);
                if (!l || l->m_solid) {
                    if (covered) std::fill_n(covered + at, n, 1);
                    if (!l) {
                        std::fill_n(pixels + at, n, stroke);
                        continue;
                    }
                }
                const std::size_t from =
                    static_cast<std::size_t>(y - e.m_y0) * l->m_width + (r.left - e.m_x0);
                const std::uint32_t* const source = l->m_pixels.data() + from;
                if (l->m_solid) {
                    std::copy_n(source, n, pixels + at);
                    continue;
                }
                const std::uint8_t* const mask = l->m_mask.data() + from;
                for (int x = 0; x < n; ++x)
                    if (mask[x]) {
                        pixels[at + x] = source[x];
                        if (covered) covered[at + x] = 1;
                    }
            }
        }

        // What lies outside the client area goes as rectangles of set pixels: runs of a row,
        // joined with the same run of the row above.
        m_outside.clear();
        if (outside) {
            std::vector<RECT> open, next;
            for (int y = area.top; y < area.bottom; ++y) {
                next.clear();
                const auto scan = [&](int from, int to) {
                    for (int x = from; x < to;) {
                        if (!m_covered[row(y) + (x - area.left)]) {
                            ++x;
                            continue;
                        }
                        const int start = x;
                        while (x < to && m_covered[row(y) + (x - area.left)]) ++x;
                        const auto same = std::find_if(
                            open.begin(), open.end(),
                            [&](const RECT& o) { return o.left == start && o.right == x; });
                        if (same != open.end()) {
                            next.push_back({start, same->top, x, y + 1});
                            open.erase(same);
                        } else {
                            next.push_back({start, y, x, y + 1});
                        }
                    }
                };
                if (y >= inside.top && y < inside.bottom && !IsEmpty(inside)) {
                    scan(area.left, inside.left);
                    scan(inside.right, area.right);
                } else {
                    scan(area.left, area.right);
                }
                m_outside.insert(m_outside.end(), open.begin(), open.end());
                open.swap(next);
            }
            m_outside.insert(m_outside.end(), open.begin(), open.end());
        }

        const auto transfer = [&](const RECT& r) {
            const int h = r.bottom - r.top;
            const BITMAPINFO info = PixelHeader(width, h);
            ::SetDIBitsToDevice(dc, r.left, r.top, r.right - r.left, h, r.left - area.left, 0, 0, h,
                                &m_pixels[row(r.top)], &info, DIB_RGB_COLORS);
        };
        if (!IsEmpty(inside)) transfer(inside);
        for (const RECT& r : m_outside) transfer(r);
        return true;
    } catch (const std::bad_alloc&) {
        m_labels.clear();
        return false;
    }
}
