#include "scope/channel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "framework/gdi.h"
#include "scope/core/cursors.h"
#include "scope/core/dpi.h"
#include "scope/core/marker_sprite.h"
#include "scope/core/raster.h"
#include "scope/core/rects.h"
#include "scope/core/ticks.h"
#include "scope/label_cache.h"

namespace {

// The cursor position of a mouse message: signed 16-bit coordinates, negative or beyond the
// client size while the mouse is captured.
POINT CursorOf(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The arms of a marker are 3 pixels at 96 DPI, the triangles' and the diamond's points reach 4 and
// 5; the end pixels GDI leaves out (+ 1) stay one pixel at any DPI.
void DrawMarker(HDC dc, int style, int x, int y, int dpi) {
    const int a = ScaleToDpi(3, dpi), b = ScaleToDpi(4, dpi), c = ScaleToDpi(5, dpi);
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
            DrawLine(dc, x - a, y, x + a + 1, y);
            DrawLine(dc, x, y + a, x, y - a - 1);
            break;
        case psXCross:
            DrawLine(dc, x - a, y - a, x + a + 1, y + a + 1);
            DrawLine(dc, x - a, y + a, x + a + 1, y - a - 1);
            break;
        default:
            break;
    }
}

// A top-down 32 bpp DIB section: GDI draws into it, and the paint can write its pixels too.
HBITMAP CreateSurfaceBitmap(HDC dc, int width, int height, CPixelBuffer& surface) {
    const BITMAPINFO info = PixelHeader(width, height);
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) surface = {static_cast<std::uint32_t*>(bits), width, height, width};
    return bitmap;
}

// The largest picture whose bitmap a strip keeps (16 MB): a strip larger than that composes each
// picture in a bitmap of its own, as it composes the parts of a paint.
constexpr std::int64_t kKeptSurfacePixels = std::int64_t{1} << 22;

// The grid's dots at a DPI other than 96: as long as its gaps, scaled from 3 pixels, one pixel
// wide. A cosmetic pen's own style is not kept to the pixel everywhere (Wine stretches it), a
// geometric pen's is; that leaves its gaps as they were, so an opaque paint lays them first.
HPEN CreateScaledDotPen(COLORREF color, int dpi) {
    const LOGBRUSH brush = {BS_SOLID, color, 0};
    const DWORD dashes[2] = {static_cast<DWORD>(ScaleToDpi(3, dpi)),
                             static_cast<DWORD>(ScaleToDpi(3, dpi))};
    return ::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 1, &brush, 2, dashes);
}

bool IsMarkerStyle(int style) {
    return style >= psUTriangle && style <= psXCross;
}

}  // namespace

void COscilloscopeChannel::UpdatePoints() {
    RECT client = {};
    GetClientRect(&client);
    UpdatePoints(client);
}

LRESULT COscilloscopeChannel::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    const LRESULT result = DefWindowProc();
    InitDefaults();
    return result;
}

struct COscilloscopeChannel::CPaintCache {
    CTickList m_columns, m_rows;   // kept until the ranges, the size or the time mapping change
    CMarkerSprite m_markerSprite;  // kept until its style or colours change
    HFONT m_nameFont = nullptr;    // made with the first name, kept until the object goes
    CGdiMember<HFONT> m_nameFontOwner{m_nameFont};
    // The bitmap of the whole picture and a memory context that holds it, kept while the strip's
    // size stays and until its window goes: a fresh DIB section is fresh memory, and under Wine
    // mapping it, touching its pages and making a context for it cost more than drawing the
    // picture. Parts of a paint get a context and a bitmap of their own.
    HDC m_memory = nullptr;
    HBITMAP m_surface = nullptr;
    CGdiMember<HBITMAP> m_surfaceOwner{m_surface};
    CGdiMember<HDC> m_memoryOwner{m_memory};
    HGDIOBJ m_previous = nullptr;  // what m_memory held before m_surface
    CPixelBuffer m_pixels;

