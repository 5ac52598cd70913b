// Paints of a part of a window: every part has the pixels of the whole picture at its place,
// and a strip too large for one bitmap still shows what is on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dib.h"
#include "parent.h"
#include "scope/axis.h"
#include "scope/channel.h"
#include "scope/core/rects.h"
#include "scope/oscilloscope.h"
#include "scope_fixtures.h"

namespace {

constexpr std::uint8_t kGround = 0x5A;  // every byte of a canvas before a paint: no scene draws it

// "" when part holds the pixels of whole in r (part's (0, 0) is r's corner), else the first
// pixel that differs.
std::string PartDifference(const CDib& whole, const CDib& part, const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (part.Pixel(x - r.left, y - r.top) != whole.Pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

// "" when dib holds inside's pixels in r and outside's everywhere else.
std::string Difference(const CDib& dib, const CDib& inside, const CDib& outside, const RECT& r) {
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x) {
            const bool in = Contains(r, x, y);
            if (dib.Pixel(x, y) != (in ? inside : outside).Pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")" +
                       (in ? " inside" : " outside");
        }
    return "";
}

// Rectangles inside a w x h area: the whole, single pixels at the corners, thin rows and columns,
// and random ones.
std::vector<RECT> Regions(int w, int h, unsigned seed, int count) {
    std::vector<RECT> r = {{0, 0, w, h},
                           {0, 0, 1, 1},
                           {w - 1, h - 1, w, h},
                           {0, h / 2, w, h / 2 + 1},
                           {w / 3, 0, w / 3 + 1, h},
                           {1, 1, w - 1, h - 1}};
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        const int x0 = static_cast<int>(rng() % w), x1 = static_cast<int>(rng() % w);
        const int y0 = static_cast<int>(rng() % h), y1 = static_cast<int>(rng() % h);
        r.push_back(
            {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1});
    }
    return r;
}

// The content of r alone, as a paint of r composes it, into a bitmap of r's size.
void PaintPart(COscilloscopeChannel& channel, const RECT& client, const RECT& r, bool direct,
               CDib& part) {
    ::SetViewportOrgEx(part.dc(), -r.left, -r.top, nullptr);
    CPixelBuffer surface = part.surface();
    surface.m_left = r.left;
    surface.m_top = r.top;
    channel.DrawContent(part.dc(), client, direct ? &surface : nullptr);
    ::SetViewportOrgEx(part.dc(), 0, 0, nullptr);
}

// Whether dib shows the colour anywhere.
bool Shows(const CDib& dib, COLORREF color) {
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            if (dib.Pixel(x, y) == color) return true;
    return false;
}

struct ChannelScene {
    const char* name;
    int style;
    bool grid;
    const wchar_t* label;
    int samples;  // over the width: many more than columns are decimated
    COLORREF line;
};

const ChannelScene kChannelScenes[] = {
    {"trace", psNone, false, nullptr, 100, 0xFFFFFF},
    {"grid and name", psNone, true, L"ch1", 100, 0xFFFFFF},
    {"up triangles", psUTriangle, true, nullptr, 60, 0xFFFFFF},
    {"down triangles", psDTriangle, false, L"ch2", 60, 0xFFFFFF},
    {"diamonds", psDiamond, true, nullptr, 60, 0x00FF00},
    {"circles", psCircle, true, L"volts", 60, 0xFFFFFF},
    {"crosses", psCross, false, nullptr, 60, 0xFFFFFF},
    {"x crosses", psXCross, true, nullptr, 60, 0xFFFFFF},
    {"decimated with markers", psDiamond, true, L"fast", 20000, 0xFFFFFF},
    {"decimated", psNone, true, nullptr, 20000, 0x00FFFF},
    {"palette-relative colour", psCircle, true, L"gdi", 60, PALETTERGB(200, 10, 10)},
};

struct RegionPaint : CChannelTest {
    static constexpr int kW = 240, kH = 90;

    void Prepare(COscilloscopeChannel& channel, const ChannelScene& s, int w = kW, int h = kH) {
        Make(channel, w, h);
        m_host.m_gridVisible = s.grid;
        m_host.m_pointStyle = s.style;
        channel.m_lineColor = s.line;
        channel.m_markerColor = 0x00FFFF;
        channel.m_gridColor = 0x808080;
        channel.SetName(s.label, s.label ? L"V" : nullptr);
        std::vector<double> v(s.samples);
        // A sine, steep enough to cross rows, with a spike and a NaN inside it.
        for (int i = 0; i < s.samples; ++i) v[i] = std::sin(i * 12.0 / s.samples) + (i % 7) * 0.01;
        v[s.samples / 3] = 3.0;
        v[s.samples / 2] = std::nan("");
        channel.m_xMin = 0;
        channel.m_xMax = s.samples - 1;
        channel.SetYRange(-1.2, 1.2);
        channel.m_firstIndex = 0;
        Feed(channel, std::move(v));
    }
};

// Every drawing step, into the pixels and through GDI, composed for a part of the picture: the
// whole picture's pixels at that place.
TEST_F(RegionPaint, EveryPartOfAChannelHasTheWholePicturesPixels) {
    for (const ChannelScene& s : kChannelScenes) {
        COscilloscopeChannel channel;
        Prepare(channel, s);
        EXPECT_EQ(channel.m_decimated, s.samples > kW) << s.name;
        const RECT client = {0, 0, kW, kH};
        for (const bool direct : {true, false}) {
            SCOPED_TRACE(std::string(s.name) + (direct ? ", into the pixels" : ", through GDI"));
            CDib whole(kW, kH);
            const CPixelBuffer surface = whole.surface();
            channel.DrawContent(whole.dc(), client, direct ? &surface : nullptr);
            for (const RECT& r : Regions(kW, kH, 7, 25)) {
                CDib part(r.right - r.left, r.bottom - r.top);
                PaintPart(channel, client, r, direct, part);
                ASSERT_EQ(PartDifference(whole, part, r), "")
                    << "part " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
            }
        }
        channel.DestroyWindow();
    }
}

// The window's own paints of a part: WM_PAINT of an invalidated rectangle changes the screen
// there alone, and a print into a clipped bitmap fills only what the clip lets through. Parts
// reach beyond the client area too.
TEST_F(RegionPaint, PaintsAndPrintsOfAPartPutTheWholePicturesPixelsInPlace) {
    ShowOnScreen();
    const ChannelScene& s = kChannelScenes[8];  // markers, grid, name, decimated
    COscilloscopeChannel channel;
    Prepare(channel, s);
    const RECT client = {0, 0, kW, kH};
    const auto picture = [&](CDib& dib) {
        const CPixelBuffer surface = dib.surface();
        channel.DrawContent(dib.dc(), client, &surface);
    };
    CDib before(kW, kH), after(kW, kH);
    picture(before);
    channel.m_lineColor = 0xFF00FF;  // what the parts show anew
    picture(after);
    std::vector<RECT> regions = Regions(kW, kH, 3, 8);
    regions.push_back({-20, -10, 30, 40});
    regions.push_back({kW - 10, kH - 5, kW + 40, kH + 40});
    for (const RECT& r : regions) {
        SCOPED_TRACE(testing::Message()
                     << "part " << r.left << "," << r.top << " to " << r.right << "," << r.bottom);
        const RECT inside = Intersection(r, client);
        channel.m_lineColor = 0xFFFFFF;
        ::RedrawWindow(channel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ASSERT_EQ(Screen(channel)->Difference(before), "");
        channel.m_lineColor = 0xFF00FF;
        ::RedrawWindow(channel, &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(Difference(*Screen(channel), after, before, inside), "") << "WM_PAINT";

        CDib printed(kW, kH), ground(kW, kH);
        printed.Fill(kGround);
        ground.Fill(kGround);
        ::IntersectClipRect(printed.dc(), r.left, r.top, r.right, r.bottom);
        channel.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(printed.dc()), PRF_CLIENT);
        ::SelectClipRgn(printed.dc(), nullptr);
        EXPECT_EQ(Difference(printed, after, ground, inside), "") << "WM_PRINTCLIENT";
    }
    // A print at an offset, as the control prints its children: the same pixels, moved.
    CDib printed(kW + 30, kH + 20);
    ::SetViewportOrgEx(printed.dc(), 30, 20, nullptr);
    channel.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(printed.dc()), PRF_CLIENT);
    ::SetViewportOrgEx(printed.dc(), 0, 0, nullptr);
    CDib moved(kW, kH);
    ::BitBlt(moved.dc(), 0, 0, kW, kH, printed.dc(), 30, 20, SRCCOPY);
    EXPECT_EQ(moved.Difference(after), "");
}

// A strip of the largest size a window takes: its whole bitmap would need 4 GB, but what is on
// screen, the part inside its parent, shows the trace.
TEST_F(RegionPaint, AStripTooLargeForOneBitmapShowsWhatIsOnScreen) {
    ShowOnScreen();
    constexpr int kHuge = 32767;
    const ChannelScene s = {"huge", psDiamond, true, L"ch1", 100000, 0xFFFFFF};
    COscilloscopeChannel channel;
    Prepare(channel, s, kHuge, kHuge);
    RECT client = {};
    channel.GetClientRect(&client);
    ASSERT_EQ(client.right, kHuge);
    ASSERT_EQ(client.bottom, kHuge);
    ::RedrawWindow(channel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The parent's client area is what can be seen of the strip.
    RECT seen = {};
    ::GetClientRect(m_parent, &seen);
    CDib screen(seen.right, seen.bottom);
    screen.CopyFrom(channel);
    CDib want(seen.right, seen.bottom);
    PaintPart(channel, client, seen, true, want);
    EXPECT_EQ(screen.Difference(want), "");
    EXPECT_TRUE(Shows(screen, s.line));
}

// The whole control at that size: its strips and axes show on screen what their whole pictures
// have there, the trace included.
using RegionControl = CControlTest;

TEST_F(RegionControl, AControlTooLargeForOneBitmapShowsItsTraceOnScreen) {
    const HWND huge = CreateStatic(m_parent, WS_CHILD | WS_VISIBLE, RECT{0, 0, 32767, 32767});
    ASSERT_TRUE(huge);
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(huge));
    scope.m_marginEnabled = false;
    ShowAndFeed(scope);
    // The first channel from the top of its strip to the bottom over its first sample, so that
    // its trace crosses the strip's corner that is on screen.
    m_samples[0].assign(100, -1.0);
    m_samples[0][0] = 1.0;
    m_values[0] = m_samples[0].data();
    scope.SetData(100, m_values, 100);
    ::RedrawWindow(huge, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    COscilloscopeChannel& channel = scope.m_channels[0];
    RECT client = {};
    channel.GetClientRect(&client);
    ASSERT_GT(client.right, 30000);
    // What is seen of the strip: the parent's client area, in the strip's coordinates.
    RECT seen = {};
    ::GetClientRect(m_parent, &seen);
    ::MapWindowPoints(m_parent, channel, reinterpret_cast<POINT*>(&seen), 2);
    seen = Intersection(seen, client);
    ASSERT_FALSE(IsEmpty(seen));
    CDib screen(seen.right - seen.left, seen.bottom - seen.top);
    const HDC dc = ::GetDC(channel);
    ::BitBlt(screen.dc(), 0, 0, screen.width(), screen.height(), dc, seen.left, seen.top, SRCCOPY);
    ::ReleaseDC(channel, dc);
    CDib want(screen.width(), screen.height());
    PaintPart(channel, client, seen, true, want);
    EXPECT_EQ(screen.Difference(want), "");
    EXPECT_TRUE(Shows(screen, channel.m_lineColor));
    scope.DestroyWindow();
}

// The axes compose only what the clip lets through, on the composed path and the per-call one:
// each part has the whole paint's pixels at its place, labels and ticks that stick out
// included.
TEST_F(RegionPaint, EveryPartOfAnAxisHasTheWholePaintsPixels) {
    struct AxisScene {
        const char* name;
        int width, height;
        bool horizontal, topRight;
        COLORREF line;  // a palette-relative one leaves the paint to the per-call drawing
    } const scenes[] = {
        {"bottom, composed", 300, 40, true, false, RGB(0, 0, 0)},
        {"top, composed", 300, 40, true, true, RGB(0, 0, 0)},
        {"left, composed", 60, 150, false, false, RGB(0, 0, 0)},
        {"right, per call", 60, 150, false, true, PALETTERGB(0, 0, 0)},
        {"bottom, per call", 300, 40, true, false, PALETTERGB(0, 0, 0)},
    };
    constexpr int kMargin = 30;  // around the axis, where its labels may reach
    for (const AxisScene& s : scenes) {
        SCOPED_TRACE(s.name);
        COscilloscopeAxis axis;
        ASSERT_TRUE(
            axis.Create(m_parent, RECT{0, 0, s.width, s.height}, nullptr, WS_CHILD | WS_VISIBLE));
        axis.m_horizontal = s.horizontal;
        axis.m_topRight = s.topRight;
        axis.m_backColor = RGB(255, 255, 255);
        axis.m_lineColor = s.line;
        axis.RecalcScale();
        axis.SetRange(-0.37, 12.5);
        const int w = s.width + 2 * kMargin, h = s.height + 2 * kMargin;
        const auto print = [&](CDib& dib, const RECT* clip) {
            dib.Fill(kGround);
            ::SetViewportOrgEx(dib.dc(), kMargin, kMargin, nullptr);
            if (clip)
                ::IntersectClipRect(dib.dc(), clip->left, clip->top, clip->right, clip->bottom);
            axis.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
            ::SelectClipRgn(dib.dc(), nullptr);
            ::SetViewportOrgEx(dib.dc(), 0, 0, nullptr);
        };
        CDib whole(w, h), ground(w, h);
        print(whole, nullptr);
        ground.Fill(kGround);
        ASSERT_NE(whole.Difference(ground), "");
        for (RECT r : Regions(w, h, 5, 25)) {
            ::OffsetRect(&r, -kMargin, -kMargin);  // in the axis's coordinates
            CDib part(w, h);
            print(part, &r);
            RECT at = r;
            ::OffsetRect(&at, kMargin, kMargin);
            ASSERT_EQ(Difference(part, whole, ground, at), "")
                << "part " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
        }
        axis.DestroyWindow();
    }
}

}  // namespace
