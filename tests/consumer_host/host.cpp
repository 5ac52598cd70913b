// A host of the installed control, as another project writes one: a top-level window of its own
// class, in the character set the build chose (ANSI or Unicode), filled by the control, which it
// creates and feeds. It uses every operation of the control that sets it up or reads it back,
// counts the control's zoom notifications in its window procedure, and compares what the
// control shows with what it prints and saves. Each check is reported by name; the exit code is
// the number of checks that failed.
#include <wincodec.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <scope/oscilloscope.h>

namespace {

// The control's child ID, given to Create and expected back in both the notification header and
// wParam.
constexpr UINT kScopeId = 42;
constexpr std::uint32_t kSamples = 50;

// What the host's window procedure saw of the control's zoom notifications.
struct CZoomNotifications {
    int count = 0;
    bool fromOthers = false;  // one named another window or control ID than the control's
    // Set once Create has returned; a zoom notification before that would be compared with null
    // and counted as foreign.
    HWND control = nullptr;
};
CZoomNotifications g_zoom;
int g_frames = 0;       // OSCN_TRIGGERED notes
int g_cursorMoves = 0;  // OSCN_CURSORSCHANGED notes

// Static, because HostProc needs it from the host's first message on. Its m_hWnd is null until the
// control's window is bound, which HostProc uses as its test for existence.
COscilloscope g_scope;

LRESULT CALLBACK HostProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == OSCN_ZOOMCHANGED) {
            ++g_zoom.count;
            // The sender is named twice, in the header and in wParam, and both have to match. The
            // flag is never reset, so one wrong notification at any time fails the check at the
            // end of CheckZoom.
            if (header->hwndFrom != g_zoom.control || header->idFrom != kScopeId ||
                wParam != kScopeId)
                g_zoom.fromOthers = true;
            return 0;
        }
        if (header->code == OSCN_TRIGGERED) ++g_frames;
        if (header->code == OSCN_CURSORSCHANGED) ++g_cursorMoves;
    }
    // The host exists before its control, so sizes that arrive early go to the default procedure.
    // Later ones resize the control to fill the client area and lay out its children again.
    if (message == WM_SIZE && g_scope.m_hWnd) {
        g_scope.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
        g_scope.RecalcLayout();
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

int g_failed = 0;

// Prints the reason only for a failed check that has one. Callers can therefore build the reason
// unconditionally, even when the check passes.
void Report(const char* name, bool ok, const std::string& why = "") {
    std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", name, ok || why.empty() ? "" : ": ",
                ok ? "" : why.c_str());
    if (!ok) ++g_failed;
}

// Lets every paint and timer that is due run, as a host's message loop would.
void Settle() {
    // Ten rounds with a pause of 10 ms give timers about 100 ms to come due. Within a round the
    // queue is emptied completely, which includes paints, as PeekMessage produces WM_PAINT once
    // nothing else waits.
    for (int round = 0; round < 10; ++round) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ::Sleep(10);
    }
    ::GdiFlush();
}

// Pixels as 0x00RRGGBB, top-down.
struct CPixels {
    // bits holds width * height entries, row after row without padding. At does not check its
    // arguments, so callers keep coordinates inside the picture.
    int width = 0, height = 0;
    std::vector<std::uint32_t> bits;

    std::uint32_t At(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x]; }
    // How many pixels of the rectangle have the colour (a COLORREF).
    int Count(const RECT& r, COLORREF color) const {
        // A COLORREF has red in its lowest byte, a pixel has blue there, so the two are swapped:
        // RGB(0x10, 0x20, 0x30) is 0x00302010 and becomes 0x00102030.
        const std::uint32_t pixel = (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
        int n = 0;
        // Right and bottom are exclusive, as in any RECT. An empty rectangle counts 0, which
        // callers have to tell apart from a colour that is missing.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += At(x, y) == pixel;
        return n;
    }
};

