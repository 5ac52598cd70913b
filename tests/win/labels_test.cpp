// Time labels on the time axes and the channels' names, painted into DIB sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dib.h"
#include "framework/gdi.h"
#include "parent.h"
#include "place.h"
#include "scope/axis.h"
#include "scope_fixtures.h"

namespace {

constexpr int kDepth = 30;    // of every time axis here
constexpr int kTickRow = 11;  // inside the client area, crossed by major ticks only

struct TimeAxis : CParentWindowTest {
    // Shared ground for the two axis tests: Make creates a bare axis in index units, and Map then
    // lays a sample rate and origin over it. An axis that never goes through Map stands for the
    // unmapped case.
    TimeAxis() : CParentWindowTest(1200, 200) {}

    void Make(COscilloscopeAxis& axis, int width, double min, double max) {
        ASSERT_TRUE(axis.Create(m_parent, RECT{0, 0, width, kDepth}, nullptr, WS_CHILD));
        // Two plainly different flat colours: MajorTicks looks for the line colour exactly, and
        // Band counts whatever is not the background as ink.
        axis.m_backColor = RGB(240, 240, 240);
        axis.m_lineColor = 0;
        axis.RecalcScale();
        axis.SetRange(min, max);
    }
    // The axis labels the host's mapping, as a time axis of the control does.
    void Map(COscilloscopeAxis& axis, double hz, double t0) {
        // The fake host is a member of the fixture, so the pointer stays good for as long as a
        // test's local axes live. The mapping is written behind the axis's back, hence the
        // RecalcScale after it; without that the axis would go on with the ticks worked out for
        // the old mapping.
        m_host.m_time = {hz, t0};
        axis.m_host = &m_host;
        axis.RecalcScale();
    }

