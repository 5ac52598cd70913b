// Whole paints of a channel compared with the plain per-call drawing, pixel for pixel: the
// faster drawing must never show anything else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dib.h"
#include "parent.h"
#include "reference_paint.h"
#include "scope/channel.h"
#include "scope_fixtures.h"

namespace {

constexpr int kFar = 1 << 26;  // as far from the strip as the projection ever puts a point

struct Scene {
    const char* name;
    int width, height;
    int style;
    bool grid;
    COLORREF line, fill;
    double xMin, xMax, yMin, yMax;  // the view, for the grid and for projecting samples
    std::vector<double> samples;    // projected when given...
    std::vector<POINT> points;      // ...else these points as they stand
};

std::vector<double> Sine(int count, double periods, double amplitude = 1.0) {
    std::vector<double> v(count);
    for (int i = 0; i < count; ++i) v[i] = amplitude * std::sin(i * periods * 6.283185307 / count);
    return v;
}

// Points on and around every edge and corner of a w x h strip, a few pixels in and out.
std::vector<POINT> AroundTheEdges(int w, int h) {
    std::vector<POINT> p;
    for (int d : {-7, -5, -3, -1, 0, 1, 2, 4}) {
        p.push_back({d, h / 2});
        p.push_back({w - 1 - d, h / 2});
        p.push_back({w / 2, d});
        p.push_back({w / 2, h - 1 - d});
        p.push_back({d, d});
        p.push_back({w - 1 - d, d});
        p.push_back({d, h - 1 - d});
        p.push_back({w - 1 - d, h - 1 - d});
    }
    return p;
}

// 1000 points crowded into a strip, each marker overlapping its neighbours.
std::vector<POINT> Crowded(int w, int h) {
    std::vector<POINT> p;
    unsigned seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1103515245u + 12345u;
        p.push_back({static_cast<LONG>(i * w / 1000), static_cast<LONG>((seed >> 16) % h)});
    }
    return p;
}

std::vector<Scene> Scenes() {
    std::vector<Scene> scenes;
    const COLORREF white = 0xFFFFFF, yellow = 0x00FFFF, red = 0x0000FF;
    for (int style = -1; style <= 7; ++style) {
        for (bool grid : {true, false}) {
            scenes.push_back(
                {"sine", 300, 120, style, grid, white, yellow, 0, 99, -1.1, 1.1, Sine(100, 2), {}});
            scenes.push_back({"edges",
                              61,
                              41,
                              style,
                              grid,
                              red,
                              yellow,
                              0,
                              1,
                              0,
                              1,
                              {},
                              AroundTheEdges(61, 41)});
        }
        scenes.push_back({"crowded",
                          300,
                          100,
                          style,
                          true,
                          white,
                          yellow,
                          0,
                          999,
                          0,
                          99,
                          {},
                          Crowded(300, 100)});
        scenes.push_back(
            {"one colour", 200, 80, style, true, yellow, yellow, 0, 49, -1, 1, Sine(50, 1), {}});
        scenes.push_back(
            {"single point", 40, 30, style, true, white, yellow, 0, 1, 0, 1, {}, {{20, 15}}});
        scenes.push_back({"no samples", 100, 50, style, true, white, yellow, 0, 99, 0, 1, {}, {}});
        scenes.push_back({"far points",
                          120,
                          60,
                          style,
                          true,
                          white,
                          red,
                          0,
                          1,
                          0,
                          1,
                          {},
                          {{-kFar, 30},
                           {60, 30},
                           {kFar, -kFar},
                           {60, kFar},
                           {-kFar, -kFar},
                           {30, 10},
                           {kFar, kFar},
                           {0, 59}}});
    }
    // Zoomed into the middle of a sine, and so deep that the grid's steps are a few units in
    // the last place and the samples project to the clamped extremes.
    scenes.push_back({"zoomed",
                      300,
                      120,
                      psUTriangle,
                      true,
                      white,
                      yellow,
                      40.5,
                      52.25,
                      -0.3,
                      0.7,
                      Sine(100, 3),
                      {}});
    scenes.push_back({"deeply zoomed",
                      300,
                      120,
                      psCircle,
                      true,
                      white,
                      yellow,
                      50,
                      50 + 1e-12,
                      0.5,
                      0.5 + 1e-13,
                      Sine(100, 3),
                      {}});
    scenes.push_back({"huge values",
                      300,
                      120,
                      psDiamond,
                      true,
                      white,
                      yellow,
                      0,
                      99,
                      -1e300,
                      1e300,
                      Sine(100, 2, 1e300),
                      {}});
    return scenes;
}