// "" when both hold the same pixels, else where they first differ and in how many.
std::string Difference(const CPixels& a, const CPixels& b) {
    // Equal sizes are settled first, since the loop below indexes both pictures with the first
    // one's length.
    if (a.width != b.width || a.height != b.height)
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    std::size_t first = 0, count = 0;
    // count is still 0 only at the first difference, so first is stored once. Differences at 5 and
    // 9 leave first at 5 and count at 2.
    for (std::size_t i = 0; i < a.bits.size(); ++i)
        if (a.bits[i] != b.bits[i] && !count++) first = i;
    if (!count) return "";
    char text[96];
    // The index splits into column and row: in a picture 100 wide, 250 is (50, 2). The width
    // cannot be 0 here, because a differing pixel was found.
    std::snprintf(text, sizeof text, "%zu pixels differ, the first at (%zu, %zu): %06X and %06X",
                  count, first % a.width, first / a.width, a.bits[first], b.bits[first]);
    return text;
}

// A top-down 32 bpp DIB section with its memory device context, held by the package's owners.
class CCanvas {
public:
    CCanvas(int width, int height) : m_width(width), m_height(height) {}

    HDC dc() const { return m_dc; }
    // GDI may still hold drawing calls in its batch, so they are flushed before the memory is read
    // directly. The top byte of each pixel carries no colour and is masked off to keep it out of
    // comparisons.
    CPixels Pixels() const {
        ::GdiFlush();
        CPixels p;
        p.width = m_width;
        p.height = m_height;
        const auto* bits = static_cast<const std::uint32_t*>(m_bits);
        for (int i = 0; i < m_width * m_height; ++i) p.bits.push_back(bits[i] & 0xFFFFFF);
        return p;
    }

private:
    // Static because it runs while the members are still being initialised. It hands the address
    // of the pixel memory back through bits.
    static HBITMAP Make(HDC dc, int width, int height, void** bits) {
        const BITMAPINFO info = PixelHeader(width, height);
        return ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    }

    // The order of these members matters. Make needs the size and the device context and writes
    // m_bits, which must already be initialised or its null would overwrite the address.
    // Destruction runs backwards: selection, bitmap, device context.
    int m_width, m_height;
    void* m_bits = nullptr;
    CMemoryDC m_dc{::CreateCompatibleDC(nullptr)};
    CBitmap m_bitmap{Make(m_dc, m_width, m_height, &m_bits)};
    CSelection m_selected{m_dc, m_bitmap};
};

RECT ClientOf(HWND window) {
    // A client rectangle starts at (0, 0), so right and bottom are its width and height. It stays
    // all zero if the call fails.
    RECT r = {};
    ::GetClientRect(window, &r);
    return r;
}

bool HasArea(HWND window) {
    // The checks take a child without area as not shown; the window's visible flag is not
    // consulted.
    const RECT r = ClientOf(window);
    return r.right > 0 && r.bottom > 0;
}