    CFakeHost m_host;
};

// Whether the font draws the micro sign; the axis writes "us" where it does not.
bool HasMicro(HFONT font) {
    CMemoryDC dc(::CreateCompatibleDC(nullptr));
    CSelection selected(dc, font);
    // Starting from 0xFFFF, the value that GGI_MARK_NONEXISTING_GLYPHS writes for a character the
    // font lacks, a call that fails reads as "no micro sign" too.
    WORD glyph = 0xFFFF;
    return ::GetGlyphIndicesW(dc, L"\u00B5", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
           glyph != 0xFFFF;
}

// The label band of a bottom axis (below its major ticks) as DrawText paints the given texts at
// the given ticks, each only where its text rectangle fits the client area along the axis.
void PaintLabels(const COscilloscopeAxis& axis, const CDib& dib, const std::vector<int>& ticks,
                 const std::vector<std::wstring>& texts) {
    ::SetBkColor(dib.dc(), axis.m_backColor);
    // ExtTextOut with ETO_OPAQUE and no text just fills this rectangle with the background colour
    // set above.
    const RECT all = {0, 0, dib.width(), dib.height()};
    ::ExtTextOut(dib.dc(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    CSelection selected(dib.dc(), axis.m_font);
    ::SetTextColor(dib.dc(), 0);
    for (std::size_t i = 0; i < ticks.size() && i < texts.size(); ++i) {
        const std::wstring& text = texts[i];
        RECT size = {};
        ::DrawText(dib.dc(), text.c_str(), static_cast<int>(text.size()), &size,
                   DT_SINGLELINE | DT_CALCRECT);
        // Centres the text on the tick and drops it whole if it would be cut. In a DIB 208 wide, a
        // text 30 wide at tick 204 has left = (408 - 30) / 2 = 189 and would end at 219, so it is
        // not drawn; at tick 164 it runs from 149 to 179 and is.
        const int left = (2 * ticks[i] - size.right) / 2;
        if (left < 0 || left + size.right > dib.width()) continue;
        // Two pixels wide about the tick and without height: DT_CENTER takes the middle from it,
        // DT_NOCLIP lets the text spread beyond it, and row 14 is where the text starts.
        RECT box = {ticks[i] - 1, 14, ticks[i] + 1, 14};
        ::DrawText(dib.dc(), text.c_str(), static_cast<int>(text.size()), &box,
                   DT_SINGLELINE | DT_NOCLIP | DT_CENTER);
    }
}

// The columns where major ticks cross kTickRow.
std::vector<int> MajorTicks(const CDib& dib, COLORREF line) {
    // Columns come out in ascending order, so the result can be compared directly with a case's
    // list of ticks.
    std::vector<int> ticks;
    for (int x = 0; x < dib.width(); ++x)
        if (dib.Pixel(x, kTickRow) == line) ticks.push_back(x);
    return ticks;
}

std::vector<std::string> Band(const CDib& dib, COLORREF back) {
    // Starts at row 14, where PaintLabels starts its text, so the ticks above cannot make two
    // pictures differ.
    std::vector<std::string> rows = dib.Picture(0, 14, dib.width(), dib.height(), {{back, '.'}});
    // Any colour but the background, as one: labels are anti-aliased.
    for (std::string& row : rows)
        for (char& c : row)
            if (c != '.') c = '#';
    return rows;
}

// Paints each scene by both of the axis's paint paths and compares ticks and labels with a
// reference drawn by PaintLabels. Index i stands for the time t0 + i / hz: at 1e6 Hz from -100e-6,
// indices 0 to 250 run from -100 to 150 microseconds.
TEST_F(TimeAxis, LabelsReadSecondsWithThePrefixOfTheStepAtTicksOfTime) {
    const std::wstring mu = L"\u00B5";
    struct Scene {
        int width;
        double min, max, hz, t0;
    };
    struct Case {
        // Tick columns follow from the inner width. In the first scene 250 indices share 200
        // pixels, 0.8 each, so 50 ms at 1000 Hz is 50 indices or 40 pixels: 4, 44, 84 and so on.
        // With the range from 10, the first multiple of 50 ms is index 50, at 4 + 40 * 0.8 = 36.
        Scene scene;
        std::vector<int> ticks;  // of the inner 4 .. width - 4
        // A question mark stands for the micro sign, since which character is expected depends on
        // the font the axis ends up with.
        std::vector<std::wstring> labels;
        const char* why;
    } const cases[] = {
        {{208, 0, 250, 1000, 0},
         {4, 44, 84, 124, 164, 204},
         {L"0", L"50 ms", L"100 ms", L"150 ms", L"200 ms", L"250 ms"},
         "milliseconds from zero"},
        {{208, 0, 250, 1e6, -100e-6},
         {4, 44, 84, 124, 164, 204},
         {L"-100 ?s", L"-50 ?s", L"0", L"50 ?s", L"100 ?s", L"150 ?s"},
         "microseconds through zero, each tick on its whole pixel"},
        {{208, 0, 5, 2, 0},
         {4, 44, 84, 124, 164, 204},
         {L"0", L"0.5 s", L"1 s", L"1.5 s", L"2 s", L"2.5 s"},
         "a five step below 1 in seconds"},
        {{208, 10, 260, 1000, 0},
         {36, 76, 116, 156, 196},
         {L"50 ms", L"100 ms", L"150 ms", L"200 ms", L"250 ms"},
         "a range not at zero: ticks at multiples of the time step"},
        {{308, 0, 300, 1e9, 0},
         {4, 54, 104, 154, 204, 254, 304},
         {L"0", L"50 ns", L"100 ns", L"150 ns", L"200 ns", L"250 ns", L"300 ns"},
         "nanoseconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        COscilloscopeAxis axis;
        const Scene& n = c.scene;
        Make(axis, n.width, n.min, n.max);
        Map(axis, n.hz, n.t0);
        EXPECT_TRUE(axis.IsTimed());
        // A mapping that rewrote the range into seconds would break whoever sets it in indices
        // with SetRange.
        EXPECT_EQ(axis.m_min, n.min);  // the range stays in indices
        EXPECT_EQ(axis.m_max, n.max);
        const std::wstring micro = HasMicro(axis.m_font) ? mu : L"u";
        std::printf("time axis font %s the micro sign\n", micro == mu ? "draws" : "lacks");
        std::vector<std::wstring> labels = c.labels;
        // Puts the expected character in place of each question mark. The inner loop ends because
        // neither replacement contains one itself.
        for (std::wstring& label : labels)
            for (std::size_t at; (at = label.find(L'?')) != std::wstring::npos;)
                label.replace(at, 1, micro);

        // One reference serves both paint paths, so they are held to the same picture and thereby
        // to each other.
        CDib reference(n.width, kDepth);
        PaintLabels(axis, reference, c.ticks, labels);
        for (int composed = 0; composed < 2; ++composed) {
            SCOPED_TRACE(composed ? "composed" : "per call");
            CDib dib(n.width, kDepth);
            if (composed)
                ASSERT_TRUE(axis.PaintComposed(dib.dc()));
            else
                axis.PaintPerCall(dib.dc());
            // Ticks are checked apart from the labels: a label beside a misplaced tick would
            // otherwise show only as a confusing difference in the band.
            EXPECT_EQ(MajorTicks(dib, axis.m_lineColor), c.ticks);
            EXPECT_EQ(Band(dib, axis.m_backColor), Band(reference, axis.m_backColor));
        }
        axis.DestroyWindow();
    }
}

// Compares an axis that was never mapped with one whose mapping is absent or unusable, pixel by
// pixel. An unusable mapping has to fall back to indices rather than give infinite or equal ends.
TEST_F(TimeAxis, WithoutATimeTheAxisPaintsItsIndexLabelsAsBefore) {
    struct Case {
        bool horizontal;
        double hz, t0;
        bool timed;
        const char* why;
    } const cases[] = {
        {true, 0, 0, false, "rate 0"},
        {true, 0, 5, false, "rate 0 with an origin"},
        {false, 1000, 0, false, "a value axis keeps its values"},
        {true, 1e-310, 0, false, "a mapping that overflows keeps the indices"},
        {true, 1, 1e20, false, "a mapping that closes the range keeps the indices"},
    };
    // The two odd mappings in numbers: at 1e-310 Hz, index 250 would be 2.5e312 seconds, beyond
    // the largest double of about 1.8e308. At 1 Hz from 1e20, indices 0 and 250 give the same
    // double, as neighbours there are 16384 apart, so the range has no width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        COscilloscopeAxis plain, mapped;
        Make(plain, 208, 0, 250);
        Make(mapped, 208, 0, 250);
        // The orientation is set after Make has already scaled the axis, so both need another
        // RecalcScale: here for plain, inside Map for the other.
        plain.m_horizontal = mapped.m_horizontal = c.horizontal;
        plain.RecalcScale();
        // A usable mapping goes first, so the second call has to undo a timed scale and not merely
        // leave an untouched one alone.
        Map(mapped, 1000, 0);  // and back, or to the case's mapping
        Map(mapped, c.hz, c.t0);
        EXPECT_EQ(mapped.IsTimed(), c.timed);
        // A step left over from the timed scale would show here even if the labels happened to
        // look alike.
        EXPECT_EQ(mapped.m_step, plain.m_step);
        for (int composed = 0; composed < 2; ++composed) {
            CDib a(208, kDepth), b(208, kDepth);
            if (composed) {
                ASSERT_TRUE(plain.PaintComposed(a.dc()));
                ASSERT_TRUE(mapped.PaintComposed(b.dc()));
            } else {
                plain.PaintPerCall(a.dc());
                mapped.PaintPerCall(b.dc());
            }
            EXPECT_EQ(a.Difference(b), "") << (composed ? "composed" : "per call");
        }
        plain.DestroyWindow();
        mapped.DestroyWindow();
    }
}

struct ControlLabels : CControlTest {};

TEST_F(ControlLabels, BadRatesAndOriginsAreRefusedWithNothingChanged) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    EXPECT_EQ(scope.GetSampleRate(), 0.0);
    // A good mapping unlike the initial one comes first: if a refused call reset the control to
    // its defaults, the checks below would see it.
    ASSERT_TRUE(scope.SetSampleRate(1000, 0.5));
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each entry has one bad part: a rate that is negative, however slightly, or not finite, or an
    // origin that is not finite beside a good rate of 10. The last kind shows that the rate is not
    // stored before the origin has been checked.
    const struct {
        double hz, t0;
    } bad[] = {{-1, 0},   {-1e-300, 0}, {nan, 0},  {inf, 0},
               {-inf, 0}, {10, nan},    {10, inf}, {10, -inf}};
    for (const auto& b : bad) {
        SCOPED_TRACE(testing::Message() << b.hz << ", " << b.t0);
        EXPECT_FALSE(scope.SetSampleRate(b.hz, b.t0));
        EXPECT_EQ(scope.GetSampleRate(), 1000.0);
        EXPECT_EQ(scope.GetTimeOrigin(), 0.5);
        for (const COscilloscopeAxis* axis : {&scope.m_topAxis, &scope.m_bottomAxis})
            EXPECT_TRUE(axis->IsTimed());
    }
}

// The control-relative columns of a shown channel's vertical grid lines, and of the bottom axis's
// major ticks over the channel's width.
std::pair<std::vector<int>, std::vector<int>> GridAndTicks(COscilloscope& scope) {
    COscilloscopeChannel& channel = scope.m_channels[0];
    RECT client;
    channel.GetClientRect(&client);
    // Only the background and the grid are drawn, without traces, so a pixel in the grid colour
    // belongs to the grid.
    CDib strip(client.right, client.bottom);
    channel.DrawBackground(strip.dc(), client);
    channel.DrawGrid(strip.dc(), client);
    std::vector<int> grid, ticks;
    // Both lists are shifted into the control's coordinates, as strip and axis start at different
    // columns. With the axis at 50 and the strip at 54, axis column 4 and strip column 0 are both
    // column 54.
    const RECT stripPlace = PlaceOf(channel), axisPlace = PlaceOf(scope.m_bottomAxis);
    for (int x = 0; x < client.right; ++x) {
        int dots = 0;
        for (int y = 0; y < client.bottom; ++y) dots += strip.Pixel(x, y) == channel.m_gridColor;
        // A grid column needs the grid colour in more than a third of its rows. That admits a
        // dotted vertical line but not a column that only the horizontal lines cross: a strip 60
        // high needs at least 21 such pixels.
        if (dots * 3 > client.bottom) grid.push_back(stripPlace.left + x);
    }
    RECT axisClient;
    scope.m_bottomAxis.GetClientRect(&axisClient);
    CDib axis(axisClient.right, axisClient.bottom);
    scope.m_bottomAxis.DoPaint(axis.dc());
    for (int x = 0; x < axisClient.right; ++x) {
        const int at = axisPlace.left + x;
        // The axis reaches beyond the strip, where the strip can have no grid column to match.
        if (at < stripPlace.left || at >= stripPlace.right) continue;
        if (axis.Pixel(x, 4 + 9) == scope.m_bottomAxis.m_lineColor) ticks.push_back(at);
    }
    return {grid, ticks};
}

TEST_F(ControlLabels, TheGridStandsAtTheTimeAxisTicks) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    // Without a rate the ticks stand at round indices. With an origin of -0.01 they move: time
    // zero is index 10 at 1000 Hz, and index 0.03 at 3 Hz, so there the grid has to follow ticks
    // that lie between samples.
    for (double rate : {0.0, 1000.0, 3.0}) {
        SCOPED_TRACE(rate);
        ASSERT_TRUE(scope.SetSampleRate(rate, rate > 0 ? -0.01 : 0.0));
        const auto [grid, ticks] = GridAndTicks(scope);
        // Two empty lists would be equal as well; this makes sure there is something to compare.
        EXPECT_GE(grid.size(), 3u);
        EXPECT_EQ(grid, ticks);
    }
}

TEST_F(ControlLabels, TheGridColumnsAreTheBottomAxisMajorTicksForEveryKindOfRange) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    // The huge range is wider than a double can hold, since 1e308 - (-1e308) overflows to
    // infinity, and the tiny one is 1e-9 wide at 5. Grid and axis must come to the same columns at
    // these extremes too.
    const struct {
        double min, max, hz, t0;
        bool shown;  // an inverted view shows no tick, nor a grid column
        const char* why;
    } cases[] = {
        {0, 99, 0, 0, true, "normal"},
        {99, 0, 0, 0, false, "inverted"},
        {99, 0, 1000, 0, false, "inverted, with a sample rate"},
        {5, 5 + 1e-9, 0, 0, true, "tiny"},
        {-1e308, 1e308, 0, 0, true, "huge"},
        {0, 250, 1000, -0.01, true, "time-mapped"},
        {0, 4e12, 1e6, 0, true, "time-mapped and huge"},
        {3, 700, 3, 0, true, "time-mapped at three samples a second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(scope.SetSampleRate(c.hz, c.t0));
        COscilloscopeChannel& channel = scope.m_channels[0];
        // The range is written straight into the channel and its axis, past the control, to reach
        // inverted and extreme views. Both must be given the same numbers, and UpdatePoints must
        // follow, as assigning the fields recalculates nothing.
        channel.m_xMin = c.min;
        channel.m_xMax = c.max;
        channel.UpdatePoints();
        scope.m_bottomAxis.SetRange(c.min, c.max);
        const auto [grid, ticks] = GridAndTicks(scope);
        EXPECT_EQ(grid, ticks);
        // Equal lists prove little when both are empty, so each case also states whether ticks are
        // to be expected.
        EXPECT_EQ(ticks.size() >= 2, c.shown) << ticks.size();
    }
}

TEST_F(ControlLabels, TheTimeAxesTakeTheMappingAndRepaint) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    Pump();
    // Pump has let the pending paints run. An update region found after the next call therefore
    // comes from that call, and no messages may be pumped before it is read.
    ASSERT_FALSE(::GetUpdateRect(scope.m_bottomAxis, nullptr, FALSE));
    ASSERT_TRUE(scope.SetSampleRate(1000, -0.05));
    EXPECT_EQ(scope.GetSampleRate(), 1000.0);
    EXPECT_TRUE(::GetUpdateRect(scope.m_bottomAxis, nullptr, FALSE));
    EXPECT_EQ(scope.GetTimeOrigin(), -0.05);
    for (const COscilloscopeAxis* axis : {&scope.m_topAxis, &scope.m_bottomAxis})
        EXPECT_TRUE(axis->IsTimed());
    // The value axes belong to the same control but measure values, so a sample rate must leave
    // them alone.
    for (const COscilloscopeAxis& axis : scope.m_leftAxes) EXPECT_FALSE(axis.IsTimed());
    ASSERT_TRUE(scope.SetSampleRate(0));
    EXPECT_FALSE(scope.m_bottomAxis.IsTimed());
    EXPECT_EQ(scope.GetSampleRate(), 0.0);
}

constexpr COLORREF kStripBack = RGB(0, 0, 0), kTrace = RGB(0, 255, 128);

struct ChannelName : CChannelTest {
    void Make(COscilloscopeChannel& channel) {
        // The base class's Make creates the window; this one hides it and adds fixed colours,
        // ranges and samples, so that any two strips made here paint alike.
        CChannelTest::Make(channel, 200, 80);
        m_host.m_gridVisible = true;
        channel.m_backColor = kStripBack;
        channel.m_lineColor = kTrace;
        channel.m_xMin = 0;
        channel.m_xMax = 10;
        channel.SetYRange(-1, 1);
        Feed(channel, {0, 0.9, -0.9, 0.5, 0, -0.5, 0.9, 0, 0, 0.2});
    }
    // With a surface the channel can write the DIB's pixels directly; with null it has to go
    // through GDI on the DC. The surface only needs to last for this call.
    static void Paint(COscilloscopeChannel& channel, const CDib& dib, bool direct) {
        const CPixelBuffer surface = dib.surface();
        channel.DrawContent(dib.dc(), RECT{0, 0, dib.width(), dib.height()},
                            direct ? &surface : nullptr);
    }
};

// A unit is put in brackets, a space appears only between two parts that are both there, and null
// counts as empty. One channel without a window takes all the cases in turn, so each call must
// also replace what the one before left.
TEST_F(ChannelName, NameAndUnitMakeOneText) {
    const struct {
        const wchar_t *name, *unit, *text;
    } cases[] = {
        {L"Ch1", L"V", L"Ch1 [V]"},
        {L"Ch1", nullptr, L"Ch1"},
        {L"Ch1", L"", L"Ch1"},
        {nullptr, L"mA", L"[mA]"},
        {L"", L"mA", L"[mA]"},
        {nullptr, nullptr, L""},
        {L"", L"", L""},
    };
    COscilloscopeChannel channel;
    for (const auto& c : cases) {
        channel.SetName(c.name, c.unit);
        EXPECT_EQ(channel.GetName(), c.text);
    }
}

TEST_F(ChannelName, ANamedStripShowsItsTextInTheTraceColourInItsCorner) {
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "into the bits" : "through GDI");
        COscilloscopeChannel channel;
        Make(channel);
        // Expected starts as the same unnamed strip as plain and gets the text from GDI below;
        // comparing named with it thus checks the text and that nothing else moved.
        CDib plain(200, 80), named(200, 80), expected(200, 80);
        Paint(channel, plain, direct);
        Paint(channel, expected, direct);
        channel.SetName(L"Pressure", L"kPa");
        Paint(channel, named, direct);

