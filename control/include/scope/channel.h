// COscilloscopeChannel: the window of one channel's plot strip. It paints background, dotted
// grid, trace and markers double-buffered from the channel state, and tracks a mouse selection
// that it hands to its host for zooming.
#pragma once

#include <memory>
#include <string>

#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "scope/core/channel_model.h"
#include "scope/core/raster.h"

class COscilloscopeChannel;

// Who the channel tells of the mouse over it outside a drag: the control's cursor readout. Not
// owned; null (the default) tells nobody.
class IChannelCursor {
public:
    // The mouse moved to at, in the channel's client coordinates.
    virtual void OnCursorMove(COscilloscopeChannel& channel, POINT at) = 0;
    // The mouse left the channel's window.
    virtual void OnCursorLeave(COscilloscopeChannel& channel) = 0;
    // A drag selection begins on the channel: the readout must not show while it lasts.
    virtual void OnDragStart(COscilloscopeChannel& channel) = 0;

protected:
    ~IChannelCursor() = default;  // never deleted through the interface
};

// Who puts the measurement cursors' lines on the channel and moves them with the mouse: the
// control's cursors. Not owned; null (the default) draws no lines, and the left button zooms.
class IChannelMeasure {
public:
    // The columns of the lines the channel shows now, distinct and inside its client area, and
    // how many there are (0 to 2).
    virtual int MeasureColumns(const COscilloscopeChannel& channel, int (&columns)[2]) = 0;
    // Whether the mouse at `at` (client coordinates) is near enough to a line to take it.
    virtual bool IsMeasureGrip(const COscilloscopeChannel& channel, POINT at) = 0;
    // A left press at `at`: true when it takes a line, which then follows OnMeasureDrag until
    // OnMeasureRelease; no zoom selection starts.
    virtual bool OnMeasureGrab(const COscilloscopeChannel& channel, POINT at) = 0;
    virtual void OnMeasureDrag(const COscilloscopeChannel& channel, POINT at) = 0;
    // The drag is over: released, Esc, or the mouse lost.
    virtual void OnMeasureRelease(const COscilloscopeChannel& channel) = 0;

protected:
    ~IChannelMeasure() = default;  // never deleted through the interface
};