// A child's rectangle in the control's client coordinates.
RECT PlaceOf(HWND child) {
    RECT r = {};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, g_scope, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// What the screen shows of the control's client area.
CPixels Screen() {
    // Copies from the desktop, so the control has to be visible, uncovered and fully painted.
    // Callers run Settle first.
    const RECT client = ClientOf(g_scope);
    POINT origin = {0, 0};
    ::ClientToScreen(g_scope, &origin);
    CCanvas canvas(client.right, client.bottom);
    const HDC screen = ::GetDC(nullptr);
    ::BitBlt(canvas.dc(), 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    return canvas.Pixels();
}

// The pixels of a 32 bpp DIB section, rows in memory order: a picture upside down does not
// compare equal. Why not, when it is no such section.
CPixels PixelsOf(HBITMAP bitmap, std::string& why) {
    CPixels p;
    DIBSECTION section = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; for another bitmap it returns the
    // smaller size of a BITMAP. On failure the result is empty and why is set. On success why is
    // left as it was, so it has to come in empty.
    if (!bitmap || ::GetObject(bitmap, sizeof section, &section) != sizeof section) {
        why = bitmap ? "not a DIB section" : "no picture";
        return p;
    }
    if (section.dsBmih.biBitCount != 32) {
        why = "not 32 bpp";
        return p;
    }
    p.width = section.dsBm.bmWidth;
    p.height = section.dsBm.bmHeight;
    const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    for (int i = 0; i < p.width * p.height; ++i) p.bits.push_back(bits[i] & 0xFFFFFF);
    return p;
}

template <class T>
void Release(T*& object) {
    // Null is accepted, so a chain that broke off halfway can release all its pointers alike.
    if (object) object->Release();
    object = nullptr;
}

// An image file as the platform's codecs read it, and whether it is of the container asked for.
CPixels ReadImage(const std::wstring& path, const GUID& container, std::string& why) {
    CPixels p;
    // Each pointer starts as null and is filled by one link of the chain below. The first link
    // that fails sets why and ends the chain, and the releases at the end cope with however far it
    // got.
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* converted = nullptr;
    GUID format = {};
    UINT width = 0, height = 0;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
        why = "no imaging factory";
    else if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                       WICDecodeMetadataCacheOnDemand, &decoder)))
        why = "the file does not read as an image";
    else if (FAILED(decoder->GetContainerFormat(&format)) || format != container)
        why = "the file is of another format";
    else if (FAILED(decoder->GetFrame(0, &frame)) ||
             FAILED(::WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame, &converted)) ||
             FAILED(converted->GetSize(&width, &height)))
        why = "the image does not decode";
    else {
        std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * height);
        // The stride is width * 4 bytes, so the rows lie packed as CPixels expects. In memory the
        // bytes are blue, green, red and one unused, which reads as 0x00RRGGBB on a little-endian
        // machine once the top byte is masked.
        if (FAILED(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(bits.size() * 4),
                                         reinterpret_cast<BYTE*>(bits.data())))) {
            why = "the pixels do not decode";
        } else {
            // The size is stored only after the pixels have been decoded, so a failed read returns
            // a picture of width 0.
            p.width = static_cast<int>(width);
            p.height = static_cast<int>(height);
            for (std::uint32_t& b : bits) b &= 0xFFFFFF;
            p.bits = std::move(bits);
        }
    }
    // Released in the reverse of the order in which they were obtained.
    Release(converted);
    Release(frame);
    Release(decoder);
    Release(factory);
    return p;
}

// The eight channels' samples; borrowed by the control until the next SetData.
double g_samples[kChannelCount][kSamples];

void Feed() {
    const double* values[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) {
        // Each channel is shifted by one radian against the one before, so the traces differ. The
        // argument runs from 0 to 49 / 6, about 8.2, which is roughly 1.3 waves.
        for (std::uint32_t t = 0; t < kSamples; ++t) g_samples[c][t] = std::sin(t / 6.0 + c);
        values[c] = g_samples[c];
    }
    g_scope.SetData(kSamples, values, kSamples);
}