        // What GDI draws of that text in that font and colour over the unnamed strip.
        {
            LOGFONT font = {};
            font.lfHeight = 12;
            lstrcpyn(font.lfFaceName, L"Arial", LF_FACESIZE);
            CGdiObject<HFONT> arial(::CreateFontIndirect(&font));
            // Declared after the font and so destroyed before it: a font must be out of the DC
            // before it is deleted.
            CSelection selected(expected.dc(), arial);
            ::SetBkMode(expected.dc(), TRANSPARENT);
            ::SetTextColor(expected.dc(), kTrace);
            ::TextOut(expected.dc(), 3, 1, L"Pressure [kPa]", 14);
            ::SetBkMode(expected.dc(), OPAQUE);
        }
        EXPECT_EQ(named.Difference(expected), "");

        // Text pixels in the trace colour, in the corner only; the rest as unnamed.
        int traced = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x) {
                // The trace is painted in the same colour as the name, so only pixels that also
                // differ from the unnamed strip count as text.
                const bool differs = named.Pixel(x, y) != plain.Pixel(x, y);
                if (differs && named.Pixel(x, y) == kTrace) ++traced;
                if (differs) {
                    EXPECT_LT(x, 120) << x << "," << y;
                    EXPECT_LT(y, 16) << x << "," << y;
                }
            }
        EXPECT_GT(traced, 20);

        // Cleared, the strip is as it was.
        channel.SetName(L"", nullptr);
        CDib cleared(200, 80);
        Paint(channel, cleared, direct);
        EXPECT_EQ(cleared.Difference(plain), "");
        channel.DestroyWindow();
    }
}

