// COscilloscopeAxis: the window that draws one scale beside the plot, a time axis above or below
// the strips or a value axis left or right of one strip. It holds its range and orientation,
// derives scale, major step and minor tick count from them, and paints line, ticks and labels.
#pragma once

#include "framework/message_map.h"
#include "framework/window_impl.h"

class COscilloscopeAxis : public CWindowImpl<COscilloscopeAxis> {
public:
    DECLARE_WND_SUPERCLASS(L"WTL_OscilloscopeAxis", L"STATIC")

    bool m_horizontal = true;  // a time axis; false: a value axis
    bool m_topRight = false;   // above (horizontal) or right of (vertical) the plot
    COLORREF m_backColor = 0;  // of the window and the labels
    COLORREF m_lineColor = 0;  // of the line and the ticks
    HFONT m_font = nullptr;    // of the labels; owned, from WM_CREATE to the destructor
    double m_min = 0.0;        // value at the left or bottom end of the inner rectangle
    double m_max = 1.0;        // value at the right or top end
    double m_scale = 0.0;      // pixels per unit, from RecalcScale
    double m_step = 0.0;       // between two major ticks
    int m_minorTicks = 0;      // between two major ticks

    COscilloscopeAxis() = default;
    ~COscilloscopeAxis();

    // Stores a new range and recomputes the scale when either end differs; true if it did.
    // Does not repaint: the caller invalidates when it returns true.
    bool SetRange(double min, double max);
    // Scale, major step and minor tick count for the range and the current client size.
    void RecalcScale();
    // The pixel of a value on the inner rectangle (the client area less 4 pixels a side).
    int ValueToPixel(double v) const;

    // Paints the whole axis into dc, as for WM_PAINT.
    void DoPaint(HDC dc);

    BEGIN_MSG_MAP(COscilloscopeAxis)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);

    RECT InnerRect() const;
    int PixelOf(double v, const RECT& inner) const;
};
