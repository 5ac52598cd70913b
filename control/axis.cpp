#include "scope/axis.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "framework/gdi.h"
#include "scope/core/compositor.h"
#include "scope/core/dpi.h"
#include "scope/core/raster.h"
#include "scope/core/rects.h"
#include "scope/core/ticks.h"
#include "scope/label_cache.h"

namespace {

// At 96 DPI; an axis at another DPI scales each of them.
constexpr int kInset = 4;       // the inner rectangle lies this far inside the client area
constexpr int kMajorTick = 10;  // tick lengths, in pixels
constexpr int kMinorTick = 5;
constexpr int kLabelBefore = 3;  // a value label starts this far beyond its tick's end (right)
constexpr int kLabelAfter = 2;   // or ends this far before it (left)
constexpr int kMarkSize = 4;    // the trigger's arrow: from its tip to its base, and its half width
constexpr int kPrefetched = 3;  // labels rendered ahead of a scrolling range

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
};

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

}  // namespace

struct COscilloscopeAxis::CState {
    CTickList m_ticks;
    CLabelCache m_labels;
    // One step of a composed paint, in paint order: a line's end points, or a label's entry in
    // m_labels and the position of its tick (m_x0).
    struct CStep {
        bool m_label;
        int m_x0, m_y0, m_x1, m_y1;
        int m_image;
    };
    std::vector<CStep> m_steps;
    std::vector<CComposeElement> m_elements;  // the steps as pixels
    CCompositor m_compositor;
};

COscilloscopeAxis::COscilloscopeAxis() : m_state(new (std::nothrow) CState) {}

COscilloscopeAxis::~COscilloscopeAxis() = default;

LRESULT COscilloscopeAxis::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    const LRESULT result = DefWindowProc();
    m_horizontal = true;
    m_topRight = false;
    m_backColor = AxisBackColor(kDefaults.m_axisBack);
    m_lineColor = kDefaults.m_axisLine;
    m_textColor = kDefaults.m_axisText;
    if (!m_font) m_fontOwner.Adopt(CreateLabelFont(m_dpi));
    SetRange(0.0, 1.0);
    return result;
}

LRESULT COscilloscopeAxis::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
    RecalcScale();
    Invalidate(FALSE);
    return 0;
}

LRESULT COscilloscopeAxis::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
    if (wParam) {
        // The control's fed picture, on the window's own context: as printed, since that
        // context need not be clipped to the window.
        PaintClipped(reinterpret_cast<HDC>(wParam));
    } else {
        const CPaintDC dc(m_hWnd);
        DoPaint(dc);
    }
    if (m_host) m_host->ChildPainted(m_hWnd);
    return 0;
}

LRESULT COscilloscopeAxis::OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&) {
    PaintClipped(reinterpret_cast<HDC>(wParam));
    return 0;
}

void COscilloscopeAxis::PaintClipped(HDC dc) {
    const int saved = dc ? ::SaveDC(dc) : 0;
    if (!saved) return;  // a state that could not be given back is not changed
    // On screen the window shows its client area only; labels can reach beyond it.
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    DoPaint(dc);
    ::RestoreDC(dc, saved);
}

int COscilloscopeAxis::Scaled(int px) const {
    return ScaleToDpi(px, m_dpi);
}

void COscilloscopeAxis::SetDpi(int dpi) {
    dpi = UsableDpi(dpi);
    if (dpi == m_dpi) return;
    m_dpi = dpi;
    // The label images were rendered in the old font; a new one may even get the old handle.
    if (m_state) m_state->m_labels.Clear();
    if (m_hWnd) {
        m_fontOwner.Reset();
        m_fontOwner.Adopt(CreateLabelFont(m_dpi));
        m_microFont = nullptr;
    }
    if (!m_hWnd) return;
    RecalcScale();
    Invalidate(FALSE);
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
    const int inset = Scaled(kInset);
    ::InflateRect(&inner, -inset, -inset);
    return inner;
}

int COscilloscopeAxis::PixelOf(double v, const RECT& inner) const {
    return m_horizontal ? ::ValueToPixel(v, m_min, m_scale, true, inner.left)
                        : ::ValueToPixel(v, m_min, m_scale, false, inner.bottom);
}

int COscilloscopeAxis::ValueToPixel(double v) const {
    return PixelOf(v, InnerRect());
}