    ~CPaintCache() { ForgetSurface(); }
    bool SurfaceFits(int width, int height) const {
        return m_memory && m_pixels.m_width == width && m_pixels.m_height == height;
    }
    // Both or neither: a context without its bitmap is let go at once.
    void ReplaceSurface(HDC dc, int width, int height) {
        ForgetSurface();
        m_memoryOwner.Adopt(::CreateCompatibleDC(dc));
        if (m_memory) m_surfaceOwner.Adopt(CreateSurfaceBitmap(m_memory, width, height, m_pixels));
        m_previous = m_surface ? ::SelectObject(m_memory, m_surface) : nullptr;
        if (!m_previous) ForgetSurface();
    }
    void ForgetSurface() {
        if (m_previous) ::SelectObject(m_memory, m_previous);
        m_previous = nullptr;
        m_memoryOwner.Reset();
        m_surfaceOwner.Reset();
        m_pixels = {};
    }
};

COscilloscopeChannel::COscilloscopeChannel() : m_cache(new (std::nothrow) CPaintCache) {}

COscilloscopeChannel::~COscilloscopeChannel() {
    // The window outlives the object: it must not keep the rectangle or the mouse.
    if (m_hWnd && FromHandle(m_hWnd) == this) {
        AbandonSelection();
        if (m_lineShown) InvertCursorLine(0);
        EndMeasureDrag();
        EndPan();
        m_measure = nullptr;
        UpdateMeasureLines();  // takes them off
    }
}

LRESULT COscilloscopeChannel::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    AbandonSelection();
    EndMeasureDrag();
    EndPan();
    m_selShown = false;   // a window created later shows no rectangle
    m_lineShown = false;  // nor line
    m_cueShown = false;   // nor cue
    m_measureCount = 0;
    const LRESULT result = DefWindowProc();
    ReleaseRoom();
    if (m_cache) m_cache->ForgetSurface();
    return result;
}

LRESULT COscilloscopeChannel::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
    UpdatePoints();
    Invalidate(FALSE);
    return 0;
}

LRESULT COscilloscopeChannel::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
    RECT client = {};
    GetClientRect(&client);
    if (wParam) {
        // A picture put on the window's own context (the control's fed pictures): all of the
        // client area, the rectangle and the line put back as a paint puts them.
        ShowPicture(reinterpret_cast<HDC>(wParam), client);
    } else {
        // A rectangle on screen that the selection no longer has (the size or the zoom mode
        // changed) goes with a paint of the whole strip, which then shows the current one.
        if (m_selShown) {
            const RECT selection = GetSelectionRect();
            if (!::EqualRect(&selection, &m_selDrawn)) Invalidate(FALSE);
        }
        // So do measurement lines that have moved since they were drawn: the view changed
        // while the strip was covered.
        if (!AreMeasureLinesCurrent(client)) Invalidate(FALSE);
        CPaintDC dc(m_hWnd);
        ShowPicture(dc, client);
    }
    if (m_host) m_host->ChildPainted(m_hWnd);
    return 0;
}

void COscilloscopeChannel::ShowPicture(HDC dc, const RECT& client) {
    // Without a bitmap this shows nothing new. The copy covered the rectangle and the line only
    // where it painted (dc's clip), so they are put back only there.
    if (!PaintOffscreen(dc, client, ClipArea(dc, client), true)) return;
    if (m_selShown) {
        m_selDrawn = GetSelectionRect();
        ::DrawFocusRect(dc, &m_selDrawn);
    }
    if (m_lineShown) {
        m_lineDrawn = {m_lineDrawn.left, 0, m_lineDrawn.left + 1, client.bottom};
        ::PatBlt(dc, m_lineDrawn.left, 0, 1, client.bottom, DSTINVERT);
    }
    if (m_cueShown) {
        m_cueDrawn = client;
        ::InflateRect(&m_cueDrawn, -CueInset(), -CueInset());
        ::DrawFocusRect(dc, &m_cueDrawn);
    }
    int columns[2] = {0, 0};
    m_measureCount = m_measure ? m_measure->MeasureColumns(*this, columns) : 0;
    m_measureHeight = client.bottom;
    for (int k = 0; k < m_measureCount; ++k) {
        m_measureDrawn[k] = columns[k];
        InvertMeasureLine(dc, columns[k], client.bottom);
    }
}

LRESULT COscilloscopeChannel::OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const HDC dc = reinterpret_cast<HDC>(wParam);
    if (!dc) return 0;
    RECT client = {};
    GetClientRect(&client);
    // A bitmap or a window takes only what its clip lets through, the same pixels as a whole
    // print there; a metafile or a printer is given the whole picture.
    const DWORD type = ::GetObjectType(dc);
    PaintOffscreen(dc, client, type == OBJ_MEMDC || type == OBJ_DC ? ClipArea(dc, client) : client);
    return 0;
}