TEST_F(ChannelName, OneFontIsMadeWithTheFirstNameAndGoesWithTheChannel) {
    // The counters are shared by all GDI wrappers and keep running across tests, so only their
    // growth from here on means anything.
    const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
    {
        COscilloscopeChannel channel;
        Make(channel);
        // Read after Make, so that whatever creating and feeding the strip allocates is not
        // charged to the name.
        const long made = CGdiCount::s_created;
        channel.SetName(nullptr, L"");
        EXPECT_EQ(CGdiCount::s_created, made);  // no name, no font
        channel.SetName(L"A", nullptr);
        channel.SetName(L"B", L"V");
        // Clearing the name must keep the font: if it were dropped here and made again for the
        // next name, the count would be made + 2.
        channel.SetName(nullptr, nullptr);
        channel.SetName(L"C", nullptr);
        EXPECT_EQ(CGdiCount::s_created, made + 1);
        CDib dib(200, 80);
        Paint(channel, dib, true);
        channel.DestroyWindow();
    }
    // Checked after the block, when the channel and the DIB are both gone: as many objects deleted
    // as created, including any that painting made.
    EXPECT_EQ(CGdiCount::s_created - created, CGdiCount::s_deleted - deleted);
}

TEST_F(ControlLabels, TheControlNamesAChannelInRangeAndRepaintsIt) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    Pump();
    // The values just outside both ends of 0 to kChannelCount - 1, and one far off. A refused call
    // must not invalidate a strip either, which the next check covers for channel 1.
    for (const int bad : {-1, kChannelCount, 1000})
        EXPECT_FALSE(scope.SetChannelName(bad, L"X", L"V")) << bad;
    ASSERT_FALSE(::GetUpdateRect(scope.m_channels[1], nullptr, FALSE));
    ASSERT_TRUE(scope.SetChannelName(1, L"Flow", L"l/min"));
    EXPECT_EQ(scope.m_channels[1].GetName(), L"Flow [l/min]");
    EXPECT_TRUE(::GetUpdateRect(scope.m_channels[1], nullptr, FALSE));
    EXPECT_FALSE(::GetUpdateRect(scope.m_channels[0], nullptr, FALSE));
    EXPECT_TRUE(scope.m_channels[0].GetName().empty());
    ASSERT_TRUE(scope.SetChannelName(1, nullptr));
    EXPECT_TRUE(scope.m_channels[1].GetName().empty());
}

