// COscilloscopeAxis: the window that draws one scale beside the plot, a time axis above or below
// the strips or a value axis left or right of one strip. It holds its range and orientation,
// derives scale, major step and minor tick count from them, and paints line, ticks and labels.
// A paint is composed in memory from label pixels that GDI rendered once, and put on the device
// context in one transfer: DrawText on every repaint of a scrolling axis cost more than the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/gdi.h"
#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "scope/core/defaults.h"

// The background an axis paints for a colour set's: the system's button face for kDefaultColor.
inline COLORREF AxisBackColor(COLORREF back) {
    return back == kDefaultColor ? ::GetSysColor(COLOR_BTNFACE) : back;
}

class COscilloscopeAxis : public CWindowImpl<COscilloscopeAxis> {
public:
    DECLARE_WND_SUPERCLASS(L"WTL_OscilloscopeAxis", L"STATIC")

    bool m_horizontal = true;              // a time axis; false: a value axis
    bool m_topRight = false;               // above (horizontal) or right of (vertical) the plot
    COLORREF m_backColor = 0;              // of the window and the labels
    COLORREF m_lineColor = 0;              // of the line and the ticks
    COLORREF m_textColor = kDefaultColor;  // of the labels; by default the context's own
    HFONT m_font = nullptr;                // of the labels; owned (m_fontOwner), from WM_CREATE on
    double m_min = 0.0;                    // value at the left or bottom end of the inner rectangle
    double m_max = 1.0;                    // value at the right or top end
    double m_scale = 0.0;                  // pixels per unit, from RecalcScale
    double m_step = 0.0;                   // between two major ticks; seconds when timed
    int m_minorTicks = 0;                  // between two major ticks
    // A time axis with a sample rate above 0 labels seconds, t0 + index / rate, at 1-2-5 steps
    // of time; its range stays in sample indices. Written through SetTimeMapping.
    double m_sampleRate = 0.0;
    double m_timeOrigin = 0.0;  // seconds at sample index 0

    COscilloscopeAxis() = default;
    // Virtual, for an axis of a derived class deleted through this one.
    virtual ~COscilloscopeAxis() = default;

    // Stores a new range and recomputes the scale when either end differs; true if it did.
    // Does not repaint: the caller invalidates when it returns true.
    bool SetRange(double min, double max);
    // Stores a sample rate and time origin and recomputes the scale when either differs; true if
    // it did. Does not repaint.
    bool SetTimeMapping(double hz, double t0);
    // Whether the ticks are of time: a time axis with a rate whose mapping of the range is finite
    // and keeps it open.
    bool IsTimed() const { return m_timed; }
    // Scale, major step and minor tick count for the range and the current client size.
    void RecalcScale();
    // The pixel of a value on the inner rectangle (the client area less 4 pixels a side).
    int ValueToPixel(double v) const;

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
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    // What a paint shows of the client area, into the device context in wParam, whose state is
    // given back as it was.
    LRESULT OnPrintClient(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);

    RECT InnerRect() const;
    // A major tick's label at value v (seconds when timed).
    int FormatLabel(double v, wchar_t (&text)[32]) const;
    // Whether m_font has a glyph for the micro sign, asked once a font.
    void CheckMicro(HDC dc);
    int PixelOf(double v, const RECT& inner) const;

    // What a paint draws, in its order: the line, then for each major tick in the range its
    // tick, its label and the minor ticks after it. line(x0, y0, x1, y1) is a two-point
    // Polyline; label(pos, v, text, length, box, format) is a DrawText of the tick at pos.
    template <class TLine, class TLabel>
    void Walk(const RECT& inner, TLine&& line, TLabel&& label) const;

    // A label as GDI renders it, for one text, box and format, in the current CLabelStyle.
    struct CLabelImage {
        wchar_t m_text[32];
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
    };
    // What every cached label depends on besides its text and box.
    struct CLabelStyle {
        HFONT m_font;
        COLORREF m_back, m_ink;
        UINT m_smoothing[4];  // font smoothing, its type, contrast and orientation
        bool operator==(const CLabelStyle& other) const;
    };
    // One step of a composed paint, in paint order.
    struct CElement {
        bool m_label;
        int m_x0, m_y0, m_x1, m_y1;  // a line's end points or a label's tick (m_x0), then the
                                     // pixel rectangle of either
        int m_image;                 // the label's entry in m_labels
    };
    // The cache entry for a label, or -1.
    int FindLabel(const wchar_t* text, int length, const RECT& box, UINT format) const;
    // A fresh entry for a label, reusing the one longest unused when the cache is full.
    int AddLabel(const wchar_t* text, int length, const RECT& box, UINT format);
    // Renders the entries of m_pending through GDI; false when it cannot have the objects it
    // needs for that.
    bool RenderLabels();

    bool m_timed = false;
    double m_timeMin = 0.0, m_timeMax = 0.0;  // the range in seconds, when timed
    double m_timeScale = 0.0;                 // pixels per second, when timed
    HFONT m_microFont = nullptr;              // the font m_micro was asked for
    bool m_micro = true;                      // time labels write "µs", else "us"
    CGdiMember<HFONT> m_fontOwner{m_font};    // deletes m_font with the object, not the window
    CLabelStyle m_labelStyle = {};
    std::vector<CLabelImage> m_labels;    // the cache
    std::vector<int> m_pending;           // entries added by this paint, not yet rendered
    std::vector<CElement> m_elements;     // the paint being composed
    std::vector<std::uint32_t> m_pixels;  // its pixels, over the area its elements cover
    std::vector<std::uint8_t> m_covered;  // which of them it sets, where outside the client area
    std::vector<RECT> m_outside;          // the pieces outside the client area, to transfer
    unsigned m_paints = 0;                // counts composed paints, for m_used
};