// Every child's rectangle, in the order of creation.
std::vector<RECT> Places() {
    std::vector<RECT> places;
    for (HWND c = ::GetWindow(g_scope, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        places.push_back(PlaceOf(c));
    return places;
}

bool Same(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!::EqualRect(&a[i], &b[i])) return false;
    return true;
}

void CheckVisibility() {
    for (int c = 0; c < 3; ++c) g_scope.SetChannelVisible(c, true);
    bool shown = g_scope.m_channelVisible[0] && g_scope.m_channelVisible[2];
    // Compared in both directions: strips 0 to 2 need an area and the remaining ones must have
    // none. Sizes are read without Settle, so the layout has to change within the call itself.
    for (int c = 0; c < kChannelCount; ++c)
        shown = shown && HasArea(g_scope.m_channels[c]) == (c < 3);
    // Indices just below and just above the valid range must leave every child where it was.
    const std::vector<RECT> before = Places();
    g_scope.SetChannelVisible(-1, true);
    g_scope.SetChannelVisible(kChannelCount, true);
    Report(
        "SetChannelVisible", shown && Same(Places(), before),
        shown ? "a channel out of range changed the layout" : "strips 0-2 are not the shown ones");

    // All four settings are inverted together. The right axis of strip 3 must still have no area
    // although right axes are on, because its strip is not shown.
    g_scope.SetTopAxisVisible(true);
    g_scope.SetBottomAxisVisible(false);
    g_scope.SetLeftAxesVisible(false);
    g_scope.SetRightAxesVisible(true);
    const bool flipped = HasArea(g_scope.m_topAxis) && !HasArea(g_scope.m_bottomAxis) &&
                         !HasArea(g_scope.m_leftAxes[0]) && HasArea(g_scope.m_rightAxes[0]) &&
                         !HasArea(g_scope.m_rightAxes[3]);
    // Back to a bottom axis and left axes; CheckColors later measures the left axis of strip 0.
    g_scope.SetTopAxisVisible(false);
    g_scope.SetBottomAxisVisible(true);
    g_scope.SetLeftAxesVisible(true);
    g_scope.SetRightAxesVisible(false);
    const bool back = !HasArea(g_scope.m_topAxis) && HasArea(g_scope.m_bottomAxis) &&
                      HasArea(g_scope.m_leftAxes[0]) && !HasArea(g_scope.m_rightAxes[0]);
    Report("SetTop/Bottom/Left/RightAxesVisible", flipped && back,
           flipped ? "the axes did not return" : "the axes did not follow their settings");
}

void CheckGridAndPoints() {
    const COscilloscopeColors colors = g_scope.GetColors();
    const RECT strip = PlaceOf(g_scope.m_channels[0]);
    // Grid pixels are counted on the screen in both states. Demanding exactly 0 while hidden also
    // shows that nothing else in the strip has the grid's colour, so the second count means the
    // grid.
    g_scope.SetGridVisible(false);
    Settle();
    const int hidden = Screen().Count(strip, colors.m_grid);
    g_scope.SetGridVisible(true);
    Settle();
    const int shown = Screen().Count(strip, colors.m_grid);
    Report("SetGridVisible", g_scope.m_gridVisible && hidden == 0 && shown > 0,
           "grid pixels hidden " + std::to_string(hidden) + ", shown " + std::to_string(shown));

    g_scope.SetPointStyle(psCircle);
    // 99 is no known style and has to leave psCircle in place.
    g_scope.SetPointStyle(99);
    const bool kept = g_scope.GetPointStyle() == psCircle;
    Settle();
    const int markers = Screen().Count(strip, colors.m_markerFill);
    // Without markers the fill colour must vanish completely, which proves that the pixels counted
    // before were markers.
    g_scope.SetPointStyle(psNone);
    Settle();
    const int none = Screen().Count(strip, colors.m_markerFill);
    Report("SetPointStyle", kept && markers > 0 && none == 0,
           std::string(kept ? "" : "an unknown style was taken; ") + "marker pixels " +
               std::to_string(markers) + ", without markers " + std::to_string(none));
}

void CheckColors() {
    // The colours set below all differ from one another, so a count of one cannot include pixels
    // of another. They stay set afterwards, and CheckPictures compares pictures drawn with them.
    COscilloscopeColors want;
    want.m_stripBack = RGB(0x10, 0x20, 0x30);
    want.m_grid = RGB(0x70, 0x71, 0x72);
    want.m_markerFill = RGB(0xF0, 0xE0, 0x10);
    for (int c = 0; c < kChannelCount; ++c) want.m_trace[c] = RGB(0x40 + c, 0xFF, 0x80);
    want.m_axisBack = RGB(0xE8, 0xE4, 0xD0);
    want.m_axisLine = RGB(0x20, 0x00, 0x60);
    want.m_axisText = RGB(0x00, 0x50, 0x00);
    want.m_controlBack = RGB(0x90, 0x30, 0x30);
    g_scope.SetColors(want);
    const COscilloscopeColors got = g_scope.GetColors();
    bool same = got.m_stripBack == want.m_stripBack && got.m_grid == want.m_grid &&
                got.m_markerFill == want.m_markerFill && got.m_axisBack == want.m_axisBack &&
                got.m_axisLine == want.m_axisLine && got.m_axisText == want.m_axisText &&
                got.m_controlBack == want.m_controlBack;
    for (int c = 0; c < kChannelCount; ++c) same = same && got.m_trace[c] == want.m_trace[c];

    Settle();
    const CPixels screen = Screen();
    const RECT strip = PlaceOf(g_scope.m_channels[0]), axis = PlaceOf(g_scope.m_leftAxes[0]);
    const int stripArea = (strip.right - strip.left) * (strip.bottom - strip.top);
    const int axisArea = (axis.right - axis.left) * (axis.bottom - axis.top);
    // The control's own background between the first strip's axis and the strip, where the strip
    // is inset into its part of the client area.
    const RECT gap = {axis.right, strip.top, strip.left, strip.bottom};
    const int gapArea = (gap.right - gap.left) * (gap.bottom - gap.top);
    // Grid and trace cover part of the strip, and line and labels part of the axis, so more than
    // half in the background colour is enough there. The gap has nothing drawn on it and must
    // match in full; gapArea > 0 keeps an empty gap from passing as 0 == 0.
    const bool shown = screen.Count(strip, want.m_stripBack) > stripArea / 2 &&
                       screen.Count(strip, want.m_trace[0]) > 0 &&
                       screen.Count(axis, want.m_axisBack) > axisArea / 2 && gapArea > 0 &&
                       screen.Count(gap, want.m_controlBack) == gapArea;
    Report("SetColors/GetColors", same && shown,
           same ? "the screen does not show the colours" : "GetColors gives other colours");
}

void CheckLastPoints() {
    g_scope.SetLastPoints(10);
    const COscilloscopeChannel& channel = g_scope.m_channels[0];
    // Ten positions run from 0 to 9, so the right end is the count less 1, and the bottom axis has
    // to follow the channel.
    const bool ten = g_scope.GetLastPoints() == 10 && channel.m_xMin == 0 && channel.m_xMax == 9 &&
                     g_scope.m_bottomAxis.m_max == 9;
    // 0 is raised to 1. A single position would span 0 to 0, so the view also has to keep some
    // width.
    g_scope.SetLastPoints(0);
    const bool one = g_scope.GetLastPoints() == 1 && channel.m_xMin < channel.m_xMax;
    // Restores the full view of positions 0 to 49 for the checks that follow.
    g_scope.SetLastPoints(kSamples);
    Report("SetLastPoints", ten && one && channel.m_xMax == kSamples - 1,
           ten ? "a count below 1 is not 1" : "the view does not show the last 10 positions");
}

// A drag across the first strip, as the mouse makes one.
void Drag() {
    // Coordinates are relative to the strip's client area. SendMessage returns after the strip has
    // handled the message, so callers can read the zoom at once without Settle.
    const HWND strip = g_scope.m_channels[0];
    ::SendMessage(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    ::SendMessage(strip, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 30));
    ::SendMessage(strip, WM_LBUTTONUP, 0, MAKELPARAM(200, 30));
}

void CheckZoom() {
    const COscilloscopeChannel& channel = g_scope.m_channels[0];
    const POINT a = {20, 5}, b = {200, 30};
    // Clearing sends a notification itself, as the last step below expects, so the count is read
    // afterwards.
    g_scope.ClearZoomHistory();
    const int start = g_zoom.count;
    const double xMin = channel.m_xMin, xMax = channel.m_xMax;
    const double yMin = channel.m_yMin, yMax = channel.m_yMax;

    g_scope.SetZoomEnabled(false);
    Drag();
    // A disabled drag must leave no trace at all: no notification, no moved edge and nothing to go
    // back to.
    const bool ignored = g_zoom.count == start && channel.m_xMin == xMin && !g_scope.CanZoomOut();
    g_scope.SetZoomEnabled(true);
    Drag();
    const bool dragged = g_zoom.count == start + 1 && channel.m_xMin > xMin;
    Report("SetZoomEnabled", g_scope.IsZoomEnabled() && ignored && dragged,
           ignored ? "an enabled drag did not zoom" : "a disabled drag zoomed");
    // Returns to the first view, so the next part can again compare with xMin, yMin and yMax.
    g_scope.ZoomHistory(2);

    g_scope.SetZoomMode(zmHorizontal);
    // 7 is no known mode and must not replace zmHorizontal.
    g_scope.SetZoomMode(7);
    g_scope.ZoomToRect(&a, &b);
    // The rectangle has height as well, yet both value limits must stay exactly equal; only the
    // time range may shrink.
    const bool horizontal = g_scope.GetZoomMode() == zmHorizontal && channel.m_xMin > xMin &&
                            channel.m_yMin == yMin && channel.m_yMax == yMax;
    g_scope.ZoomHistory(2);
    g_scope.SetZoomMode(zmRectangle);
    Report("SetZoomMode", horizontal, "a horizontal zoom is not horizontal only");

    g_scope.ClearZoomHistory();
    const int base = g_zoom.count;
    std::string steps;
    // notified is the total since base, not the number for this step. A step with a wrong total or
    // a wrong way in or out adds its name to the list, so one report covers the whole sequence.
    const auto step = [&](const char* what, int notified, bool in, bool out) {
        if (g_zoom.count - base != notified || g_scope.CanZoomIn() != in ||
            g_scope.CanZoomOut() != out)
            steps += std::string(steps.empty() ? "" : ", ") + what;
    };
    // Without a first corner there is no selection: no view changes and no notification is sent.
    g_scope.ZoomToRect(nullptr, &b);
    step("no selection", 0, false, false);
    g_scope.ZoomToRect(&a, &b);
    step("zoom", 1, false, true);
    const double zoomedMax = channel.m_xMax;
    g_scope.ZoomToRect(&a, &b);
    step("second zoom", 2, false, true);
    // 0 goes one view back. That lands on the first of the two zooms, from where both directions
    // are open.
    g_scope.ZoomHistory(0);
    step("out", 3, true, true);
    const bool outRestores = channel.m_xMax == zoomedMax;
    // 1 goes forward again to the second zoom, which is the newest view, so nothing lies further
    // in.
    g_scope.ZoomHistory(1);
    step("in", 4, false, true);
    // 2 goes straight to the first view. The limits are compared exactly, since restoring a view
    // must not recompute it with rounding.
    g_scope.ZoomHistory(2);
    step("top", 5, true, false);
    const bool topRestores = channel.m_xMin == xMin && channel.m_xMax == xMax &&
                             channel.m_yMin == yMin && channel.m_yMax == yMax;
    // Already at the top, so nothing changes and the total stays at 5.
    g_scope.ZoomHistory(2);
    step("top with nothing below", 5, true, false);
    // Clearing counts as a change even though the view stays, as it closes the way in; the total
    // becomes 6.
    g_scope.ClearZoomHistory();
    step("clear", 6, false, false);
    if (!outRestores) steps += ", out does not restore the first zoom";
    if (!topRestores) steps += ", top does not restore the first view";
    Report("ZoomToRect/ZoomHistory/ClearZoomHistory, CanZoomIn/CanZoomOut", steps.empty(),
           "wrong after " + steps);
    Report("OSCN_ZOOMCHANGED names the control", g_zoom.count > 0 && !g_zoom.fromOthers,
           "a notification names another window or ID");
}

void CheckPictures() {
    // The screen picture is the reference for all comparisons below, so pending paints have to
    // finish before it is taken.
    Settle();
    const CPixels screen = Screen();
    const RECT client = ClientOf(g_scope);

    CCanvas printed(client.right, client.bottom);
    const BOOL ok = ::PrintWindow(g_scope, printed.dc(), PW_CLIENTONLY);
    const std::string printDiff = Difference(printed.Pixels(), screen);
    Report("PrintWindow shows the screen's pixels", ok && printDiff.empty(),
           ok ? printDiff : "PrintWindow failed");

    std::string why;
    const HBITMAP bitmap = g_scope.CopyPicture();
    const CPixels picture = PixelsOf(bitmap, why);
    // The caller owns the bitmap. PixelsOf has copied its pixels, so it can go before the
    // comparison.
    if (bitmap) ::DeleteObject(bitmap);
    if (why.empty()) why = Difference(picture, screen);
    Report("CopyPicture shows the screen's pixels", why.empty(), why);

    wchar_t directory[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, directory);
    // The process ID in the name keeps two runs at the same time from overwriting each other's
    // files.
    const std::wstring stem =
        std::wstring(directory) + L"consumer_host_" + std::to_wstring(::GetCurrentProcessId());
    // The container is checked along with the pixels, so a file with the extension .png that holds
    // a BMP fails.
    const struct {
        const char* name;
        const wchar_t* extension;
        const GUID& container;
    } files[] = {{"SavePicture .bmp reads back as CopyPicture", L".bmp", GUID_ContainerFormatBmp},
                 {"SavePicture .png reads back as CopyPicture", L".png", GUID_ContainerFormatPng}};
    for (const auto& file : files) {
        const std::wstring path = stem + file.extension;
        const HRESULT saved = g_scope.SavePicture(path.c_str());
        // why may still hold the reason of the check before, and ReadImage leaves it alone on
        // success.
        why.clear();
        if (FAILED(saved)) {
            char text[48];
            std::snprintf(text, sizeof text, "SavePicture gave 0x%08lX",
                          static_cast<unsigned long>(saved));
            why = text;
        } else {
            const CPixels read = ReadImage(path, file.container, why);
            // If CopyPicture gave nothing, its width is 0 and the screen picture stands in, so one
            // failure does not bring down the file checks too.
            if (why.empty()) why = Difference(read, picture.width ? picture : screen);
        }
        ::DeleteFileW(path.c_str());
        Report(file.name, why.empty(), why);
    }

    const std::wstring data = stem + L".csv";
    const HRESULT dataSaved = g_scope.SaveData(data.c_str());
    // Asked before the file is deleted; the attributes are invalid when there is no such file.
    const DWORD attributes = ::GetFileAttributesW(data.c_str());
    ::DeleteFileW(data.c_str());
    Report("SaveData writes a file", dataSaved == S_OK && attributes != INVALID_FILE_ATTRIBUTES);
    // The clipboard is opened only if the copy succeeded, and copied being true here means that it
    // is open. It is therefore closed inside the block and on no other path.
    bool copied = g_scope.CopyToClipboard() && ::OpenClipboard(nullptr);
    if (copied) {
        copied =
            ::IsClipboardFormatAvailable(CF_DIB) && ::IsClipboardFormatAvailable(CF_UNICODETEXT);
        ::CloseClipboard();
    }
    Report("CopyToClipboard puts the picture and the text", copied);
}

// The instrument: owned samples of a square, triggered, measured and read between cursors.
void CheckInstrument() {
    std::vector<double> square(400);
    // Only channel 0 has samples; the remaining pointers are null.
    const double* values[kChannelCount] = {square.data()};
    const auto append = [&](std::uint32_t from) {
        // A period of 40 samples, 10 high and 30 low. from carries the phase on from batch to
        // batch: 400 % 40 is 0, so the second batch starts with a rising edge just as the first
        // did.
        for (std::uint32_t k = 0; k < 400; ++k) square[k] = (from + k) % 40 < 10 ? 1.0 : -1.0;
        g_scope.AppendData(values, 400);
    };
    g_scope.SetLastPoints(200);
    append(0);
    COscilloscopeTrigger trigger;
    trigger.m_mode = tmNormal;
    COscilloscopeTrigger bad = trigger;
    // Only the position is out of order here. The refusal must leave the good trigger in force,
    // which GetTrigger confirms below.
    bad.m_position = 2.0;
    const bool set = g_scope.SetTrigger(trigger) && !g_scope.SetTrigger(bad);
    // Appended after the trigger is set, so this batch has to produce the frame; HostProc counts
    // its notification in g_frames.
    append(400);
    const COscilloscopeTrigger got = g_scope.GetTrigger();
    Report(
        "SetTrigger/GetTrigger/GetTriggerState",
        set && got.m_mode == tmNormal && g_frames > 0 && g_scope.GetTriggerState() == tsTriggered,
        set ? "no triggered frame" : "a trigger was refused, or a bad one taken");
    trigger.m_mode = tmSingle;
    g_scope.SetTrigger(trigger);
    // Single mode takes one frame and stops, so the state after the next batch is tsStopped rather
    // than tsTriggered.
    g_scope.ArmTrigger();
    append(800);
    Report("ArmTrigger", g_scope.GetTriggerState() == tsStopped, "single mode did not stop");

    g_scope.SetMeasurementsVisible(true);
    COscilloscopeMeasurements m = {};
    // Valid channels are 0 to 7, so 8 is refused. That call comes last because it is given the
    // same m, whose period has been compared by then.
    const bool measured = g_scope.GetMeasurements(0, m) && std::fabs(m.m_period - 40) < 0.1 &&
                          g_scope.AreMeasurementsVisible() && !g_scope.GetMeasurements(8, m);
    Report("GetMeasurements/SetMeasurementsVisible", measured, "the square's period is not 40");

    g_scope.SetCursorsVisible(true);
    const double start = g_scope.m_channels[0].m_xMin;
    double x1 = 0, x2 = 0;
    // The NAN call must be refused without moving a cursor or sending a notification, which is why
    // the positions are read back after it and g_cursorMoves has to be exactly 1.
    const bool placed = g_scope.SetCursorPositions(start + 10, start + 90) &&
                        !g_scope.SetCursorPositions(NAN, 0) && g_scope.GetCursorPositions(x1, x2) &&
                        x1 == start + 10 && x2 == start + 90 && g_cursorMoves == 1 &&
                        g_scope.AreCursorsVisible();
    g_scope.GetMeasurements(0, m);
    // Both cursor positions belong to the measured part: 90 - 10 + 1 = 81 samples.
    Report("SetCursorsVisible/SetCursorPositions/GetCursorPositions", placed && m.m_count == 81,
           placed ? "not measured between the cursors" : "the cursors are not where they were set");
    g_scope.SetCursorsVisible(false);
    g_scope.SetMeasurementsVisible(false);
    trigger.m_mode = tmOff;
    g_scope.SetTrigger(trigger);
}

}  // namespace

