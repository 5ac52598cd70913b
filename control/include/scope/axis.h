// COscilloscopeAxis: the window that draws one scale beside the plot, a time axis above or below
// the strips or a value axis left or right of one strip. It holds its range and orientation,
// derives scale, major step and minor tick count from them, and paints line, ticks and labels.
// Its ticks are located once for each change of range, size or time mapping; a paint is composed
// in memory from label pixels that GDI rendered once, and put on the device context in one
// transfer: DrawText on every repaint of a scrolling axis cost more than the rest.
#pragma once

#include <memory>

#include "framework/gdi.h"
#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "scope/core/defaults.h"
#include "scope/core/host.h"

class CTickList;

// The background an axis paints for a colour set's: the system's button face for kDefaultColor.
inline COLORREF AxisBackColor(COLORREF back) {
    return back == kDefaultColor ? ::GetSysColor(COLOR_BTNFACE) : back;
}

class COscilloscopeAxis : public CWindowImpl<COscilloscopeAxis> {
public:
    DECLARE_WND_SUPERCLASS(L"WTL_OscilloscopeAxis", L"STATIC")

    bool m_horizontal = true;  // a time axis; false: a value axis
    bool m_topRight = false;   // above (horizontal) or right of (vertical) the plot
    COLORREF m_backColor = 0;  // of the window and the labels
    COLORREF m_lineColor = kDefaults.m_axisLine;  // of the line and the ticks
    COLORREF m_textColor = kDefaults.m_axisText;  // of the labels; by default the context's own
    HFONT m_font = nullptr;  // of the labels; owned (m_fontOwner), from WM_CREATE on
    double m_min = 0.0;      // value at the left or bottom end of the inner rectangle
    double m_max = 1.0;      // value at the right or top end
    double m_scale = 0.0;    // pixels per unit, from RecalcScale
    double m_step = 0.0;     // between two major ticks; seconds when timed
    int m_minorTicks = 0;    // between two major ticks
    // The container, whose time mapping a time axis labels (seconds, t0 + index / rate, at 1-2-5
    // steps of time; the range stays in sample indices) and which hears of the end of each
    // paint. Not owned; null (a lone axis) labels indices.
    IOscilloscopeHost* m_host = nullptr;

    COscilloscopeAxis();
    // Virtual, for an axis of a derived class deleted through this one.
    virtual ~COscilloscopeAxis();

    // Stores a new range and recomputes the scale when either end differs; true if it did.
    // Does not repaint: the caller invalidates when it returns true.
    bool SetRange(double min, double max);
    // Whether the ticks are of time: a time axis whose host's mapping of the range is finite
    // and keeps it as open and ordered as it is.
    bool IsTimed() const;
    // Scale, major step and minor tick count, and the ticks, for the range, the current client
    // size and the host's time mapping. The owner calls it after the mapping changes.
    void RecalcScale();
    // The pixel of a value on the inner rectangle (the client area less 4 pixels a side).
    int ValueToPixel(double v) const;

    // The DPI the axis draws at: its sizes (inset, ticks, label offsets, font, mark) are given
    // at 96 and scale to it. The container sets it; a change makes its own font anew, recomputes
    // the scale and repaints.
    void SetDpi(int dpi);
    int GetDpi() const { return m_dpi; }

    // The width (a value axis) or height (a time axis) its window needs so that no label of its
    // present ticks is left out across it: its labels' reach from the edge that faces the plot.
    // 0 without a window, a font or a label.
    int FitExtent() const;

    // A mark at value, drawn over the labels as a small filled arrow of colour at the edge that
    // faces the plot, pointing at it: the trigger's level on a value axis, its crossing on a
    // time axis. Not drawn while value lies outside the range. True when it changed; does not
    // repaint.
    bool SetMark(bool shown, double value, COLORREF color);
    bool IsMarkShown() const { return m_markShown; }

    // Paints the whole axis into dc, as for WM_PAINT: composed when PaintComposed can, per call
    // otherwise. Both leave the same pixels. A label whose text rectangle, less the rows above and
    // below its characters' ink, would not lie wholly inside the client area is left out, its
    // tick kept: cut, it would read as another value.
    void DoPaint(HDC dc);
    // Composes background, line, ticks and cached labels in memory and transfers them with
    // SetDIBitsToDevice (one call for the client area, one per piece that reaches outside it).
    // False, with nothing drawn, when dc's state or a label is beyond what it reproduces.
    bool PaintComposed(HDC dc);
    // One GDI call for the background, for each line and tick, and for each label.
    void PaintPerCall(HDC dc);

    BEGIN_MSG_MAP(COscilloscopeAxis)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    // A paint, or with a device context in wParam the whole picture put on it as printed.
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    // What a paint shows of the client area, into the device context in wParam, whose state is
    // given back as it was.
    LRESULT OnPrintClient(UINT, WPARAM, LPARAM, BOOL&);
    // DoPaint clipped to the client area, dc's state given back as it was; nothing without it.
    void PaintClipped(HDC dc);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);

    RECT InnerRect() const;
    int Scaled(int px) const;  // a size at 96 DPI, at the axis's
    int m_dpi = 96;
    int InnerLength() const;  // along the axis
    // Whether m_font has a glyph for the micro sign, asked once a font.
    void CheckMicro(HDC dc);
    int PixelOf(double v, const RECT& inner) const;
    CTimeMapping TimeMapping() const;
    // The ticks as RecalcScale located them, their labels brought up to the font's micro sign;
    // spare holds them for this call when the axis could not have its state.
    const CTickList& PaintTicks(CTickList& spare);

    // What a paint draws, in its order: the line, then for each major tick in the range its
    // tick, its label and the minor ticks after it. line(x0, y0, x1, y1) is a two-point
    // Polyline; label(pos, v, text, length, box, format) is a DrawText of the tick at pos.
    template <class TLine, class TLabel>
    void Walk(const CTickList& ticks, const RECT& inner, TLine&& line, TLabel&& label) const;

    // FitExtent as the ticks give it now, and what it was last measured for: -1 until then and
    // after each new set of ticks.
    int MeasureFitExtent() const;
    mutable int m_fitExtent = -1;
    mutable HFONT m_fitFont = nullptr;
    mutable int m_fitSide = 0;

    // The mark, drawn by GDI after either way of painting the rest.
    void DrawMark(HDC dc);
    bool m_markShown = false;
    double m_markValue = 0.0;
    COLORREF m_markColor = 0;

    // What the axis keeps between paints: its ticks, its label images and the compose buffers.
    // Null when it could not be had: every paint is then per call.
    struct CState;
    std::unique_ptr<CState> m_state;
    HFONT m_microFont = nullptr;            // the font m_micro was asked for
    bool m_micro = true;                    // time labels write "µs", else "us"
    CGdiMember<HFONT> m_fontOwner{m_font};  // deletes m_font with the object, not the window
};