RECT COscilloscopeChannel::ClipArea(HDC dc, const RECT& client) {
    RECT clip = {};
    // No clip to go by (a paint sent without an update region has none): the whole, as a
    // paint always had.
    const int kind = ::GetClipBox(dc, &clip);
    return kind == ERROR || kind == NULLREGION ? client : Intersection(clip, client);
}

bool COscilloscopeChannel::PaintOffscreen(HDC dc, const RECT& client) {
    return PaintOffscreen(dc, client, client);
}

bool COscilloscopeChannel::PaintOffscreen(HDC dc, const RECT& client, const RECT& area,
                                          bool onScreen) {
    const RECT part = Intersection(area, client);
    if (IsEmpty(part)) return false;
    const int width = part.right - part.left, height = part.bottom - part.top;
    // The bitmap is a DIB section, so that markers can be written into it directly. It holds
    // the part alone, and the viewport puts the part's corner at its first pixel: every step
    // draws at the picture's coordinates, through GDI and into the pixels alike.
    CPaintCache* const kept = onScreen && m_cache && ::EqualRect(&part, &client) &&
                                      std::int64_t{width} * height <= kKeptSurfacePixels
                                  ? m_cache.get()
                                  : nullptr;
    if (kept && !kept->SurfaceFits(width, height)) kept->ReplaceSurface(dc, width, height);
    if (kept && kept->m_memory) {
        // Each picture starts from the context as it was made.
        const int saved = ::SaveDC(kept->m_memory);
        if (!saved) return false;
        ComposeInto(kept->m_memory, kept->m_pixels, dc, client, part);
        ::RestoreDC(kept->m_memory, saved);
        return true;
    }
    CPixelBuffer surface;
    CMemoryDC memory(::CreateCompatibleDC(dc));
    CBitmap bitmap(memory ? CreateSurfaceBitmap(memory, width, height, surface) : nullptr);
    if (!memory || !bitmap) return false;
    CSelection selected(memory, bitmap);
    ComposeInto(memory, surface, dc, client, part);
    return true;
}

void COscilloscopeChannel::ComposeInto(HDC memory, CPixelBuffer surface, HDC dc, const RECT& client,
                                       const RECT& part) {
    surface.m_left = part.left;
    surface.m_top = part.top;
    ::SetViewportOrgEx(memory, -part.left, -part.top, nullptr);
    DrawContent(memory, client, surface.m_bits ? &surface : nullptr);
    // From the memory context's own coordinates, which are the picture's.
    ::BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, memory,
             part.left, part.top, SRCCOPY);
}

void COscilloscopeChannel::DrawContent(HDC dc, const RECT& client, const CPixelBuffer* surface) {
    DrawBackground(dc, client);
    DrawGrid(dc, client, surface);
    DrawTrace(dc, surface);
    DrawMarkers(dc, client, surface);
    DrawName(dc);
    DrawBadge(dc, client);
    DrawFootnote(dc, client);
}

void COscilloscopeChannel::DrawBackground(HDC dc, const RECT& client) {
    // The background colour stays set: the gaps of the dotted grid show it.
    ::SetBkColor(dc, m_backColor);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
}

