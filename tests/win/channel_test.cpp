// The channel window: its painting read back from a DIB section, and its mouse selection
// reported to a fake host.
#include "scope/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dib.h"
#include "framework/gdi.h"
#include "parent.h"
#include "scope/core/scale.h"
#include "scope_fixtures.h"

namespace {

constexpr COLORREF kBack = 0x000000, kLine = 0xFFFFFF, kGrid = 0x808080, kMarker = 0x00FFFF;

struct Channel : CChannelTest {
    // A channel window with the grid off, the rest as the container sets it up.
    void Make(COscilloscopeChannel& channel, int width, int height) {
        CChannelTest::Make(channel, width, height);
        m_host.m_gridVisible = false;
    }
    // One point at exactly (x, y) of a width x height client.
    void PointAt(COscilloscopeChannel& channel, int x, int y, int width, int height) {
        channel.m_xMin = 0;
        channel.m_xMax = width;  // one unit a pixel
        channel.SetYRange(0, height);
        Feed(channel, {static_cast<double>(height - 1 - y)});
        channel.m_firstIndex = x;
        channel.UpdatePoints();
        ASSERT_EQ(channel.m_points[0].x, x);
        ASSERT_EQ(channel.m_points[0].y, y);
    }
    // A 100 x 50 strip with the grid and "UTriangle" markers, showing 100 samples of value(i).
    template <class F>
    void MakeMarked(COscilloscopeChannel& channel, F&& value) {
        Make(channel, 100, 50);
        m_host.m_gridVisible = true;
        m_host.m_pointStyle = psUTriangle;
        channel.m_xMin = 0;
        channel.m_xMax = 99;
        std::vector<double> samples(100);
        for (int i = 0; i < 100; ++i) samples[i] = value(i);
        Feed(channel, samples);
        channel.AutoRange();
    }
    static std::vector<std::string> Paint(COscilloscopeChannel& channel, const CDib& dib) {
        const RECT client = {0, 0, dib.width(), dib.height()};
        const CPixelBuffer surface = dib.surface();  // as a paint draws: into the bits
        channel.DrawContent(dib.dc(), client, &surface);
        return dib.Picture(0, 0, dib.width(), dib.height(),
                           {{kBack, '.'}, {kLine, 'L'}, {kGrid, 'g'}, {kMarker, 'm'}});
    }
};

TEST_F(Channel, CreationWritesTheDefaultsAndDestructionReleasesThePoints) {
    COscilloscopeChannel channel;
    channel.m_lineColor = 0x123456;
    Make(channel, 200, 100);
    EXPECT_EQ(channel.m_lineColor, kLine);
    EXPECT_EQ(channel.m_xScale, 200);  // WM_SIZE projected for the client size
    EXPECT_EQ(channel.m_yScale, 100);
    Feed(channel, {1, 2, 3});
    channel.DestroyWindow();
    EXPECT_EQ(channel.m_points, nullptr);
}

TEST_F(Channel, BackgroundFillsTheWholeStrip) {
    COscilloscopeChannel channel;
    Make(channel, 60, 30);
    channel.m_backColor = 0x102030;
    CDib dib(60, 30);
    channel.DrawContent(dib.dc(), RECT{0, 0, 60, 30});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(dib.Pixel(x, y), 0x102030u) << x << "," << y;
}

TEST_F(Channel, GridLinesAreDottedAtTheTicksOfTheViewRanges) {
    COscilloscopeChannel channel;
    Make(channel, 200, 110);
    m_host.m_gridVisible = true;
    channel.m_xMin = 0;
    channel.m_xMax = 99;
    channel.SetYRange(-1.1, 1.1);
    channel.UpdatePoints();
    CDib dib(200, 110);
    const auto rows = Paint(channel, dib);

    std::vector<int> columns, lines;
    ForEachTick(0, 99, NiceStep(0, 99), [&](double g) {
        columns.push_back(ValueToPixel(g, 0, channel.m_xScale, true, 0));
    });
    ForEachTick(-1.1, 1.1, NiceStep(-1.1, 1.1), [&](double g) {
        lines.push_back(ValueToPixel(g, -1.1, channel.m_yScale, false, 110));
    });
    ASSERT_EQ(columns.size(), 11u);  // -10 .. 90, the first left of the strip
    EXPECT_LT(columns[0], 0);
    ASSERT_EQ(lines.size(), 6u);  // -1.5 .. 1.0, the first below the strip
    EXPECT_GE(lines[0], 110);

    const auto isColumn = [&](int x) { return std::count(columns.begin(), columns.end(), x) > 0; };
    const auto isLine = [&](int y) { return std::count(lines.begin(), lines.end(), y) > 0; };
    for (int x = 0; x < 200; ++x) {
        int grid = 0, back = 0;
        for (int y = 0; y < 110; ++y) {
            const char c = rows[y][x];
            ASSERT_TRUE(c == 'g' || c == '.') << x << "," << y;
            if (!isLine(y)) (c == 'g' ? grid : back) += 1;
        }
        if (isColumn(x)) {
            EXPECT_GT(grid, 30) << "column " << x;  // dotted: grid colour with gaps
            EXPECT_GT(back, 10) << "column " << x;  // in the background colour
        } else {
            EXPECT_EQ(grid, 0) << "column " << x;
        }
    }
    for (int y = 0; y < 110; ++y) {
        int grid = 0;
        for (int x = 0; x < 200; ++x)
            if (!isColumn(x) && rows[y][x] == 'g') ++grid;
        EXPECT_EQ(grid > 50, isLine(y)) << "row " << y;
    }
}

TEST_F(Channel, GridOffCreatesNoPenAndDrawsNothing) {
    COscilloscopeChannel channel;
    Make(channel, 50, 20);
    CDib dib(50, 20);
    const long created = CGdiCount::s_created;
    channel.DrawGrid(dib.dc(), RECT{0, 0, 50, 20});
    EXPECT_EQ(CGdiCount::s_created, created);
    EXPECT_EQ(Paint(channel, dib), std::vector<std::string>(20, std::string(50, '.')));
}

TEST_F(Channel, TraceJoinsThePointsAndLeavesOutTheLast) {
    COscilloscopeChannel channel;
    Make(channel, 12, 12);
    channel.m_xMin = 0;
    channel.m_xMax = 12;
    channel.SetYRange(0, 12);
    Feed(channel, {1, 2, 3});
    const POINT corners[] = {{2, 5}, {8, 5}, {8, 9}};
    std::copy(std::begin(corners), std::end(corners), channel.m_points.get());
    CDib dib(12, 12);
    const std::vector<std::string> want = {"............", "............", "............",
                                           "............", "............", "..LLLLLLL...",
                                           "........L...", "........L...", "........L...",
                                           "............", "............", "............"};
    EXPECT_EQ(Paint(channel, dib), want);
}

TEST_F(Channel, EachMarkerHasItsFootprintAndColours) {
    struct Case {
        int style;
        int left, top, right, bottom;  // inclusive bounding box around the point (20, 20)
        bool filled;
    } const cases[] = {
        {psUTriangle, 17, 16, 23, 23, true}, {psDTriangle, 17, 17, 23, 24, true},
        {psDiamond, 17, 15, 23, 25, true},   {psCircle, 17, 17, 23, 23, true},
        {psCross, 17, 17, 23, 23, false},    {psXCross, 17, 17, 23, 23, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        COscilloscopeChannel channel;
        Make(channel, 41, 41);
        m_host.m_pointStyle = c.style;
        PointAt(channel, 20, 20, 41, 41);
        CDib dib(41, 41);
        const auto rows = Paint(channel, dib);  // one point: a marker and no trace
        int left = 41, top = 41, right = -1, bottom = -1, line = 0, fill = 0;
        for (int y = 0; y < 41; ++y) {
            for (int x = 0; x < 41; ++x) {
                const char p = rows[y][x];
                ASSERT_TRUE(p == '.' || p == 'L' || p == 'm') << x << "," << y;
                if (p == '.') continue;
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
                (p == 'L' ? line : fill) += 1;
            }
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(bottom, c.bottom);
        EXPECT_GT(line, 0);
        EXPECT_EQ(fill > 0, c.filled);
    }
}

TEST_F(Channel, MarkersReachingInFromOutsideAreStillDrawn) {
    struct Case {
        int style, x, y, seenX, seenY;  // a point outside, and the pixel of its marker inside
    } const cases[] = {
        {psCross, -3, 10, 0, 10},  // the arm from x - 3 to x + 3 ends in column 0
        {psDiamond, 10, -5, 10, 0},
        {psDiamond, 10, 25, 10, 20},  // just below a 21-row strip
        {psCircle, 23, 10, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " at " << c.x << "," << c.y);
        COscilloscopeChannel channel;
        Make(channel, 21, 21);
        m_host.m_pointStyle = c.style;
        PointAt(channel, 10, 10, 21, 21);
        channel.m_points[0] = {c.x, c.y};
        CDib dib(21, 21);
        EXPECT_EQ(Paint(channel, dib)[c.seenY][c.seenX], 'L');
    }
}

// However many points share a pixel, the picture is that of drawing every marker in turn.
TEST_F(Channel, MarkersAtRepeatedPointsDrawTheSamePicture) {
    for (int style = psUTriangle; style <= psXCross; ++style) {
        SCOPED_TRACE(style);
        COscilloscopeChannel channel;
        Make(channel, 60, 40);
        m_host.m_pointStyle = style;
        channel.m_xMin = 0;
        channel.m_xMax = 200;  // about three samples a column
        channel.SetYRange(-1, 1);
        std::vector<double> samples(200);
        for (int i = 0; i < 200; ++i) samples[i] = std::sin(i * 0.05) * (i % 7 == 0 ? 0.5 : 1);
        Feed(channel, samples);
        CDib all(60, 40), oneByOne(60, 40);
        const RECT client = {0, 0, 60, 40};
        const CPixelBuffer surface = all.surface();
        channel.DrawContent(all.dc(), client, &surface);
        channel.DrawContent(oneByOne.dc(), client);  // background and trace, then the markers:
        std::unique_ptr<POINT[]> points = std::move(channel.m_points);
        const std::uint32_t count = channel.m_count;
        channel.m_count = 1;
        for (std::uint32_t i = 0; i < count; ++i) {
            channel.m_points.reset(new POINT[1]{points[i]});
            channel.DrawMarkers(oneByOne.dc(), client);
        }
        EXPECT_EQ(all.Difference(oneByOne), "");
    }
}

TEST_F(Channel, NoMarkersForStyleNoneOrAValueOutOfRange) {
    for (int style : {int(psNone), 7, -1}) {
        SCOPED_TRACE(style);
        COscilloscopeChannel channel;
        Make(channel, 21, 21);
        m_host.m_pointStyle = style;
        PointAt(channel, 10, 10, 21, 21);
        CDib dib(21, 21);
        const long created = CGdiCount::s_created;
        channel.DrawMarkers(dib.dc(), RECT{0, 0, 21, 21});
        EXPECT_EQ(CGdiCount::s_created - created, style == psNone ? 0 : 2);
        EXPECT_EQ(Paint(channel, dib), std::vector<std::string>(21, std::string(21, '.')));
    }
}

TEST_F(Channel, WithoutASampleBufferOnlyBackgroundAndGrid) {
    COscilloscopeChannel channel;
    Make(channel, 40, 40);
    m_host.m_gridVisible = true;
    m_host.m_pointStyle = psCircle;
    Feed(channel, {0.1, 0.5, 0.9});
    channel.m_values = nullptr;
    CDib dib(40, 40);
    for (const std::string& row : Paint(channel, dib))
        EXPECT_EQ(row.find_first_not_of(".g"), std::string::npos) << row;
}

TEST_F(Channel, DeepZoomsAndDegenerateRangesPaintAndEnd) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double min, max;
    } const cases[] = {{1e16, 1e16 + 4}, {1, 1 + 2e-16}, {5, 5}, {0, inf}, {nan, nan}, {-inf, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        COscilloscopeChannel channel;
        Make(channel, 30, 20);
        m_host.m_gridVisible = true;
        m_host.m_pointStyle = psDiamond;
        Feed(channel, {1, 2, 3, -1e300, 1e300});
        channel.m_xMin = c.min;
        channel.m_xMax = c.max;
        channel.SetYRange(c.min, c.max);
        channel.UpdatePoints();
        for (std::uint32_t i = 0; i < channel.m_count; ++i) {
            EXPECT_LE(std::abs(channel.m_points[i].x), 1 << 27);
            EXPECT_LE(std::abs(channel.m_points[i].y), 1 << 27);
        }
        CDib dib(30, 20);
        Paint(channel, dib);  // ends, whatever it shows
        channel.SendMessage(WM_PAINT);
    }
}

TEST_F(Channel, PaintingLeavesNoGdiObjectBehind) {
    COscilloscopeChannel channel;
    MakeMarked(channel, [](int i) { return i % 7; });
    channel.UpdatePoints();
    CDib dib(100, 50);
    const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
    for (int i = 0; i < 2000; ++i) channel.DrawContent(dib.dc(), RECT{0, 0, 100, 50});
    for (int i = 0; i < 200; ++i) channel.SendMessage(WM_PAINT);  // memory context and bitmap too
    // Grid pen, trace pen, marker pen and brush. A paint draws into the strip's context and
    // bitmap, made once and kept while the size stays, and writes the rest into its bits, the
    // markers from the marker's pixels, taken once with a context, bitmap, pen and brush of their
    // own.
    EXPECT_EQ(CGdiCount::s_created - created, 2000 * 4 + 2 + 4);
    EXPECT_EQ(CGdiCount::s_deleted - deleted, CGdiCount::s_created - created - 2);
    // The kept context and bitmap go with the window.
    channel.DestroyWindow();
    EXPECT_EQ(CGdiCount::s_deleted - deleted, CGdiCount::s_created - created);
}

// A strip that changes size draws its pictures in a bitmap of the new size: the old one goes, and
// what shows is the picture at the new size, however the size went.
TEST_F(Channel, TheKeptBitmapFollowsTheSize) {
    ShowOnScreen();
    COscilloscopeChannel channel;
    MakeMarked(channel, [](int i) { return (i * 37) % 11; });
    const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
    for (const SIZE size : {SIZE{100, 50}, SIZE{60, 80}, SIZE{160, 20}, SIZE{60, 80}}) {
        channel.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        channel.UpdatePoints();
        {
            const CClientDC dc(channel);
            channel.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(dc)), 0);
        }
        CDib expected(size.cx, size.cy);
        channel.DrawContent(expected.dc(), RECT{0, 0, size.cx, size.cy});
        EXPECT_EQ(Screen(channel)->Difference(expected), "") << size.cx << " x " << size.cy;
        // One context and one bitmap kept, whatever sizes came before.
        EXPECT_EQ(CGdiCount::s_created - created - (CGdiCount::s_deleted - deleted), 2);
    }
    channel.DestroyWindow();
    EXPECT_EQ(CGdiCount::s_created - created - (CGdiCount::s_deleted - deleted), 0);
}