// A value axis's major ticks, each with whether its label's ink stands beside it: a pixel of the
// label's column, in the rows about the tick, that is not the background. The major ticks are
// the line's pixels of a column that only they reach.
struct CMajorTick {
    int m_row;
    bool m_labelled;
};
// Works for both sides by mirroring the columns. On a left axis 50 wide, ticks are looked for in
// column 50 - 4 - 8 = 38 and labels in columns 0 to 33; on a right axis, in column 12 and from
// column 16 on.
std::vector<CMajorTick> MajorTicks(COscilloscopeAxis& axis) {
    RECT client;
    axis.GetClientRect(&client);
    CDib dib(client.right, client.bottom);
    axis.DoPaint(dib.dc());
    const bool right = axis.m_topRight;
    const int tickColumn = right ? 4 + 8 : client.right - 4 - 8;
    const int from = right ? 4 + 12 : 0, to = right ? client.right : client.right - 4 - 12;
    std::vector<CMajorTick> ticks;
    for (int y = 0; y < client.bottom; ++y) {
        if (dib.Pixel(tickColumn, y) != axis.m_lineColor) continue;
        bool ink = false;
        // Seven rows about the tick, cut at the client's edges: for a tick at row 1 these are rows
        // 0 to 4. A label left out for lack of width leaves them all in the background colour.
        for (int row = std::max(0, y - 3); row <= std::min(y + 3, int{client.bottom} - 1); ++row)
            for (int x = from; x < to; ++x) ink = ink || dib.Pixel(x, row) != axis.m_backColor;
        ticks.push_back({y, ink});
    }
    return ticks;
}