void COscilloscopeChannel::DrawGrid(HDC dc, const RECT& client, const CPixelBuffer* surface) {
    if (!m_host || !m_host->IsGridVisible()) return;
    // Written straight into the bits, the dots and the gaps in the context's background colour,
    // when GDI would draw both gaps and colours as they are.
    const COLORREF gap = ::GetBkColor(dc);
    if (surface && IsPlainColor(m_gridColor) && IsPlainColor(gap) && ::GetBkMode(dc) == OPAQUE) {
        ::GdiFlush();
        const std::uint32_t dotPixel = ColorToPixel(m_gridColor), gapPixel = ColorToPixel(gap);
        const int dot = ScaleToDpi(3, m_dpi), period = 2 * dot;
        ForEachGridLine(client, [&](POINT from, POINT to) {
            DrawDottedLine(*surface, from, to, dotPixel, gapPixel, dot, period);
        });
        return;
    }
    if (ScaleToDpi(3, m_dpi) == 3) {
        CPen pen(::CreatePen(PS_DOT, 1, m_gridColor));
        CSelection selected(dc, pen);
        ForEachGridLine(client,
                        [&](POINT from, POINT to) { DrawLine(dc, from.x, from.y, to.x, to.y); });
        return;
    }
    // Restores the previous pen, then deletes the dots' pen and the gaps'.
    const bool opaque = ::GetBkMode(dc) == OPAQUE;
    CPen gaps(opaque ? ::CreatePen(PS_SOLID, 1, gap) : nullptr);
    CPen dots(CreateScaledDotPen(m_gridColor, m_dpi));
    CSelection selected(dc, dots);
    ForEachGridLine(client, [&](POINT from, POINT to) {
        if (gaps) {
            ::SelectObject(dc, gaps);
            DrawLine(dc, from.x, from.y, to.x, to.y);
            ::SelectObject(dc, dots);
        }
        DrawLine(dc, from.x, from.y, to.x, to.y);
    });
}

template <class F>
void COscilloscopeChannel::ForEachGridLine(const RECT& client, F&& line) {
    CTickList spareColumns, spareRows;
    CTickList& columns = m_cache ? m_cache->m_columns : spareColumns;
    CTickList& rows = m_cache ? m_cache->m_rows : spareRows;
    const CTimeMapping time = m_host ? m_host->GetTimeMapping() : CTimeMapping{0.0, 0.0};
    // The grid's lines are the major ticks alone, without labels (nor the micro sign).
    columns.Update({m_xMin, m_xMax, client.right - client.left, time, true, false});
    rows.Update({m_yMin, m_yMax, client.bottom - client.top, {0.0, 0.0}, true, false});
    for (const CTick& t : columns.Ticks()) {
        const int x = t.Pixel(true, client.left);
        line(POINT{x, client.top}, POINT{x, client.bottom});
    }
    for (const CTick& t : rows.Ticks()) {
        const int y = t.Pixel(false, client.bottom);
        line(POINT{client.left, y}, POINT{client.right, y});
    }
}

void COscilloscopeChannel::DrawTrace(HDC dc, const CPixelBuffer* surface) {
    const std::uint32_t kept = PointCount();
    const bool drawn = HasPoints() && kept > 1;
    const int count = static_cast<int>(std::min<std::uint32_t>(kept, INT_MAX));  // as GDI takes it
    // The trace breaks at every sample that has no point; a single point draws no line.
    const auto eachLine = [&](auto&& line) {
        if (!drawn) return;
        ForEachPointRun(m_points.get(), count, [&](const POINT* points, std::size_t n) {
            if (n > 1) line(points, static_cast<int>(n));
        });
    };
    if (surface && IsPlainColor(m_lineColor)) {
        ::GdiFlush();
        const std::uint32_t pixel = ColorToPixel(m_lineColor);
        eachLine(
            [&](const POINT* points, int n) { DrawSolidPolyline(*surface, points, n, pixel); });
        return;
    }
    CPen pen(::CreatePen(PS_SOLID, 1, m_lineColor));
    CSelection selected(dc, pen);
    eachLine([&](const POINT* points, int n) { ::Polyline(dc, points, n); });
}

void COscilloscopeChannel::DrawMarkers(HDC dc, const RECT& client, const CPixelBuffer* surface) {
    const int style = m_host ? m_host->GetPointStyle() : psNone;
    if (style == psNone) return;
    if (surface && HasPoints() && IsMarkerStyle(style) && PrepareMarkerSprite(style)) {
        ::GdiFlush();  // what GDI drew so far must be in the bits before they are written
        ForEachMarker(client, [&](POINT p) { m_cache->m_markerSprite.Stamp(*surface, p.x, p.y); });
        return;
    }
    // Restores the previous pen, then the previous brush; deletes the brush, then the pen.
    CPen pen(::CreatePen(PS_SOLID, 1, m_lineColor));
    CBrush brush(::CreateSolidBrush(m_markerColor));
    CSelection selectedBrush(dc, brush);
    CSelection selectedPen(dc, pen);
    if (!HasPoints()) return;
    ForEachMarker(client, [&](POINT p) { DrawMarker(dc, style, p.x, p.y, m_dpi); });
}