struct PaintIdentity : CChannelTest {
    // Sets the channel up for the scene; the channel window is w x h.
    void Prepare(COscilloscopeChannel& channel, const Scene& s) {
        Make(channel, s.width, s.height);
        m_host.m_gridVisible = s.grid;
        m_host.m_pointStyle = s.style;
        channel.m_lineColor = s.line;
        channel.m_markerColor = s.fill;
        channel.m_xMin = s.xMin;
        channel.m_xMax = s.xMax;
        channel.SetYRange(s.yMin, s.yMax);
        channel.m_firstIndex = 0;
        Feed(channel, s.samples.empty() ? std::vector<double>(s.points.size(), 0.0) : s.samples);
        if (s.samples.empty())
            for (std::size_t i = 0; i < s.points.size(); ++i) channel.m_points[i] = s.points[i];
    }
};

void ExpectEveryScene(PaintIdentity& test, int dpi) {
    for (const Scene& s : Scenes()) {
        SCOPED_TRACE(std::string(s.name) + " style " + std::to_string(s.style) +
                     (s.grid ? " grid" : "") + " at " + std::to_string(dpi) + " dpi");
        COscilloscopeChannel channel;
        channel.SetDpi(dpi);
        test.Prepare(channel, s);
        ASSERT_EQ(channel.GetDpi(), dpi);
        IOscilloscopeHost& host = test.m_host;
        const RECT client = {0, 0, s.width, s.height};
        CDib reference(s.width, s.height), direct(s.width, s.height), plain(s.width, s.height);
        ReferencePaint(channel, host, reference.dc(), client);
        const CPixelBuffer surface = direct.surface();
        channel.DrawContent(direct.dc(), client, &surface);
        channel.DrawContent(plain.dc(), client);  // without the bits: every step through GDI
        EXPECT_EQ(reference.Difference(direct), "");
        EXPECT_EQ(reference.Difference(plain), "");
        channel.DestroyWindow();
    }
}

TEST_F(PaintIdentity, EveryScenePaintsThePixelsOfThePlainDrawing) {
    ExpectEveryScene(*this, 96);
}

// Larger markers, a longer reach and longer dots: the sprites and the raster follow the sizes.
TEST_F(PaintIdentity, EverySceneAtAScaledDpiPaintsThePixelsOfThePlainDrawing) {
    for (int dpi : {120, 144, 192, 288, 384}) ExpectEveryScene(*this, dpi);
}

// The marker's pixels are kept between paints: a change of style or of a colour must show.
TEST_F(PaintIdentity, AKeptMarkerFollowsItsStyleAndColours) {
    COscilloscopeChannel channel;
    Scene s = {"sine", 200, 80, psUTriangle, false,       0xFFFFFF, 0x00FFFF,
               0,      49,  -1, 1,           Sine(50, 1), {}};
    Prepare(channel, s);
    const RECT client = {0, 0, s.width, s.height};
    const auto same = [&] {
        CDib reference(s.width, s.height), direct(s.width, s.height);
        ReferencePaint(channel, m_host, reference.dc(), client);
        const CPixelBuffer surface = direct.surface();
        channel.DrawContent(direct.dc(), client, &surface);
        return reference.Difference(direct);
    };
    EXPECT_EQ(same(), "");
    m_host.m_pointStyle = psXCross;
    EXPECT_EQ(same(), "");
    channel.m_lineColor = 0x0000FF;
    EXPECT_EQ(same(), "");
    channel.m_markerColor = 0xFF0000;
    m_host.m_pointStyle = psDiamond;
    EXPECT_EQ(same(), "");
}

// Through the window's own paint, read back from the screen.
TEST_F(PaintIdentity, TheWindowShowsThePixelsOfThePlainDrawing) {
    ShowOnScreen();
    COscilloscopeChannel channel;
    const Scene s = {"sine", 300, 120,  psUTriangle, true,         0xFFFFFF, 0x00FFFF,
                     0,      99,  -1.1, 1.1,         Sine(100, 2), {}};
    Prepare(channel, s);
    channel.Invalidate(FALSE);
    channel.UpdateWindow();
    CDib reference(s.width, s.height);
    ReferencePaint(channel, m_host, reference.dc(), RECT{0, 0, s.width, s.height});
    EXPECT_EQ(reference.Difference(*Screen(channel)), "");
}

}  // namespace