// A NaN between samples leaves a gap: the trace ends at the point before it and starts again
// at the point after it, and it has no marker. The picture is that of the two halves drawn as
// separate series, on the direct path and through GDI alike.
TEST_F(Channel, ANaNSampleBreaksTheTraceAndHasNoMarker) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RECT client = {0, 0, 40, 20};
    for (const bool direct : {true, false}) {
        for (const int style : {psNone, psDiamond}) {
            SCOPED_TRACE(testing::Message() << (direct ? "direct" : "GDI") << ", style " << style);
            m_host.m_pointStyle = style;
            const auto show = [&](COscilloscopeChannel& channel, std::uint32_t firstIndex,
                                  const std::vector<double>& samples) {
                channel.m_xMin = 0;
                channel.m_xMax = 8;  // a sample every 5 columns
                channel.SetYRange(0, 20);
                Feed(channel, samples);
                channel.m_firstIndex = firstIndex;
                channel.UpdatePoints();
            };
            COscilloscopeChannel halves;
            Make(halves, 40, 20);
            m_host.m_pointStyle = style;
            CDib want(40, 20);
            const CPixelBuffer wantBits = want.surface();
            const CPixelBuffer* wantSurface = direct ? &wantBits : nullptr;
            show(halves, 0, {4, 12, 8});
            halves.DrawContent(want.dc(), client, wantSurface);
            show(halves, 4, {6, 14, 10});
            halves.DrawTrace(want.dc(), wantSurface);
            halves.DrawMarkers(want.dc(), client, wantSurface);

            COscilloscopeChannel gap;
            Make(gap, 40, 20);
            m_host.m_pointStyle = style;
            show(gap, 0, {4, 12, 8, nan, 6, 14, 10});
            CDib got(40, 20);
            const CPixelBuffer gotBits = got.surface();
            gap.DrawContent(got.dc(), client, direct ? &gotBits : nullptr);

            const std::vector<std::pair<COLORREF, char>> legend = {
                {kBack, '.'}, {kLine, 'L'}, {kMarker, 'm'}};
            const std::vector<std::string> picture = got.Picture(0, 0, 40, 20, legend);
            EXPECT_EQ(picture, want.Picture(0, 0, 40, 20, legend));
            // Nothing at all where the NaN's column lies, well clear of its neighbours' markers.
            for (const std::string& row : picture) EXPECT_EQ(row.substr(14, 3), "...") << row;
            // Both halves are drawn.
            EXPECT_NE(picture[19 - 8].substr(0, 11).find('L'), std::string::npos);
            EXPECT_NE(picture[19 - 14].substr(20, 11).find('L'), std::string::npos);
        }
    }
}