int Labelled(const std::vector<CMajorTick>& ticks) {
    return static_cast<int>(std::count_if(ticks.begin(), ticks.end(),
                                          [](const CMajorTick& t) { return t.m_labelled; }));
}

// Whether every major tick with room for its label's half height above and below has one.
bool InnerTicksLabelled(const std::vector<CMajorTick>& ticks, int height) {
    // With a height of 60, ticks in rows 8 to 52 must have a label; nearer the ends one may be
    // missing. An empty list passes, so callers also check that at least one label is there.
    for (const CMajorTick& t : ticks)
        if (t.m_row >= 8 && t.m_row + 8 <= height && !t.m_labelled) return false;
    return true;
}

TEST_F(ControlLabels, FittedValueAxesWidenToTheirWidestLabelAndKeepTheStripsAligned) {
    const struct {
        const char* what;
        double (*sample)(int k);
    } cases[] = {
        {"a flat line at 1e300", [](int) { return 1e300; }},
        {"values around -1000.2", [](int k) { return -1000.2 + 0.05 * std::sin(k * 0.1); }},
    };
    // Both cases need long labels: the second spans only -1000.25 to -1000.15, so telling its
    // ticks apart takes decimals after four digits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COscilloscope scope;
        const HWND window = NewStatic();
        ASSERT_TRUE(scope.SubclassWindow(window));
        scope.m_rightAxesVisible = true;
        scope.m_rangeReset = true;  // the range of these samples alone
        for (int i = 0; i < 2; ++i) scope.m_channelVisible[i] = true;
        scope.RecalcLayout();
        std::vector<double> samples(100);
        for (int k = 0; k < 100; ++k) samples[k] = c.sample(k);
        // The other channels get null pointers, as only the first two have samples.
        const double* values[kChannelCount] = {samples.data(), samples.data()};
        scope.SetData(100, values, 100);
        // Without fitting labels are left out: the default axes are too narrow for them.
        const int unfitted = Labelled(MajorTicks(scope.m_leftAxes[0]));
        EXPECT_FALSE(scope.GetAxesFitLabels());

        scope.SetAxesFitLabels(true);
        EXPECT_TRUE(scope.GetAxesFitLabels());
        // The same samples as before, not fed again: switching the fitting on has to lay the
        // control out by itself.
        EXPECT_GT(Labelled(MajorTicks(scope.m_leftAxes[0])), unfitted);
        for (int i = 0; i < 2; ++i)
            for (COscilloscopeAxis* axis : {&scope.m_leftAxes[i], &scope.m_rightAxes[i]}) {
                const std::vector<CMajorTick> ticks = MajorTicks(*axis);
                EXPECT_GE(Labelled(ticks), 1);
                EXPECT_TRUE(InnerTicksLabelled(ticks, PlaceOf(*axis).bottom - PlaceOf(*axis).top));
            }
        // The left axes start at column 0, so the right edge is the width.
        const int width = PlaceOf(scope.m_leftAxes[0]).right;
        EXPECT_GT(width, 50);
        CLayoutSizes sizes;
        // The width found is fed back into ComputeLayout, so every other window must stand where a
        // layout with such axes puts it, the second channel's included.
        sizes.m_valueAxisWidth = width;
        ExpectLaidOut(
            scope, ComputeLayout(400, 300, scope.m_channelVisible, false, true, true, true, sizes));

        // Off again: the default geometry.
        scope.SetAxesFitLabels(false);
        ExpectLaidOut(scope,
                      ComputeLayout(400, 300, scope.m_channelVisible, false, true, true, true));
        ::DestroyWindow(window);
    }
}