class COscilloscopeChannel : public CWindowImpl<COscilloscopeChannel>,
                             public COscilloscopeChannelModel {
public:
    DECLARE_WND_SUPERCLASS(L"WTL_OscilloscopeChannel", L"STATIC")

    COscilloscopeChannel();
    // An object that lets go of its window during a drag ends the drag and frees the mouse.
    // Virtual, for a channel of a derived class deleted through this one.
    virtual ~COscilloscopeChannel();

    // Recomputes scales and points for the window's client rectangle.
    void UpdatePoints();
    using COscilloscopeChannelModel::UpdatePoints;

    // The drawing steps of a paint, each onto the device context it is given. With the pixels of
    // the bitmap selected into dc (a top-down 32 bpp DIB section, the context in its default
    // mapping and mix mode, unclipped), the grid, trace and markers are written into them;
    // without, each is drawn by GDI. The pixels are the same. A bitmap may hold a part of the
    // picture: the surface's origin is then the point that dc's viewport origin puts at its
    // first pixel (the viewport origin is minus the surface's).
    void DrawBackground(HDC dc, const RECT& client);
    void DrawGrid(HDC dc, const RECT& client, const CPixelBuffer* surface = nullptr);
    void DrawTrace(HDC dc, const CPixelBuffer* surface = nullptr);
    void DrawMarkers(HDC dc, const RECT& client, const CPixelBuffer* surface = nullptr);
    // The steps in order, the name, badge and footnote last: what a paint puts into its
    // off-screen bitmap.
    void DrawContent(HDC dc, const RECT& client, const CPixelBuffer* surface = nullptr);

    // The strip's name in its top-left corner, in the trace colour over what lies below:
    // "name [unit]", the name alone, "[unit]" alone, or nothing when both are null or empty (the
    // default). Does not repaint.
    void SetName(const wchar_t* name, const wchar_t* unit);

    const std::wstring& GetName() const { return m_name; }
    const std::wstring& GetUnit() const { return m_unit; }  // as SetName was given it
    void DrawName(HDC dc);

    // The DPI the strip draws at: its sizes are given at 96 and scale to it. The container sets
    // it; a change makes the fonts and the marker sprite anew, reprojects and repaints.
    void SetDpi(int dpi);
    int GetDpi() const { return m_dpi; }

    // A short text in the strip's top-right corner, drawn as the name is: the trigger's state.
    // Empty (the default) for none. True when it changed; does not repaint.
    bool SetBadge(const wchar_t* text);
    const std::wstring& GetBadge() const { return m_badge; }
    void DrawBadge(HDC dc, const RECT& client);
    // A line in the strip's bottom-left corner, drawn as the name is: its measurements. Empty
    // (the default) for none. True when it changed; does not repaint.
    bool SetFootnote(const std::wstring& text);
    const std::wstring& GetFootnote() const { return m_footnote; }
    void DrawFootnote(HDC dc, const RECT& client);

    // The selection, clamped to the client area and adjusted to the host's zoom mode.
    RECT GetSelectionRect() const;
    // Inverts the selection's focus rectangle on the window; a second call removes the rectangle
    // that the first drew, whatever the selection, size or zoom mode have become since.
    void DrawSelectionRect();
    // Removes the rectangle, releases the mouse and hands both corners to the host.
    void EndSelection();

    // Inverts a vertical line one pixel wide across the window at x; a second call removes the
    // line that the first drew, whatever x or the size have become since. A paint puts it back.
    void InvertCursorLine(int x);
    bool IsCursorLineShown() const { return m_lineShown; }
    int GetCursorLineX() const { return m_lineDrawn.left; }

    IChannelCursor* m_cursor = nullptr;  // told of the mouse outside a drag; not owned

    // Brings the measurement lines on the window to the columns m_measure gives now, inverting
    // only the ones that moved. A paint puts them back as they are then.
    void UpdateMeasureLines();
    // Ends a drag of a measurement line: the mouse and the keyboard focus go back.
    void EndMeasureDrag();
    bool IsMeasureDragging() const { return m_measuring; }
    IChannelMeasure* m_measure = nullptr;  // the lines to draw and drag; not owned

    BEGIN_MSG_MAP(COscilloscopeChannel)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_RBUTTONDOWN, OnRButtonDown)
    MESSAGE_HANDLER(WM_SETFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_KILLFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_MBUTTONDOWN, OnMButtonDown)
    MESSAGE_HANDLER(WM_MBUTTONUP, OnMButtonUp)
    MESSAGE_HANDLER(WM_MOUSEWHEEL, OnMouseWheel)
    MESSAGE_HANDLER(WM_MOUSEHWHEEL, OnMouseWheel)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
    MESSAGE_HANDLER(WM_CANCELMODE, OnCancelMode)
    MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    MESSAGE_HANDLER(WM_GETDLGCODE, OnGetDlgCode)
    DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