CTimeMapping COscilloscopeAxis::TimeMapping() const {
    return m_horizontal && m_host ? m_host->GetTimeMapping() : CTimeMapping{0.0, 0.0};
}

bool COscilloscopeAxis::IsTimed() const {
    CTimeRange time;
    return ChooseTime(m_min, m_max, TimeMapping(), time);
}

int COscilloscopeAxis::InnerLength() const {
    const RECT inner = InnerRect();
    return m_horizontal ? inner.right - inner.left : inner.bottom - inner.top;
}

void COscilloscopeAxis::RecalcScale() {
    CTickList spare;
    CTickList& ticks = m_state ? m_state->m_ticks : spare;
    ticks.Update({m_min, m_max, InnerLength(), TimeMapping(), m_micro});
    m_scale = ticks.Scale();
    m_step = ticks.Step();
    m_minorTicks = ticks.MinorTicks();
    m_fitExtent = -1;
}

const CTickList& COscilloscopeAxis::PaintTicks(CTickList& spare) {
    if (!m_state) {
        spare.Update({m_min, m_max, InnerLength(), TimeMapping(), m_micro});
        return spare;
    }
    CTickList& ticks = m_state->m_ticks;
    // Painting reads the ticks RecalcScale located; only the labels follow the font.
    CTickInputs inputs = ticks.Inputs();
    inputs.m_micro = m_micro;
    if (ticks.IsLocated()) ticks.Update(inputs);
    return ticks;
}