template <class F>
void COscilloscopeChannel::ForEachMarker(const RECT& client, F&& draw) const {
    // The client area, not the part a paint composes: a decimated trace spaces its markers out as
    // the whole picture does.
    ForEachMarkerPoint(m_points.get(), PointCount(), m_decimated, client, draw, m_markerReach,
                       ScaleToDpi(kDecimatedMarkerSpacing, m_dpi));
}

bool COscilloscopeChannel::PrepareMarkerSprite(int style) {
    if (!m_cache) return false;
    CMarkerSprite& sprite = m_cache->m_markerSprite;
    if (sprite.Holds(style, m_lineColor, m_markerColor)) return true;
    constexpr int kSize = CMarkerSprite::kSize, kOrigin = CMarkerSprite::kOrigin;
    if (m_markerReach >= kOrigin) return false;  // larger than a sprite holds: drawn by GDI
    CMemoryDC dc(::CreateCompatibleDC(nullptr));
    CPixelBuffer surface;
    CBitmap bitmap(dc ? CreateSurfaceBitmap(dc, kSize, kSize, surface) : nullptr);
    // The same pen and brush as a marker drawn in place would have.
    CPen pen(::CreatePen(PS_SOLID, 1, m_lineColor));
    CBrush brush(::CreateSolidBrush(m_markerColor));
    CSelection selectedBitmap(dc, bitmap);
    CSelection selectedBrush(dc, brush);
    CSelection selectedPen(dc, pen);
    if (!surface.m_bits || !pen || !brush) return false;
    static constexpr COLORREF kBackgrounds[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
    std::uint32_t captures[2][kSize * kSize];
    const RECT all = {0, 0, kSize, kSize};
    for (int k = 0; k < 2; ++k) {
        ::SetBkColor(dc, kBackgrounds[k]);
        ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
        DrawMarker(dc, style, kOrigin, kOrigin, m_dpi);
        ::GdiFlush();
        for (int y = 0; y < kSize; ++y) std::copy_n(surface.Row(y), kSize, captures[k] + y * kSize);
    }
    sprite.Capture(style, m_lineColor, m_markerColor, captures[0], captures[1]);
    return true;
}

RECT COscilloscopeChannel::GetSelectionRect() const {
    RECT client = {};
    GetClientRect(&client);
    RECT r = {std::max<LONG>(0, std::min(m_selStart.x, m_selEnd.x)),
              std::max<LONG>(0, std::min(m_selStart.y, m_selEnd.y)),
              std::min(client.right, std::max(m_selStart.x, m_selEnd.x)),
              std::min(client.bottom, std::max(m_selStart.y, m_selEnd.y))};
    const int mode = m_host ? m_host->GetZoomMode() : zmRectangle;
    if (mode == zmHorizontal) {
        r.top = client.top;
        r.bottom = client.bottom;
    } else if (mode == zmVertical) {
        r.left = client.left;
        r.right = client.right;
    }
    return r;
}

void COscilloscopeChannel::DrawSelectionRect() {
    if (!m_selShown) m_selDrawn = GetSelectionRect();
    m_selShown = !m_selShown;
    const CClientDC dc(m_hWnd);
    ::DrawFocusRect(dc, &m_selDrawn);
}

void COscilloscopeChannel::InvertCursorLine(int x) {
    if (!m_lineShown) {
        RECT client = {};
        GetClientRect(&client);
        m_lineDrawn = {x, 0, x + 1, client.bottom};
    }
    m_lineShown = !m_lineShown;
    const CClientDC dc(m_hWnd);
    ::PatBlt(dc, m_lineDrawn.left, 0, 1, m_lineDrawn.bottom, DSTINVERT);
}

bool COscilloscopeChannel::AreMeasureLinesCurrent(const RECT& client) {
    int columns[2] = {0, 0};
    const int count = m_measure ? m_measure->MeasureColumns(*this, columns) : 0;
    if (count != m_measureCount) return false;
    if (count == 0) return true;
    if (m_measureHeight != client.bottom) return false;
    for (int k = 0; k < count; ++k)
        if (std::find(m_measureDrawn, m_measureDrawn + count, columns[k]) == m_measureDrawn + count)
            return false;
    return true;
}

void COscilloscopeChannel::UpdateMeasureLines() {
    if (!m_hWnd) return;
    RECT client = {};
    GetClientRect(&client);
    if (AreMeasureLinesCurrent(client)) return;
    int columns[2] = {0, 0};
    const int count = m_measure ? m_measure->MeasureColumns(*this, columns) : 0;
    // A line that stays is not inverted twice, which would only flicker.
    const bool sameHeight = m_measureHeight == client.bottom;
    const auto among = [](const int* set, int n, int x) {
        return std::find(set, set + n, x) != set + n;
    };
    const CClientDC dc(m_hWnd);
    for (int k = 0; k < m_measureCount; ++k)
        if (!sameHeight || !among(columns, count, m_measureDrawn[k]))
            InvertMeasureLine(dc, m_measureDrawn[k], m_measureHeight);
    for (int k = 0; k < count; ++k)
        if (!sameHeight || !among(m_measureDrawn, m_measureCount, columns[k]))
            InvertMeasureLine(dc, columns[k], client.bottom);
    std::copy(columns, columns + count, m_measureDrawn);
    m_measureCount = count;
    m_measureHeight = client.bottom;
}

void COscilloscopeChannel::InvertMeasureLine(HDC dc, int x, int height) const {
    const int dash = ScaleToDpi(kCursorDash, m_dpi), gap = ScaleToDpi(kCursorGap, m_dpi);
    for (int y = 0; y < height; y += dash + gap)
        ::PatBlt(dc, x, y, 1, std::min(dash, height - y), DSTINVERT);
}

void COscilloscopeChannel::EndMeasureDrag() {
    if (!m_measuring) return;
    m_measuring = false;
    const HWND before = m_focusBefore;
    m_focusBefore = nullptr;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // The keys go back where they were, unless they have moved on already.
    if (::GetFocus() == m_hWnd && before != m_hWnd)
        ::SetFocus(before && ::IsWindow(before) ? before : nullptr);
    if (m_measure) m_measure->OnMeasureRelease(*this);
}

void COscilloscopeChannel::TakeFocus() {
    if (m_host && m_host->WantsKeys() && ::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
}

LRESULT COscilloscopeChannel::OnFocus(UINT message, WPARAM, LPARAM, BOOL& bHandled) {
    const bool cue = message == WM_SETFOCUS && m_host && m_host->WantsKeys();
    if (cue != m_cueShown) InvertFocusCue();
    if (cue) m_host->ChannelFocused(m_hWnd);
    bHandled = FALSE;
    return 0;
}

void COscilloscopeChannel::InvertFocusCue() {
    if (!m_cueShown) {
        ::GetClientRect(m_hWnd, &m_cueDrawn);
        ::InflateRect(&m_cueDrawn, -CueInset(), -CueInset());
    }
    m_cueShown = !m_cueShown;
    const CClientDC dc(m_hWnd);
    ::DrawFocusRect(dc, &m_cueDrawn);
}

LRESULT COscilloscopeChannel::OnLButtonDown(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    TakeFocus();
    if (m_measuring) return 0;
    // A press on a measurement line moves the line, whether zooming is enabled or not.
    if (!m_selecting && m_measure && m_measure->OnMeasureGrab(*this, CursorOf(lParam))) {
        if (m_cursor) m_cursor->OnDragStart(*this);
        m_measuring = true;
        ::SetCapture(m_hWnd);
        // Esc comes here while the line moves, and not to the host's window or dialog.
        m_focusBefore = ::GetFocus();
        ::SetFocus(m_hWnd);
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        return 0;
    }
    if (!m_selecting && !m_panning && (wParam & MK_SHIFT) && StartPan(CursorOf(lParam))) return 0;
    if (m_selecting || m_panning || !m_host || !m_host->IsZoomEnabled()) return 0;
    if (m_cursor) m_cursor->OnDragStart(*this);
    m_selecting = true;
    ::SetCapture(m_hWnd);
    m_selStart = m_selEnd = CursorOf(lParam);
    DrawSelectionRect();
    return 0;
}

LRESULT COscilloscopeChannel::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&) {
    if (m_measuring) {
        if (m_measure) m_measure->OnMeasureDrag(*this, CursorOf(lParam));
        return 0;
    }
    if (m_panning) {
        const POINT at = CursorOf(lParam);
        if ((at.x != m_panLast.x || at.y != m_panLast.y) && m_host) {
            if (m_host->Pan(m_hWnd, m_panLast, at, !m_panMoved)) m_panMoved = true;
            m_panLast = at;
        }
        return 0;
    }
    if (!m_selecting) {
        if (m_cursor) m_cursor->OnCursorMove(*this, CursorOf(lParam));
        return 0;
    }
    if (m_selShown) DrawSelectionRect();
    m_selEnd = CursorOf(lParam);
    DrawSelectionRect();
    return 0;
}

LRESULT COscilloscopeChannel::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_cursor) m_cursor->OnCursorLeave(*this);
    return 0;
}