using Selection = Channel;

TEST_F(Selection, ADragIsClampedAndAdjustedToTheZoomModeAndReportedRaw) {
    struct Case {
        int mode;
        RECT want;
    } const cases[] = {
        {zmRectangle, {0, 20, 50, 120}},
        {zmHorizontal, {0, 0, 50, 120}},
        {zmVertical, {0, 20, 300, 120}},
        {7, {0, 20, 50, 120}},  // any other mode: the plain rectangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        COscilloscopeChannel channel;
        Make(channel, 300, 120);
        m_host = CFakeHost();
        m_host.m_zoomMode = c.mode;
        channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(50, 20));
        EXPECT_TRUE(channel.m_selecting);
        EXPECT_EQ(::GetCapture(), channel.m_hWnd);
        channel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(-30, 200));
        const RECT r = channel.GetSelectionRect();
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
        channel.SendMessage(WM_LBUTTONUP, 0, At(-30, 200));
        EXPECT_FALSE(channel.m_selecting);
        EXPECT_NE(::GetCapture(), channel.m_hWnd);
        ASSERT_EQ(m_host.m_zoomCorners.size(), 2u);
        EXPECT_EQ(m_host.m_zoomCorners[0].x, 50);
        EXPECT_EQ(m_host.m_zoomCorners[0].y, 20);
        EXPECT_EQ(m_host.m_zoomCorners[1].x, -30);
        EXPECT_EQ(m_host.m_zoomCorners[1].y, 200);
    }
}

