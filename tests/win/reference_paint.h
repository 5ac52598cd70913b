// The channel's content drawn the plain way, one GDI call per line, polyline and marker, as the
// control first drew it. Kept apart from the control's code so that any faster drawing can be
// compared with it pixel for pixel.
#pragma once

#include <windows.h>

#include <algorithm>
#include <climits>

#include "scope/channel.h"
#include "scope/core/scale.h"

inline void ReferenceLine(HDC dc, int x0, int y0, int x1, int y1) {
    const POINT points[] = {{x0, y0}, {x1, y1}};
    ::Polyline(dc, points, 2);
}

// At a DPI other than 96 each arm is MulDiv'ed to it; the end pixel GDI leaves out stays one.
inline void ReferenceMarker(HDC dc, int style, int x, int y, int dpi = 96) {
    const int a = ::MulDiv(3, dpi, 96), b = ::MulDiv(4, dpi, 96), c = ::MulDiv(5, dpi, 96);
    switch (style) {
        case psUTriangle: {
            const POINT shape[] = {{x - a, y + a}, {x, y - b}, {x + a, y + a}};
            ::Polygon(dc, shape, 3);
            break;
        }
        case psDTriangle: {
            const POINT shape[] = {{x - a, y - a}, {x, y + b}, {x + a, y - a}};
            ::Polygon(dc, shape, 3);
            break;
        }
        case psDiamond: {
            const POINT shape[] = {{x - a, y}, {x, y + c}, {x + a, y}, {x, y - c}};
            ::Polygon(dc, shape, 4);
            break;
        }
        case psCircle:
            ::Ellipse(dc, x - a, y - a, x + a + 1, y + a + 1);
            break;
        case psCross:
            ReferenceLine(dc, x - a, y, x + a + 1, y);
            ReferenceLine(dc, x, y + a, x, y - a - 1);
            break;
        case psXCross:
            ReferenceLine(dc, x - a, y - a, x + a + 1, y + a + 1);
            ReferenceLine(dc, x - a, y + a, x + a + 1, y - a - 1);
            break;
        default:
            break;
    }
}

// Background, grid, trace and a marker at every point, each with its own pen or brush, at the
// channel's DPI.
inline void ReferencePaint(const COscilloscopeChannel& c, const IOscilloscopeHost& host, HDC dc,
                           const RECT& client) {
    const int dpi = c.GetDpi();
    ::SetBkColor(dc, c.m_backColor);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);

    if (host.IsGridVisible()) {
        // At 96 DPI a dotted pen; at another, dots and gaps MulDiv'ed from 3 pixels: a solid
        // line in the background colour, and dashes of a geometric pen over it.
        const LOGBRUSH brush = {BS_SOLID, c.m_gridColor, 0};
        const DWORD dashes[2] = {static_cast<DWORD>(::MulDiv(3, dpi, 96)),
                                 static_cast<DWORD>(::MulDiv(3, dpi, 96))};
        const HPEN pen = dpi == 96 ? ::CreatePen(PS_DOT, 1, c.m_gridColor)
                                   : ::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 1,
                                                    &brush, 2, dashes);
        const HPEN gaps = ::CreatePen(PS_SOLID, 1, c.m_backColor);
        const HGDIOBJ previous = ::SelectObject(dc, pen);
        const auto line = [&](int x0, int y0, int x1, int y1) {
            if (dpi != 96) {
                ::SelectObject(dc, gaps);
                ReferenceLine(dc, x0, y0, x1, y1);
                ::SelectObject(dc, pen);
            }
            ReferenceLine(dc, x0, y0, x1, y1);
        };
        ForEachTick(c.m_xMin, c.m_xMax, NiceStep(c.m_xMin, c.m_xMax), [&](double g) {
            const int x = ValueToPixel(g, c.m_xMin, c.m_xScale, true, client.left);
            line(x, client.top, x, client.bottom);
        });
        ForEachTick(c.m_yMin, c.m_yMax, NiceStep(c.m_yMin, c.m_yMax), [&](double g) {
            const int y = ValueToPixel(g, c.m_yMin, c.m_yScale, false, client.bottom);
            line(client.left, y, client.right, y);
        });
        ::SelectObject(dc, previous);
        ::DeleteObject(gaps);
        ::DeleteObject(pen);
    }

    const HPEN trace = ::CreatePen(PS_SOLID, 1, c.m_lineColor);
    HGDIOBJ previous = ::SelectObject(dc, trace);
    if (c.HasPoints() && c.m_count > 1)
        ::Polyline(dc, c.m_points.get(),
                   static_cast<int>(std::min<std::uint32_t>(c.m_count, INT_MAX)));
    ::SelectObject(dc, previous);
    ::DeleteObject(trace);

    const int style = host.GetPointStyle();
    if (style == psNone || !c.HasPoints()) return;
    const HPEN pen = ::CreatePen(PS_SOLID, 1, c.m_lineColor);
    const HBRUSH brush = ::CreateSolidBrush(c.m_markerColor);
    const HGDIOBJ previousBrush = ::SelectObject(dc, brush);
    const HGDIOBJ previousPen = ::SelectObject(dc, pen);
    for (std::uint32_t i = 0; i < c.m_count; ++i)
        ReferenceMarker(dc, style, c.m_points[i].x, c.m_points[i].y, dpi);
    ::SelectObject(dc, previousPen);
    ::SelectObject(dc, previousBrush);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}