LRESULT COscilloscopeChannel::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_measuring) {
        EndMeasureDrag();
        return 0;
    }
    if (m_panning) {
        EndPan();
        return 0;
    }
    EndSelection();
    return 0;
}

void COscilloscopeChannel::EndSelection() {
    if (!m_selecting) return;
    AbandonSelection();
    // The raw corners, anchor first: the host converts them and applies the zoom mode.
    if (m_host) m_host->ZoomToRect(&m_selStart, &m_selEnd);
}

LRESULT COscilloscopeChannel::OnRButtonDown(UINT, WPARAM wParam, LPARAM, BOOL&) {
    TakeFocus();
    if (m_measuring) {
        EndMeasureDrag();  // the line stays where it was moved; no history step
    } else if (m_selecting) {
        AbandonSelection();
    } else if (m_host && m_host->IsZoomEnabled()) {
        m_host->ZoomHistory((wParam & MK_CONTROL) ? zsTop : zsOut);
    }
    return 0;
}

bool COscilloscopeChannel::StartPan(POINT at) {
    if (m_measuring || m_selecting || m_panning || !m_host || !m_host->CanPan()) return false;
    if (m_cursor) m_cursor->OnDragStart(*this);
    m_panning = true;
    m_panMoved = false;
    m_panLast = at;
    ::SetCapture(m_hWnd);
    return true;
}