void COscilloscopeAxis::CheckMicro(HDC dc) {
    if (m_font == m_microFont || !IsTimed()) return;
    const HGDIOBJ previous = ::SelectObject(dc, m_font);
    WORD glyph = 0xFFFF;
    m_micro = ::GetGlyphIndicesW(dc, L"\u00B5", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
              glyph != 0xFFFF;
    if (previous) ::SelectObject(dc, previous);
    m_microFont = m_font;
}

template <class TLine, class TLabel>
void COscilloscopeAxis::Walk(const CTickList& ticks, const RECT& r, TLine&& line,
                             TLabel&& label) const {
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
    const int major = Scaled(kMajorTick), minor = Scaled(kMinorTick);
    const int before = Scaled(kLabelBefore), after = Scaled(kLabelAfter);
    const auto text = [&](int pos, double v, const CTickLabel& l) {
        // A rectangle of no height at the tick's outer end.
        RECT box;
        UINT format = DT_SINGLELINE | DT_NOCLIP;
        if (m_horizontal) {
            const int ey = top ? r.bottom - major : r.top + major;
            box = {pos - 1, ey, pos + 1, ey};
            format |= DT_CENTER | (top ? DT_BOTTOM : 0);
        } else {
            const int ex = right ? r.left + major : r.right - major;
            box = {ex + before, pos, ex - after, pos};
            format |= DT_VCENTER | (right ? 0 : DT_RIGHT);
        }
        label(pos, v, l.m_text, l.m_length, box, format);
    };

    const int origin = m_horizontal ? r.left : r.bottom;
    const int lo = m_horizontal ? r.left : r.top, hi = m_horizontal ? r.right : r.bottom;
    for (const CTick& t : ticks.Ticks()) {
        const int pos = t.Pixel(m_horizontal, origin);
        if (pos < lo || pos > hi) continue;
        tick(pos, t.IsMajor() ? major : minor);
        if (t.IsMajor()) text(pos, t.m_value, ticks.Labels()[t.m_label]);
    }
}

int COscilloscopeAxis::FitExtent() const {
    if (!m_hWnd || !m_font || !m_state) return 0;
    // Measured once for each new set of ticks: a time axis that scrolls is asked every frame.
    const int side = m_horizontal * 2 + m_topRight;
    if (m_fitExtent >= 0 && m_fitFont == m_font && m_fitSide == side) return m_fitExtent;
    m_fitExtent = MeasureFitExtent();
    m_fitFont = m_font;
    m_fitSide = side;
    return m_fitExtent;
}

int COscilloscopeAxis::MeasureFitExtent() const {
    const CClientDC dc(m_hWnd);
    if (!dc) return 0;
    CSelection selectedFont(dc, m_font);
    TEXTMETRIC metrics = {};
    if (!::GetTextMetrics(dc, &metrics)) return 0;
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const bool top = m_horizontal && m_topRight, right = !m_horizontal && m_topRight;
    // What the tightest label leaves of the window beyond it, on the side away from the plot:
    // the labels stand against the plot's edge, so the extent less that is what they need.
    int slack = INT_MAX;
    Walk(
        m_state->m_ticks, InnerRect(), [](int, int, int, int) {},
        [&](int, double, const wchar_t* text, int length, RECT box, UINT format) {
            SIZE size = {};
            int rows[2] = {};
            if (!::GetTextExtentPoint32(dc, text, length, &size)) return;
            InkedRows(dc, metrics, text, length, rows);
            const RECT r = TextRect(box, format, size, rows);
            // One that the ends of the axis cut goes whatever the extent.
            if (m_horizontal ? r.left < 0 || r.right > client.right
                             : r.top < 0 || r.bottom > client.bottom)
                return;
            const int room = m_horizontal ? (top ? r.top : client.bottom - r.bottom)
                                          : (right ? client.right - r.right : r.left);
            slack = std::min(slack, room);
        });
    if (slack == INT_MAX) return 0;
    const int extent = m_horizontal ? client.bottom : client.right;
    return std::max(0, extent - slack);
}

void COscilloscopeAxis::DoPaint(HDC dc) {
    if (!PaintComposed(dc)) PaintPerCall(dc);
    DrawMark(dc);
}

bool COscilloscopeAxis::SetMark(bool shown, double value, COLORREF color) {
    if (shown == m_markShown && (!shown || (value == m_markValue && color == m_markColor)))
        return false;
    m_markShown = shown;
    m_markValue = value;
    m_markColor = color;
    return true;
}

void COscilloscopeAxis::DrawMark(HDC dc) {
    const double lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    if (!m_markShown || !(m_markValue >= lo && m_markValue <= hi) || !m_hWnd) return;
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const int at = ValueToPixel(m_markValue);
    // Its tip on the edge next to the plot, its base the mark's size back.
    const int size = Scaled(kMarkSize);
    POINT arrow[3];
    if (m_horizontal) {
        const int tip = m_topRight ? client.bottom - 1 : client.top;
        const int base = m_topRight ? tip - size : tip + size;
        arrow[0] = {at, tip};
        arrow[1] = {at - size, base};
        arrow[2] = {at + size, base};
    } else {
        const int tip = m_topRight ? client.left : client.right - 1;
        const int base = m_topRight ? tip + size : tip - size;
        arrow[0] = {tip, at};
        arrow[1] = {base, at - size};
        arrow[2] = {base, at + size};
    }
    // Restores the previous pen, then the previous brush; deletes the brush, then the pen.
    CPen pen(::CreatePen(PS_SOLID, 1, m_markColor));
    CBrush brush(::CreateSolidBrush(m_markColor));
    CSelection selectedBrush(dc, brush);
    CSelection selectedPen(dc, pen);
    ::Polygon(dc, arrow, 3);
}

void COscilloscopeAxis::PaintPerCall(HDC dc) {
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    ::SetBkColor(dc, m_backColor);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);

    CheckMicro(dc);
    CTickList spare;
    const CTickList& ticks = PaintTicks(spare);
    CPen pen(::CreatePen(PS_SOLID, 1, m_lineColor));
    CSelection selectedPen(dc, pen);
    CSelection selectedFont(dc, m_font);
    const CTextColor textColor(dc, m_textColor);
    TEXTMETRIC metrics = {};
    const bool measured = ::GetTextMetrics(dc, &metrics);
    Walk(
        ticks, InnerRect(), [&](int x0, int y0, int x1, int y1) { DrawLine(dc, x0, y0, x1, y1); },
        [&](int, double, const wchar_t* text, int length, RECT box, UINT format) {
            SIZE size = {};
            int rows[2] = {};
            if (measured) InkedRows(dc, metrics, text, length, rows);
            if (!measured || !::GetTextExtentPoint32(dc, text, length, &size) ||
                Contains(client, TextRect(box, format, size, rows)))
                ::DrawText(dc, text, length, &box, format);
        });
}