int main() {
    ::CoInitialize(nullptr);
    WNDCLASSEX wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ::GetModuleHandle(nullptr);
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = TEXT("ConsumerHost");
    // Each creation depends on the one before: without the class there is no host, and without the
    // host no control. A failure anywhere ends as a null control, which is reported and then ends
    // the program.
    const HWND host = ::RegisterClassEx(&wc)
                          ? ::CreateWindowEx(0, TEXT("ConsumerHost"), TEXT("consumer host"),
                                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 640,
                                             480, nullptr, nullptr, wc.hInstance, nullptr)
                          : nullptr;
    const HWND control = host ? g_scope.Create(host, ClientOf(host), nullptr,
                                               WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, kScopeId)
                              : nullptr;
    int children = 0;
    for (HWND c = control ? ::GetWindow(control, GW_CHILD) : nullptr; c;
         c = ::GetWindow(c, GW_HWNDNEXT))
        ++children;
    // Eight strips with a left and a right axis each are 24 children; the top and the bottom axis
    // make 26. They all exist from the start, shown or not.
    Report("Create", control && ::GetParent(control) == host &&
                         ::GetDlgCtrlID(control) == static_cast<int>(kScopeId) && children == 26);
    if (!control) return 1;
    g_zoom.control = control;
    ::ShowWindow(host, SW_SHOWNORMAL);
    Feed();
    Settle();

    // The order matters. The first check shows strips 0 to 2, and later ones read strip 0 on the
    // screen. CheckInstrument comes last, because it replaces the samples and the view.
    CheckVisibility();
    CheckLastPoints();
    CheckGridAndPoints();
    CheckZoom();
    CheckColors();
    CheckPictures();
    CheckInstrument();

    ::DestroyWindow(host);
    std::printf("consumer host (%s): %d check%s failed\n", sizeof(TCHAR) == 1 ? "ANSI" : "Unicode",
                g_failed, g_failed == 1 ? "" : "s");
    ::CoUninitialize();
    return g_failed;
}