void COscilloscopeChannel::EndPan() {
    if (!m_panning) return;
    m_panning = false;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

LRESULT COscilloscopeChannel::OnMButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    TakeFocus();
    if (!StartPan(CursorOf(lParam))) bHandled = FALSE;
    return 0;
}

LRESULT COscilloscopeChannel::OnMButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (!m_panning) bHandled = FALSE;
    EndPan();
    return 0;
}

LRESULT COscilloscopeChannel::OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam,
                                           BOOL& bHandled) {
    // The message's point is on the screen.
    POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ScreenToClient(m_hWnd, &at);
    const double delta = static_cast<short>(HIWORD(wParam));
    if (!m_selecting && !m_measuring && !m_panning && m_host &&
        m_host->Wheel(m_hWnd, at, delta, LOWORD(wParam), message == WM_MOUSEHWHEEL))
        return 0;
    bHandled = FALSE;
    return 0;
}

void COscilloscopeChannel::AbandonSelection() {
    if (!m_selecting) return;
    if (m_selShown) DrawSelectionRect();
    m_selecting = false;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

// Losing the mouse ends the drag as a right click during it does: the release will not come here.
LRESULT COscilloscopeChannel::OnCaptureChanged(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    if (reinterpret_cast<HWND>(lParam) != m_hWnd) {
        AbandonSelection();
        EndMeasureDrag();
        m_panning = false;  // the mouse is gone: the pan ends where it was
    }
    bHandled = FALSE;
    return 0;
}

LRESULT COscilloscopeChannel::OnCancelMode(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    AbandonSelection();
    EndMeasureDrag();
    EndPan();
    bHandled = FALSE;
    return 0;
}

LRESULT COscilloscopeChannel::OnSetCursor(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    POINT at = {0, 0};
    if (m_measure && !m_selecting && LOWORD(lParam) == HTCLIENT && ::GetCursorPos(&at) &&
        ::ScreenToClient(m_hWnd, &at) && m_measure->IsMeasureGrip(*this, at)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    bHandled = FALSE;
    return 0;
}

LRESULT COscilloscopeChannel::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (m_measuring && wParam == VK_ESCAPE) {
        EndMeasureDrag();  // where the last move put it
        return 0;
    }
    if (wParam == VK_ESCAPE && (m_selecting || m_panning)) {
        AbandonSelection();  // no zoom
        EndPan();            // where the last move put it
        return 0;
    }
    const unsigned held = (::GetKeyState(VK_SHIFT) < 0 ? kShiftKey : 0) |
                          (::GetKeyState(VK_CONTROL) < 0 ? kControlKey : 0);
    if (m_host && m_host->WantsKeys() && m_host->Key(m_hWnd, static_cast<unsigned>(wParam), held))
        return 0;
    bHandled = FALSE;
    return 0;
}

LRESULT COscilloscopeChannel::OnGetDlgCode(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // A dialog would take Esc for its Cancel button.
    if (m_measuring || m_selecting || m_panning) return DLGC_WANTALLKEYS;
    // The arrows and the keys of characters come here; Tab and Enter stay the dialog's.
    if (m_host && m_host->WantsKeys()) return DLGC_WANTARROWS | DLGC_WANTCHARS;
    bHandled = FALSE;
    return 0;
}

void COscilloscopeChannel::SetName(const wchar_t* name, const wchar_t* unit) {
    const bool hasName = name && *name, hasUnit = unit && *unit;
    std::wstring text = hasName ? name : L"";
    if (hasUnit) text += (hasName ? L" [" : L"[") + std::wstring(unit) + L"]";
    m_name.swap(text);
    m_unit = hasUnit ? unit : L"";
    if (!m_name.empty()) EnsureLabelFont();
}

void COscilloscopeChannel::EnsureLabelFont() {
    if (m_cache && !m_cache->m_nameFont) m_cache->m_nameFontOwner.Adopt(CreateLabelFont(m_dpi));
}

int COscilloscopeChannel::NameLeft() const {
    return ScaleToDpi(3, m_dpi);
}

int COscilloscopeChannel::NameTop() const {
    return ScaleToDpi(1, m_dpi);
}

int COscilloscopeChannel::CueInset() const {
    return ScaleToDpi(1, m_dpi);
}

void COscilloscopeChannel::SetDpi(int dpi) {
    dpi = UsableDpi(dpi);
    if (dpi == m_dpi) return;
    m_dpi = dpi;
    m_markerReach = ScaleToDpi(kMarkerReach, dpi);
    if (m_cache) {
        m_cache->m_markerSprite.Forget();
        // A font made at the old DPI goes; the next one is made at the new.
        const bool named = m_cache->m_nameFont != nullptr;
        m_cache->m_nameFontOwner.Reset();
        if (named) EnsureLabelFont();
    }
    if (!m_hWnd) return;
    // The cue and the lines were inverted at the old sizes: a paint puts them back at the new.
    UpdatePoints();
    Invalidate(FALSE);
}

void COscilloscopeChannel::DrawName(HDC dc) {
    DrawLabel(dc, NameLeft(), NameTop(), TA_LEFT | TA_TOP, m_name);
}

bool COscilloscopeChannel::SetBadge(const wchar_t* text) {
    const std::wstring badge = text ? text : L"";
    if (badge == m_badge) return false;
    m_badge = badge;
    if (!m_badge.empty()) EnsureLabelFont();
    return true;
}

void COscilloscopeChannel::DrawBadge(HDC dc, const RECT& client) {
    DrawLabel(dc, client.right - NameLeft(), NameTop(), TA_RIGHT | TA_TOP, m_badge);
}

bool COscilloscopeChannel::SetFootnote(const std::wstring& text) {
    if (text == m_footnote) return false;
    m_footnote = text;
    if (!m_footnote.empty()) EnsureLabelFont();
    return true;
}

void COscilloscopeChannel::DrawFootnote(HDC dc, const RECT& client) {
    DrawLabel(dc, NameLeft(), client.bottom - NameTop(), TA_LEFT | TA_BOTTOM, m_footnote);
}

void COscilloscopeChannel::DrawLabel(HDC dc, int x, int y, UINT align, const std::wstring& text) {
    if (text.empty()) return;
    CSelection selectedFont(dc, m_cache ? m_cache->m_nameFont : nullptr);
    const int mode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF color = ::SetTextColor(dc, m_lineColor);
    const UINT previous = ::SetTextAlign(dc, align | TA_NOUPDATECP);
    ::ExtTextOut(dc, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    ::SetTextAlign(dc, previous);
    ::SetTextColor(dc, color);
    ::SetBkMode(dc, mode);
}