TEST_F(ControlLabels, FittedAxesGrowAtOnceAndNarrowAfterAWhileOrOnALayoutOrAZoom) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    scope.SetAxesFitLabels(true);
    // Each view takes its range from its own samples, so narrow values can bring narrow labels
    // back after the wide ones.
    scope.m_rangeReset = true;
    // Labels that fit the default axes leave the default geometry.
    ShowAndFeed(scope);
    // The default geometry in two numbers: value axes 50 wide and a time axis 25 high.
    const auto laidOutAtDefault = [&] {
        return PlaceOf(scope.m_leftAxes[0]).right == 50 &&
               PlaceOf(scope.m_bottomAxis).bottom - PlaceOf(scope.m_bottomAxis).top == 25;
    };
    EXPECT_TRUE(laidOutAtDefault());
    ExpectLaidOut(scope, ComputeLayout(400, 300, scope.m_channelVisible, false, true, true, false));

    std::vector<double> wide(100, -1000.2);
    for (int k = 0; k < 100; ++k) wide[k] += 0.05 * std::sin(k * 0.1);
    // Only the first channel gets the wide values. All left axes must still grow with it, or the
    // strips would no longer line up.
    const double* values[kChannelCount] = {wide.data()};
    scope.SetData(200, values, 100);
    const int grown = PlaceOf(scope.m_leftAxes[0]).right;
    EXPECT_GT(grown, 50);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(PlaceOf(scope.m_leftAxes[i]).right, grown) << i;
    const std::vector<CMajorTick> ticks = MajorTicks(scope.m_leftAxes[0]);
    EXPECT_GE(Labelled(ticks), 2);
    const RECT axis = PlaceOf(scope.m_leftAxes[0]);
    EXPECT_TRUE(InnerTicksLabelled(ticks, axis.bottom - axis.top));

    // Narrow labels again while samples flow: the width stays for a while, so that the strips
    // do not jump, and then narrows with a later view.
    const std::uint64_t grownAt = ::GetTickCount64();
    scope.SetData(300, m_values, 100);
    // The width is held only for a limited time, so it is checked only if less than half of that
    // has passed; a machine that stalls here skips the check instead of failing it.
    if (::GetTickCount64() - grownAt < COscilloscope::kFitShrinkMs / 2) {
        EXPECT_EQ(PlaceOf(scope.m_leftAxes[0]).right, grown);
    }
    std::uint32_t tick = 300;
    // Narrowing comes with new samples, so the loop keeps feeding every 50 ms and gives up after
    // 20 seconds. The expectation after it tells which of the two ended it.
    for (const std::uint64_t until = ::GetTickCount64() + 20000;
         !laidOutAtDefault() && ::GetTickCount64() < until;) {
        ::Sleep(50);
        scope.SetData(tick += 100, m_values, 100);
    }
    EXPECT_TRUE(laidOutAtDefault());
    // A layout fits at once.
    scope.SetData(tick += 100, values, 100);
    // Makes sure the axes have grown again, or the return to the default below would prove
    // nothing.
    ASSERT_GT(PlaceOf(scope.m_leftAxes[0]).right, 50);
    scope.SetData(tick += 100, m_values, 100);
    // The feed just before comes right after the growth, within the time the width is held; it is
    // this call that may narrow it without waiting.
    scope.RecalcLayout();
    EXPECT_TRUE(laidOutAtDefault());

    // So does a zoom: out of the wide values' view, back to narrow labels.
    scope.SetData(tick += 100, values, 100);
    ASSERT_GT(PlaceOf(scope.m_leftAxes[0]).right, 50);
    scope.SetData(tick += 100, m_values, 100);
    // Two corners of a rectangle wider and higher than a mere click, so that it counts as a zoom.
    const POINT a = {10, 5}, b = {200, 50};
    scope.ZoomToRect(&a, &b);
    EXPECT_TRUE(laidOutAtDefault());
}

}  // namespace
