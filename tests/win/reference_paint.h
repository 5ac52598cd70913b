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

inline void ReferenceMarker(HDC dc, int style, int x, int y) {
    switch (style) {
        case psUTriangle: {
            const POINT shape[] = {{x - 3, y + 3}, {x, y - 4}, {x + 3, y + 3}};
            ::Polygon(dc, shape, 3);
            break;
        }
        case psDTriangle: {
            const POINT shape[] = {{x - 3, y - 3}, {x, y + 4}, {x + 3, y - 3}};
            ::Polygon(dc, shape, 3);
            break;
        }
        case psDiamond: {
            const POINT shape[] = {{x - 3, y}, {x, y + 5}, {x + 3, y}, {x, y - 5}};
            ::Polygon(dc, shape, 4);
            break;
        }
        case psCircle:
            ::Ellipse(dc, x - 3, y - 3, x + 4, y + 4);
            break;
        case psCross:
            ReferenceLine(dc, x - 3, y, x + 4, y);
            ReferenceLine(dc, x, y + 3, x, y - 4);
            break;
        case psXCross:
            ReferenceLine(dc, x - 3, y - 3, x + 4, y + 4);
            ReferenceLine(dc, x - 3, y + 3, x + 4, y - 4);
            break;
        default:
            break;
    }
}

// Background, grid, trace and a marker at every point, each with its own pen or brush.
inline void ReferencePaint(const COscilloscopeChannel& c, const IOscilloscopeHost& host, HDC dc,
                           const RECT& client) {
    ::SetBkColor(dc, c.m_backColor);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);

    if (host.IsGridVisible()) {
        const HPEN pen = ::CreatePen(PS_DOT, 1, c.m_gridColor);
        const HGDIOBJ previous = ::SelectObject(dc, pen);
        ForEachTick(c.m_xMin, c.m_xMax, NiceStep(c.m_xMin, c.m_xMax), [&](double g) {
            const int x = ValueToPixel(g, c.m_xMin, c.m_xScale, true, client.left);
            ReferenceLine(dc, x, client.top, x, client.bottom);
        });
        ForEachTick(c.m_yMin, c.m_yMax, NiceStep(c.m_yMin, c.m_yMax), [&](double g) {
            const int y = ValueToPixel(g, c.m_yMin, c.m_yScale, false, client.bottom);
            ReferenceLine(dc, client.left, y, client.right, y);
        });
        ::SelectObject(dc, previous);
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
        ReferenceMarker(dc, style, c.m_points[i].x, c.m_points[i].y);
    ::SelectObject(dc, previousPen);
    ::SelectObject(dc, previousBrush);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}