bool COscilloscopeAxis::PaintComposed(HDC dc) {
    const COLORREF ink = m_textColor == kDefaultColor ? ::GetTextColor(dc) : m_textColor;
    if (!m_state || !m_font || !IsPlainColor(m_backColor) || !IsPlainColor(m_lineColor) ||
        !IsPlainColor(ink) || !DrawsAsDefault(dc) || !TakesPlainPixels(dc))
        return false;
    RECT clip;
    if (::GetClipBox(dc, &clip) == ERROR) return false;
    CheckMicro(dc);
    CState& s = *m_state;
    CTickList spare;
    const CTickList& ticks = PaintTicks(spare);
    CLabelCache& labels = s.m_labels;

    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    try {
        labels.SetStyle(CLabelStyle::Current(m_font, m_backColor, ink));
        labels.BeginPaint();
        s.m_steps.clear();
        // The first and the last label, and whether the cache lacked them.
        struct CEnd {
            bool m_seen, m_missed;
            double m_value;
            RECT m_box;
            UINT m_format;
        } ends[2] = {};
        Walk(
            ticks, InnerRect(),
            [&](int x0, int y0, int x1, int y1) {
                s.m_steps.push_back({false, x0, y0, x1, y1, -1});
            },
            [&](int pos, double v, const wchar_t* text, int length, RECT box, UINT format) {
                if (m_horizontal)
                    ::OffsetRect(&box, -pos, 0);
                else
                    ::OffsetRect(&box, 0, -pos);
                bool missed = false;
                const int image = labels.Use(text, length, box, format, missed);
                ends[1] = {true, missed, v, box, format};
                if (!ends[0].m_seen) ends[0] = ends[1];
                s.m_steps.push_back({true, pos, 0, 0, 0, image});
            });
        // A scrolling range brings a label in at one end every few paints. The next ones that
        // way come with it: a rendering pays for its scratch objects once. A range that jumped
        // misses more labels, and gets no guesses.
        if (labels.Pending() <= 2)
            for (int end = 0; end < 2; ++end) {
                if (!ends[end].m_missed) continue;
                double v = ends[end].m_value;
                for (int k = 0; k < kPrefetched; ++k) {
                    const double next = end ? v + ticks.Step() : v - ticks.Step();
                    if (!(end ? next > v : next < v)) break;  // no step left, or NaN
                    v = next;
                    wchar_t text[kTickLabelSize];
                    const int length = ticks.FormatLabel(v, text);
                    labels.Prefetch(text, length, ends[end].m_box, ends[end].m_format);
                }
            }
        if (labels.Pending() && !labels.Render(m_horizontal)) {
            labels.Clear();
            return false;
        }

        // Every step as pixels. The labels that would not fit go, as in the per-call paint.
        s.m_elements.clear();
        for (const CState::CStep& step : s.m_steps) {
            if (!step.m_label) {
                RECT r;
                if (!LinePixels(step.m_x0, step.m_y0, step.m_x1, step.m_y1, r))
                    return false;  // not drawn this way
                s.m_elements.push_back({r, nullptr, nullptr});
                continue;
            }
            const CLabelImage& l = labels[step.m_image];
            const int pos = step.m_x0;
            if (!Contains(client,
                          TextRect(l.BoxAt(pos, m_horizontal), l.m_format, l.m_size, l.m_inked)))
                continue;
            if (!l.m_usable) return false;
            if (l.m_pixels.empty()) continue;  // draws nothing
            s.m_elements.push_back({l.PixelsAt(pos, m_horizontal), l.m_pixels.data(),
                                    l.m_solid ? nullptr : l.m_mask.data()});
        }
        ::SetBkColor(dc, m_backColor);  // as the fill leaves it
        CCompositor& composed = s.m_compositor;
        if (!composed.Compose(client, clip, s.m_elements.data(), s.m_elements.size(),
                              ColorToPixel(m_backColor), ColorToPixel(m_lineColor)))
            return false;
        const RECT& area = composed.Area();
        const auto transfer = [&](const RECT& r) {
            const int h = r.bottom - r.top;
            const BITMAPINFO info = PixelHeader(area.right - area.left, h);
            ::SetDIBitsToDevice(dc, r.left, r.top, r.right - r.left, h, r.left - area.left, 0, 0, h,
                                composed.Row(r.top), &info, DIB_RGB_COLORS);
        };
        if (!IsEmpty(composed.Inside())) transfer(composed.Inside());
        for (const RECT& r : composed.Outside()) transfer(r);
        return true;
    } catch (const std::bad_alloc&) {
        labels.Clear();
        return false;
    }
}
