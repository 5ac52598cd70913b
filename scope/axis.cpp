/*
 * Turns a range of values into a labelled scale in two stages that share the object's fields. A
 * changed range or a new size runs RecalcScale, which stores the scale, the major step and the
 * minor tick count; DoPaint only reads them. Code that writes the orientation directly therefore
 * has to run RecalcScale before the next paint. Both stages map values through PixelOf, so the
 * measured step distance and the drawn ticks agree.
 */
#include "scope/axis.h"

#include <cmath>
#include <cstdio>

#include "scope/gdi.h"
#include "scope/scale.h"

namespace {

constexpr int kInset = 4;       // the inner rectangle lies this far inside the client area
constexpr int kMajorTick = 10;  // tick lengths, in pixels
constexpr int kMinorTick = 5;

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    const POINT points[] = {{x0, y0}, {x1, y1}};
    ::Polyline(dc, points, 2);
}

}  // namespace

COscilloscopeAxis::~COscilloscopeAxis() {
    if (m_font && ::DeleteObject(m_font)) ++CGdiCount::s_deleted;
}

LRESULT COscilloscopeAxis::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    // The STATIC procedure handles the creation first. The lines below overwrite orientation and
    // colours, so an owner has to set those after the window exists.
    const LRESULT result = DefWindowProc();
    m_horizontal = true;
    m_topRight = false;
    m_backColor = ::GetSysColor(COLOR_BTNFACE);
    m_lineColor = 0;
    // The font lives until the destructor, so a second window created by the same object reuses
    // it.
    if (!m_font) {
        LOGFONT font = {};
        font.lfHeight = 12;
        lstrcpyn(font.lfFaceName, L"Arial", LF_FACESIZE);
        m_font = ::CreateFontIndirect(&font);
        if (m_font) ++CGdiCount::s_created;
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
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(m_hWnd, &paint);
    DoPaint(dc);
    ::EndPaint(m_hWnd, &paint);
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

void COscilloscopeAxis::RecalcScale() {
    const RECT inner = InnerRect();
    const int length = m_horizontal ? inner.right - inner.left : inner.bottom - inner.top;
    // A range of 10 over 100 pixels gives 10 pixels per unit. The range is the divisor, so its
    // ends must differ.
    m_scale = length / (m_max - m_min);
    bool isFive = false;
    m_step = NiceStep(m_min, m_max, isFive);
    // The distance covers the whole range plus one step.
    const int p1 = PixelOf(m_min, inner), p2 = PixelOf(m_max + m_step, inner);
    // Pixel rows grow downwards while values grow upwards, so the vertical difference is swapped
    // to stay positive.
    m_minorTicks = MinorTickCount(m_horizontal ? p2 - p1 : p1 - p2, isFive);
}

void COscilloscopeAxis::DoPaint(HDC dc) {
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    ::SetBkColor(dc, m_backColor);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);

    CPen pen(::CreatePen(PS_SOLID, 1, m_lineColor));
    // Declared after the pen and so destroyed before it: a pen cannot be deleted while a device
    // context has it selected.
    CSelection selectedPen(dc, pen);
    CSelection selectedFont(dc, m_font);

    const RECT r = InnerRect();
    // The line along the side that faces the plot; ticks point away from the plot.
    const bool top = m_horizontal && m_topRight, right = !m_horizontal && m_topRight;
    if (m_horizontal) {
        const int y = top ? r.bottom : r.top;
        Line(dc, r.left, y, r.right, y);
    } else {
        const int x = right ? r.left : r.right;
        Line(dc, x, r.top, x, r.bottom);
    }
    const auto inBounds = [&](int pos) {
        return m_horizontal ? r.left <= pos && pos <= r.right : r.top <= pos && pos <= r.bottom;
    };
    const auto tick = [&](int pos, int length) {
        if (m_horizontal) {
            const int y = top ? r.bottom : r.top;
            Line(dc, pos, y, pos, top ? y - length : y + length);
        } else {
            const int x = right ? r.left : r.right;
            Line(dc, x, pos, right ? x + length : x - length, pos);
        }
    };
    const auto label = [&](int pos, double v) {
        char text[32];
        // A tick meant as zero can arrive as a tiny rounding remainder or as -0; both print as 0.
        std::snprintf(text, sizeof text, "%g", std::fabs(v) < kEpsilon ? 0.0 : v);
        wchar_t wide[32];
        int n = 0;
        for (; text[n]; ++n) wide[n] = static_cast<unsigned char>(text[n]);
        // A rectangle of no height at the tick's outer end.
        RECT box;
        UINT format = DT_SINGLELINE | DT_NOCLIP;
        if (m_horizontal) {
            const int ey = top ? r.bottom - kMajorTick : r.top + kMajorTick;
            box = {pos - 1, ey, pos + 1, ey};
            format |= DT_CENTER | (top ? DT_BOTTOM : 0);
        } else {
            const int ex = right ? r.left + kMajorTick : r.right - kMajorTick;
            // Left lies beyond right on purpose, so one box serves both sides: a right axis starts
            // its text at ex + 3, a left axis ends it at ex - 2. DT_NOCLIP lets the text leave the
            // box.
            box = {ex + 3, pos, ex - 2, pos};
            format |= DT_VCENTER | (right ? 0 : DT_RIGHT);
        }
        ::DrawText(dc, wide, n, &box, format);
    };

    // Four minor ticks cut a major step of 1 into five parts of 0.2, so k = 1 to 4 stops short of
    // the next major tick.
    const double minorStep = m_step / (m_minorTicks + 1);
    ForEachTick(m_min, m_max, m_step, [&](double v) {
        const int pos = PixelOf(v, r);
        if (inBounds(pos)) {
            tick(pos, kMajorTick);
            label(pos, v);
        }
        // Also after a major tick outside the bounds: the minor ticks between m_min and the
        // first major tick inside come from there.
        for (int k = 1; k <= m_minorTicks; ++k) {
            const int minor = PixelOf(v + k * minorStep, r);
            if (inBounds(minor)) tick(minor, kMinorTick);
        }
    });
}