private:
    // Calls line(from, to) for every line of the grid, vertical ones first: the major ticks of
    // the view ranges over the client area, the vertical ones of the host's time mapping as the
    // time axes have them.
    template <class F>
    void ForEachGridLine(const RECT& client, F&& line);
    // Calls draw for every point whose marker can show, in the order of the points.
    template <class F>
    void ForEachMarker(const RECT& client, F&& draw) const;
    // Brings the cached marker up to the style and the current colours; false when it cannot.
    bool PrepareMarkerSprite(int style);

    // Draws the content off-screen at the client size and copies it onto dc in one step; false,
    // with nothing drawn, for a window without area or when the off-screen objects cannot be had.
    bool PaintOffscreen(HDC dc, const RECT& client);
    // The same for the part of the picture in area (client coordinates, cut to the client
    // area): only that part is composed, into a bitmap of its size, and copied to its place on
    // dc with the pixels a whole paint has there. False, with nothing drawn, for a part without
    // area too. A strip too large for one bitmap shows what is on screen this way. On screen,
    // the whole picture is composed in the context and bitmap the strip keeps for it; prints get
    // their own, made for their context.
    bool PaintOffscreen(HDC dc, const RECT& client, const RECT& area, bool onScreen = false);
    // What of the client area dc's clip lets through, as a rectangle: the area a paint into dc
    // composes. The whole client area when dc tells no clip or an empty one.
    static RECT ClipArea(HDC dc, const RECT& client);
    // The picture's part, composed in memory (holding the bitmap of surface, at the picture's
    // coordinates) and copied to its place on dc.
    void ComposeInto(HDC memory, CPixelBuffer surface, HDC dc, const RECT& client,
                     const RECT& part);
    // What the window shows: PaintOffscreen, then the selection's rectangle, the cursor line and
    // the measurement lines inverted over it where they are shown. A paint and a fed picture both
    // come through here.
    void ShowPicture(HDC dc, const RECT& client);

    // The name's font, made when a text first needs it.
    void EnsureLabelFont();
    // A text of the name's font and colour at x, y, aligned as align says.
    void DrawLabel(HDC dc, int x, int y, UINT align, const std::wstring& text);

    // Removes the rectangle and frees the mouse if the channel holds it; nothing is reported.
    void AbandonSelection();

    // What painting keeps from one paint to the next: the grid's ticks, the marker's pixels, the
    // name's font, and the context and bitmap of the picture on screen. Null when it could not be
    // had: each paint then locates the ticks anew, draws markers through GDI, the name in the
    // context's font, and the picture in a context and bitmap of its own.
    struct CPaintCache;
    std::unique_ptr<CPaintCache> m_cache;

    int m_dpi = 96;
    // The name's offset from the strip's corner, clear of its edge.
    int NameLeft() const;
    int NameTop() const;

    std::wstring m_name;  // the text DrawName draws
    std::wstring m_unit;
    std::wstring m_badge;     // DrawBadge's
    std::wstring m_footnote;  // DrawFootnote's
    // The focus rectangle that is inverted on the window, if one is: a paint puts it back, and
    // only it can be removed.
    bool m_selShown = false;
    RECT m_selDrawn = {0, 0, 0, 0};
    // The cursor line that is inverted on the window, if one is, in the same way.
    bool m_lineShown = false;
    RECT m_lineDrawn = {0, 0, 0, 0};
    // The measurement lines inverted on the window, and the height they were drawn at.
    int m_measureDrawn[2] = {0, 0};
    int m_measureCount = 0;
    int m_measureHeight = 0;
    // Whether the lines on the window are the ones m_measure gives for the client area now.
    bool AreMeasureLinesCurrent(const RECT& client);
    void InvertMeasureLine(HDC dc, int x, int height) const;
    // A measurement line follows the mouse; the window that had the keyboard focus before.
    bool m_measuring = false;
    HWND m_focusBefore = nullptr;

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    // A paint, or with a device context in wParam the same picture put on it whole.
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    // What a paint shows, without the selection's rectangle, into the device context in wParam.
    LRESULT OnPrintClient(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnRButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    // Offered to the host; what it does not take goes on to the parent, as a static's would.
    LRESULT OnMouseWheel(UINT, WPARAM, LPARAM, BOOL&);
    // A pan drag, when the host pans: the middle button, or the left with Shift.
    LRESULT OnMButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    bool StartPan(POINT at);
    // Ends a pan drag and frees the mouse if the channel holds it.
    void EndPan();
    // A click gives the focus to the channel when the host wants the keys.
    void TakeFocus();
    // The focus cue: a dotted rectangle inverted just inside the edge while the channel has the
    // focus and the host wants the keys, put back by every paint as the selection's is.
    LRESULT OnFocus(UINT, WPARAM, LPARAM, BOOL&);
    void InvertFocusCue();
    int CueInset() const;  // of the focus cue, from the client area's edge
    bool m_cueShown = false;
    RECT m_cueDrawn = {0, 0, 0, 0};
    bool m_panning = false;
    bool m_panMoved = false;  // the drag has moved: its history entry is made
    POINT m_panLast = {0, 0};
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCancelMode(UINT, WPARAM, LPARAM, BOOL&);
    // The horizontal resize shape near a measurement line.
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    // Esc ends a drag of a measurement line, which keeps the keys while it lasts.
    LRESULT OnKeyDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetDlgCode(UINT, WPARAM, LPARAM, BOOL&);
};