TEST_F(Selection, StateMachine) {
    COscilloscopeChannel channel;
    Make(channel, 300, 120);

    // A click without movement reports two equal corners.
    channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 15));
    channel.SendMessage(WM_LBUTTONUP, 0, At(10, 15));
    ASSERT_EQ(m_host.m_zoomCorners.size(), 2u);
    EXPECT_EQ(m_host.m_zoomCorners[1].x, 10);
    EXPECT_EQ(m_host.m_zoomCorners[1].y, 15);

    // A second press during a drag changes nothing; the right button abandons it unreported.
    m_host.m_zoomCorners.clear();
    channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(40, 40));
    EXPECT_EQ(channel.m_selStart.x, 5);
    channel.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, At(40, 40));
    EXPECT_FALSE(channel.m_selecting);
    EXPECT_NE(::GetCapture(), channel.m_hWnd);
    channel.SendMessage(WM_LBUTTONUP, 0, At(40, 40));
    EXPECT_TRUE(m_host.m_zoomCorners.empty());
    EXPECT_TRUE(m_host.m_historySteps.empty());

    // Right clicks while idle step the history: Top with Ctrl, Out otherwise.
    channel.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, At(1, 1));
    channel.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, At(1, 1));
    channel.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON | MK_MBUTTON, At(1, 1));
    EXPECT_EQ(m_host.m_historySteps, (std::vector<int>{2, 0, 0}));

    // With zoom disabled neither button does anything...
    m_host.m_zoomEnabled = false;
    channel.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, At(1, 1));
    channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
    EXPECT_FALSE(channel.m_selecting);
    EXPECT_EQ(m_host.m_historySteps.size(), 3u);
    // ...but a drag begun before it was disabled still ends at the release.
    m_host.m_zoomEnabled = true;
    channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(7, 8));
    m_host.m_zoomEnabled = false;
    channel.SendMessage(WM_LBUTTONUP, 0, At(9, 9));
    EXPECT_EQ(m_host.m_zoomCorners.size(), 2u);
}

TEST_F(Selection, TheFocusRectangleDrawnTwiceRestoresTheWindow) {
    ShowOnScreen();
    COscilloscopeChannel channel;
    Make(channel, 300, 120);
    m_host.m_gridVisible = true;
    channel.UpdateWindow();
    const auto capture = [&] {
        return Screen(channel)->Picture(0, 0, 300, 120, {{kBack, '.'}, {kGrid, 'g'}});
    };
    const auto before = capture();
    channel.m_selStart = {30, 20};
    channel.m_selEnd = {200, 90};
    channel.DrawSelectionRect();
    EXPECT_NE(capture(), before);
    channel.DrawSelectionRect();
    EXPECT_EQ(capture(), before);
}

}  // namespace
