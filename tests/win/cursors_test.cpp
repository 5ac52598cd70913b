// The measurement cursors on screen: dashed lines inverted where their positions are and nowhere
// else, put back by every paint, moved by the mouse instead of a zoom, kept where the last move put
// them when a drag ends otherwise, the values of a known ramp in their box, positions that stay
// while the view moves, and nothing left behind when they go.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dib.h"
#include "framework/gdi.h"
#include "scope/core/cursors.h"
#include "scope/oscilloscope.h"
#include "scope_fixtures.h"

namespace {

constexpr int kShown = 4;  // channels 0 to 3; channel 2 has no samples
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What the control told its host.
std::vector<NMHDR> g_notes;
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        g_notes.push_back(*reinterpret_cast<const NMHDR*>(lParam));
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
int Notes(UINT code) {
    int count = 0;
    for (const NMHDR& note : g_notes) count += note.code == code;
    return count;
}

// WM_PAINTs that reach the subclassed strips: paints, and fed pictures (wParam).
std::map<HWND, WNDPROC> g_procs;
int g_paints = 0, g_pictures = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++(wParam ? g_pictures : g_paints);
    return ::CallWindowProc(g_procs[window], window, message, wParam, lParam);
}

HWND Box() {
    return ::FindWindowW(kCursorBoxClass, nullptr);
}

// The box's text as rows of cells; none while it is not shown.
std::vector<std::vector<std::wstring>> BoxCells() {
    std::vector<std::vector<std::wstring>> rows;
    const HWND box = Box();
    if (!box || !::IsWindowVisible(box)) return rows;
    wchar_t text[1024] = {};
    ::GetWindowTextW(box, text, 1024);
    rows.emplace_back(1);
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L'\n')
            rows.emplace_back(1);
        else if (*c == L'\t')
            rows.back().emplace_back();
        else
            rows.back().back() += *c;
    }
    return rows;
}

// Whether the box's font has a glyph for c; the box writes a plain letter for a sign it lacks.
bool BoxFontHas(wchar_t c) {
    const CClientDC dc(nullptr);
    CSelection font(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    WORD glyph = 0;
    return ::GetGlyphIndicesW(dc, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
           glyph != 0xFFFF;
}

BOOL CALLBACK CountWindow(HWND, LPARAM counter) {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}
int ThreadWindows() {
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The control on a static in a host window that records its notifications: channels 0 to 3 show
// samples 900 to 999, channel 0 the ramp (x - 900) / 2 - 10, channel 1 1.25 with a NaN at 937 and
// an infinity at 999, channel 2 none, channel 3 (x - 900)^2 named "Pressure [kPa]".
struct CursorsScreen : CControlTest {
    void SetUp() override {
        CControlTest::SetUp();
        ::DestroyWindow(m_static);  // the control goes on a static of the host's
        m_static = nullptr;
        ShowOnScreen();
        RegisterTestClass(L"CursorsHost", HostProc);
        m_host = ::CreateWindowExW(0, L"CursorsHost", L"", WS_CHILD | WS_VISIBLE, 0, 0, 420, 320,
                                   m_parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_host);
        for (int k = 0; k < 100; ++k) {
            m_samples[0].push_back(k * 0.5 - 10);
            m_samples[1].push_back(k == 37 ? kNaN : k == 99 ? kInf : 1.25);
            m_samples[3].push_back(k * k);
        }
        for (int i : {0, 1, 3}) m_values[i] = m_samples[i].data();
        Attach();
    }
    // A new control on a new static, fed and painted.
    void Attach() {
        if (m_scope && m_scope->m_hWnd) m_scope->DestroyWindow();
        const HWND target = CreateStatic(m_host, WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300});
        ::SetWindowLongPtrW(target, GWLP_ID, 77);
        m_scope.reset(new COscilloscope);
        ASSERT_TRUE(m_scope->SubclassWindow(target));
        for (int i = 0; i < kShown; ++i) m_scope->m_channelVisible[i] = true;
        m_scope->RecalcLayout();
        m_scope->SetChannelName(3, L"Pressure", L"kPa");
        m_scope->SetData(1000, m_values, 100);
        ::UpdateWindow(m_parent);
        Pump();
        for (int i = 0; i < kShown; ++i) m_before[i] = Screen(Strip(i));
        g_notes.clear();
    }
    void TearDown() override {
        Unsubclass();
        m_scope.reset();
        CControlTest::TearDown();
    }

    COscilloscopeChannel& Strip(int i) { return m_scope->m_channels[i]; }
    // The column the trace draws the sample at position 900 + k in.
    int Column(int k) { return Strip(0).m_points[k].x; }

    // A strip's picture as its print gives it (no lines), with the cursors' dashes inverted at
    // columns and the readout's line at readout (unless -1).
    std::unique_ptr<CDib> Expected(int i, const std::vector<int>& columns, int readout = -1) {
        RECT client = {};
        Strip(i).GetClientRect(&client);
        auto dib = std::make_unique<CDib>(client.right, client.bottom);
        Strip(i).SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->dc()), PRF_CLIENT);
        for (int x : columns)
            for (int y = 0; y < client.bottom; ++y)
                if (y % (kCursorDash + kCursorGap) < kCursorDash)
                    ::PatBlt(dib->dc(), x, y, 1, 1, DSTINVERT);
        if (readout >= 0) ::PatBlt(dib->dc(), readout, 0, 1, client.bottom, DSTINVERT);
        ::GdiFlush();
        return dib;
    }
    // Every shown strip on screen as it should be; the strips share their columns.
    void ExpectStrips(const std::vector<int>& columns, int readout = -1) {
        for (int i = 0; i < kShown; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Expected(i, columns, readout)->Difference(*Screen(Strip(i))), "");
        }
    }
    void ExpectPlainStrips() {
        for (int i = 0; i < kShown; ++i) EXPECT_EQ(m_before[i]->Difference(*Screen(Strip(i))), "");
    }

    // The mouse over strip i at x, y, as the system moves it there.
    void MoveTo(int i, int x, int y, WPARAM keys = 0) {
        POINT screen = {x, y};
        ::ClientToScreen(Strip(i), &screen);
        ::SetCursorPos(screen.x, screen.y);
        Strip(i).SendMessage(WM_MOUSEMOVE, keys, At(x, y));
    }
    // The shape the strip asks for with the mouse at x, y.
    HCURSOR ShapeAt(int x, int y) {
        POINT screen = {x, y};
        ::ClientToScreen(Strip(0), &screen);
        ::SetCursorPos(screen.x, screen.y);
        ::SetCursor(nullptr);
        Strip(0).SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(Strip(0).m_hWnd),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ::GetCursor();
    }

    std::vector<double> Positions() {
        double x1 = kNaN, x2 = kNaN;
        EXPECT_TRUE(m_scope->GetCursorPositions(x1, x2));
        return {x1, x2};
    }

    void Subclass() {
        for (int i = 0; i < kShown; ++i)
            g_procs[Strip(i)] = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
                Strip(i), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
        g_paints = g_pictures = 0;
    }
    void Unsubclass() {
        for (const auto& p : g_procs)
            if (::IsWindow(p.first))
                ::SetWindowLongPtrW(p.first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(p.second));
        g_procs.clear();
    }

    HWND m_host = nullptr;
    std::unique_ptr<COscilloscope> m_scope;
    std::unique_ptr<CDib> m_before[kShown];
};

TEST_F(CursorsScreen, LinesShowWhereThePositionsSayAndNothingElseChanges) {
    for (int i = 0; i < kShown; ++i) ASSERT_EQ(Expected(i, {})->Difference(*m_before[i]), "");
    double x1 = -1, x2 = -1;
    EXPECT_FALSE(m_scope->GetCursorPositions(x1, x2));  // never set, never shown
    EXPECT_EQ(x1, -1);
    EXPECT_EQ(x2, -1);
    EXPECT_FALSE(m_scope->AreCursorsVisible());

    // First shown: a third and two thirds of the view 900 to 999, which are samples' positions.
    m_scope->SetCursorsVisible(true);
    EXPECT_TRUE(m_scope->AreCursorsVisible());
    EXPECT_EQ(Positions(), (std::vector<double>{933, 966}));
    ExpectStrips({Column(33), Column(66)});
    EXPECT_EQ(g_notes.size(), 0u);  // showing them moves nothing

    struct Case {
        double x1, x2;
        std::vector<int> columns;
        const char* what;
    } const cases[] = {
        {930, 960, {Column(30), Column(60)}, "two samples' positions"},
        {850, 960, {Column(60)}, "the first left of the view: not drawn"},
        // The last sample's column is the strip's width, as the trace projects it.
        {960, 999, {Column(60)}, "the second on the last sample, just outside"},
        {960, 960, {Column(60)}, "both on one column: one line, not two inversions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_notes.clear();
        ASSERT_TRUE(m_scope->SetCursorPositions(c.x1, c.x2));
        EXPECT_EQ(Positions(), (std::vector<double>{c.x1, c.x2}));
        ASSERT_EQ(g_notes.size(), 1u);
        EXPECT_EQ(g_notes[0].code, OSCN_CURSORSCHANGED);
        EXPECT_EQ(g_notes[0].hwndFrom, m_scope->m_hWnd);
        EXPECT_EQ(g_notes[0].idFrom, 77u);
        ExpectStrips(c.columns);
        // The same positions again are no move.
        ASSERT_TRUE(m_scope->SetCursorPositions(c.x1, c.x2));
        EXPECT_EQ(g_notes.size(), 1u);
    }

    // Positions that are not finite are refused, and nothing changes.
    ASSERT_TRUE(m_scope->SetCursorPositions(930, 960));
    g_notes.clear();
    for (const auto& bad :
         {std::vector<double>{kNaN, 960}, {930, kInf}, {-kInf, 960}, {kNaN, kNaN}}) {
        EXPECT_FALSE(m_scope->SetCursorPositions(bad[0], bad[1]));
        EXPECT_EQ(Positions(), (std::vector<double>{930, 960}));
    }
    EXPECT_EQ(g_notes.size(), 0u);
    ExpectStrips({Column(30), Column(60)});

    // Every way a strip gets its picture puts the lines back, the readout's line among them.
    const int c1 = Column(30), c2 = Column(60);
    const std::function<void(CursorsScreen&)> paths[] = {
        [](CursorsScreen& t) {
            t.Strip(1).Invalidate(FALSE);
            t.Strip(1).UpdateWindow();
        },
        [c1](CursorsScreen& t) {
            const RECT part = {c1 - 5, 10, c1 + 20, 30};  // across one line, not from the top
            ::InvalidateRect(t.Strip(2), &part, FALSE);
            t.Strip(2).UpdateWindow();
        },
        [](CursorsScreen& t) {
            const CClientDC dc(t.Strip(3));
            t.Strip(3).SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(dc)), 0);
        },
    };
    for (const auto& path : paths) {
        path(*this);
        ExpectStrips({c1, c2});
    }
    m_scope->SetCursorReadout(true);
    MoveTo(0, c2, 20);
    for (const auto& path : paths) {
        path(*this);
        ExpectStrips({c1, c2}, c2);
    }
    Strip(0).SendMessage(WM_MOUSELEAVE);
    ExpectStrips({c1, c2});

    // Hidden, every strip is as it was painted, and the positions stay for the next time.
    m_scope->SetCursorsVisible(false);
    ExpectPlainStrips();
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(Positions(), (std::vector<double>{930, 960}));
    m_scope->SetCursorsVisible(true);
    ExpectStrips({c1, c2});
}

TEST_F(CursorsScreen, ADragMovesALineAndZoomsNothing) {
    m_scope->SetCursorsVisible(true);
    ASSERT_TRUE(m_scope->SetCursorPositions(930, 960));
    const int c1 = Column(30), c2 = Column(60);
    const HCURSOR resize = ::LoadCursorW(nullptr, IDC_SIZEWE);
    EXPECT_EQ(ShapeAt(c1 - kCursorGrip, 20), resize);
    EXPECT_EQ(ShapeAt(c2 + kCursorGrip, 50), resize);
    EXPECT_NE(ShapeAt(c1 + kCursorGrip + 1, 20), resize);
    EXPECT_NE(ShapeAt((c1 + c2) / 2, 20), resize);

    // Pressed beside the line on another strip, and moved a column at a time to the column of
    // the sample at 936: the line keeps its distance to the mouse, and lands on a sample's
    // position wherever its column holds one.
    const int target = Column(36);
    g_notes.clear();
    Strip(1).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(c1 + 2, 20));
    EXPECT_EQ(::GetCapture(), Strip(1).m_hWnd);
    for (int column = c1 + 1; column <= target; ++column) {
        SCOPED_TRACE(column);
        Strip(1).SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(column + 2, 20));
        const double x1 = Positions()[0];
        for (int k = 0; k < 100; ++k)
            if (Column(k) == column) {
                EXPECT_EQ(x1, 900 + k);
            }
        ExpectStrips({column, c2});
    }
    EXPECT_EQ(Positions(), (std::vector<double>{936, 960}));
    EXPECT_EQ(Notes(OSCN_CURSORSCHANGED), target - c1);  // one a move
    Strip(1).SendMessage(WM_LBUTTONUP, 0, At(target + 2, 20));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(m_scope->CanZoomOut());
    EXPECT_EQ(Notes(OSCN_ZOOMCHANGED), 0);
    EXPECT_EQ(Strip(0).m_xMin, 900);
    EXPECT_EQ(Strip(0).m_xMax, 999);

    // Dragged beyond the strip, the line stops at its edge.
    Strip(0).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(c2, 40));
    Strip(0).SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(2000, 40));
    Strip(0).SendMessage(WM_LBUTTONUP, 0, At(2000, 40));
    RECT client = {};
    Strip(0).GetClientRect(&client);
    ExpectStrips({target, client.right - 1});

    // Elsewhere the left button zooms as before; the cursors stay at their positions, and their
    // lines move with the view.
    ASSERT_TRUE(m_scope->SetCursorPositions(936, 960));
    g_notes.clear();
    Strip(0).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Column(20), 20));
    Strip(0).SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(Column(80), 40));
    Strip(0).SendMessage(WM_LBUTTONUP, 0, At(Column(80), 40));
    EXPECT_TRUE(m_scope->CanZoomOut());
    EXPECT_EQ(Notes(OSCN_CURSORSCHANGED), 0);
    EXPECT_EQ(Positions(), (std::vector<double>{936, 960}));
    ::UpdateWindow(m_parent);
    ExpectStrips({Column(36), Column(60)});
    EXPECT_LT(Strip(0).m_xMax - Strip(0).m_xMin, 99);

    // Without zooming a line still moves; a drag elsewhere does nothing.
    m_scope->SetZoomEnabled(false);
    m_scope->ZoomHistory(zsTop);
    m_scope->ClearZoomHistory();
    ::UpdateWindow(m_parent);
    Strip(0).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Column(60), 20));
    Strip(0).SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(Column(70), 20));
    Strip(0).SendMessage(WM_LBUTTONUP, 0, At(Column(70), 20));
    EXPECT_EQ(Positions(), (std::vector<double>{936, 970}));
    Strip(0).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Column(10), 20));
    Strip(0).SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(Column(20), 40));
    Strip(0).SendMessage(WM_LBUTTONUP, 0, At(Column(20), 40));
    EXPECT_FALSE(m_scope->CanZoomOut());
    EXPECT_EQ(Positions(), (std::vector<double>{936, 970}));
    ExpectStrips({Column(36), Column(70)});
}

TEST_F(CursorsScreen, ADragEndsWhereItsLastMovePutTheLine) {
    m_scope->SetCursorsVisible(true);
    const struct {
        const char* name;
        std::function<void(CursorsScreen&)> event;
    } cases[] = {
        {"Esc", [](CursorsScreen&) { ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"another window takes the mouse", [](CursorsScreen& t) { ::SetCapture(t.m_host); }},
        {"the host releases it", [](CursorsScreen&) { ::ReleaseCapture(); }},
        {"the system cancels the mode",
         [](CursorsScreen& t) { t.Strip(0).SendMessage(WM_CANCELMODE); }},
        {"a right click",
         [](CursorsScreen& t) {
             t.Strip(0).SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, At(10, 10));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_scope->SetCursorPositions(930, 960));
        ::SetFocus(m_host);
        Strip(0).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Column(30), 20));
        Strip(0).SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(Column(40), 20));
        ASSERT_EQ(Positions(), (std::vector<double>{940, 960}));
        // The keys come to the strip while the line moves, Esc before a dialog's Cancel.
        EXPECT_EQ(::GetFocus(), Strip(0).m_hWnd);
        EXPECT_EQ(Strip(0).SendMessage(WM_GETDLGCODE, VK_ESCAPE, 0), DLGC_WANTALLKEYS);

        c.event(*this);
        EXPECT_FALSE(Strip(0).IsMeasureDragging());
        EXPECT_NE(::GetCapture(), Strip(0).m_hWnd);
        EXPECT_EQ(::GetFocus(), m_host);
        // The moves and the release that follow change nothing.
        Strip(0).SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(Column(50), 20));
        Strip(0).SendMessage(WM_LBUTTONUP, 0, At(Column(50), 20));
        EXPECT_EQ(Positions(), (std::vector<double>{940, 960}));
        EXPECT_FALSE(m_scope->CanZoomOut());
        ExpectStrips({Column(40), Column(60)});
        ::ReleaseCapture();
    }
}

TEST_F(CursorsScreen, TheBoxListsTheTimesAndTheValuesOfEachShownChannel) {
    const std::wstring d = BoxFontHas(L'\u0394') ? L"\u0394" : L"d";
    const std::wstring us = BoxFontHas(L'\u00B5') ? L"\u00B5s" : L"us";
    using Row = std::vector<std::wstring>;
    const Row header = {L"", L"t1", L"t2", d + L"t", L"1/" + d + L"t"};
    struct Case {
        double x1, x2, rate, t0;
        std::vector<Row> rows;  // after the header
        const char* what;
    } const cases[] = {
        {930,
         960,
         0,
         0,
         {{L"", L"930", L"960", L"30", L"0.0333333"},
          {L"ch1", L"5", L"20", L"15"},
          {L"ch2", L"1.25", L"1.25", L"0"},
          {L"ch3", L"--", L"--", L"--"},
          {L"Pressure [kPa]", L"900", L"3600", L"2700"}},
         "on samples"},
        {936.5,
         937,
         0,
         0,
         {{L"", L"936.5", L"937", L"0.5", L"2"},
          {L"ch1", L"8.25", L"8.5", L"0.25"},
          {L"ch2", L"--", L"--", L"--"},
          {L"ch3", L"--", L"--", L"--"},
          {L"Pressure [kPa]", L"1332.5", L"1369", L"36.5"}},
         "between samples, beside and on a NaN"},
        {938,
         998.5,
         0,
         0,
         {{L"", L"938", L"998.5", L"60.5", L"0.0165289"},
          {L"ch1", L"9", L"39.25", L"30.25"},
          {L"ch2", L"1.25", L"--", L"--"},
          {L"ch3", L"--", L"--", L"--"},
          {L"Pressure [kPa]", L"1444", L"9702.5", L"8258.5"}},
         "beside an infinity"},
        {899.5,
         1000,
         0,
         0,
         {{L"", L"899.5", L"1000", L"100.5", L"0.00995025"},
          {L"ch1", L"--", L"--", L"--"},
          {L"ch2", L"--", L"--", L"--"},
          {L"ch3", L"--", L"--", L"--"},
          {L"Pressure [kPa]", L"--", L"--", L"--"}},
         "outside the samples"},
        {950,
         950,
         1000,
         0,
         {{L"", L"950 ms", L"950 ms", L"0 s", L"--"},
          {L"ch1", L"15", L"15", L"0"},
          {L"ch2", L"1.25", L"1.25", L"0"},
          {L"ch3", L"--", L"--", L"--"},
          {L"Pressure [kPa]", L"2500", L"2500", L"0"}},
         "one position, with a sample rate"},
        {930,
         960,
         1e6,
         -0.0009,
         {{L"", L"30 " + us, L"60 " + us, L"30 " + us, L"33.3333 kHz"},
          {L"ch1", L"5", L"20", L"15"},
          {L"ch2", L"1.25", L"1.25", L"0"},
          {L"ch3", L"--", L"--", L"--"},
          {L"Pressure [kPa]", L"900", L"3600", L"2700"}},
         "with a sample rate and an origin"},
    };
    m_scope->SetCursorsVisible(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_scope->SetSampleRate(c.rate, c.t0));
        ASSERT_TRUE(m_scope->SetCursorPositions(c.x1, c.x2));
        std::vector<Row> want = {header};
        want.insert(want.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(BoxCells(), want);
    }

    // It follows names, shown channels and the time mapping without a move.
    ASSERT_TRUE(m_scope->SetSampleRate(0));
    ASSERT_TRUE(m_scope->SetCursorPositions(930, 960));
    m_scope->SetChannelName(0, L"Ramp", L"V");
    m_scope->SetChannelVisible(2, false);
    const std::vector<Row> want = {header,
                                   {L"", L"930", L"960", L"30", L"0.0333333"},
                                   {L"Ramp [V]", L"5", L"20", L"15"},
                                   {L"ch2", L"1.25", L"1.25", L"0"},
                                   {L"Pressure [kPa]", L"900", L"3600", L"2700"}};
    EXPECT_EQ(BoxCells(), want);

    // Inside the top strip's top-right corner, owned by the top-level window, leaving the mouse
    // and the activation to the strips, and painting its text.
    const HWND box = Box();
    ASSERT_TRUE(box && ::IsWindowVisible(box));
    RECT frame = {}, strip = {};
    ::GetWindowRect(box, &frame);
    ::GetWindowRect(Strip(0), &strip);
    EXPECT_EQ(frame.right, strip.right - 4);
    EXPECT_EQ(frame.top, strip.top + 4);
    EXPECT_EQ(::GetWindow(box, GW_OWNER), ::GetAncestor(*m_scope, GA_ROOT));
    EXPECT_FALSE(::GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
    const POINT centre = {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    EXPECT_NE(::WindowFromPoint(centre), box);
    EXPECT_EQ(::SendMessageW(box, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_parent),
                             MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    ::UpdateWindow(box);
    const std::unique_ptr<CDib> picture = Screen(box);
    int textPixels = 0;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            textPixels += picture->Pixel(x, y) == ::GetSysColor(COLOR_INFOTEXT);
    EXPECT_GT(textPixels, 100);

    // Shown, it widens with wider values and does not narrow with narrower ones, which would
    // jitter with every frame of flowing samples; shown anew, it fits its text.
    const auto width = [&] {
        RECT r = {};
        ::GetWindowRect(Box(), &r);
        return r.right - r.left;
    };
    m_scope->SetCursorsVisible(false);
    m_scope->SetCursorsVisible(true);
    const int narrow = width();
    ASSERT_TRUE(m_scope->SetCursorPositions(936.5, 998.5));  // longer numbers
    const int wide = width();
    EXPECT_GT(wide, narrow);
    ASSERT_TRUE(m_scope->SetCursorPositions(930, 960));
    EXPECT_EQ(width(), wide);
    m_scope->SetCursorsVisible(false);
    m_scope->SetCursorsVisible(true);
    EXPECT_EQ(width(), narrow);
}

// Zoomed, a cursor outside the view has no line and still reads the samples the channels hold;
// while owned samples flow the cursors stay at their positions and the lines go with the view.
TEST_F(CursorsScreen, PositionsStayWhileTheViewMoves) {
    m_scope->SetCursorsVisible(true);
    ASSERT_TRUE(m_scope->SetCursorPositions(930, 960));
    const POINT a = {Column(50), 10}, b = {Column(80), 40};
    m_scope->ZoomToRect(&a, &b);
    ::UpdateWindow(m_parent);
    ASSERT_GT(Strip(0).m_xMin, 940);
    ExpectStrips({Column(60)});
    EXPECT_EQ(BoxCells().at(2), (std::vector<std::wstring>{L"ch1", L"5", L"20", L"15"}));

    // Owned samples: the ramp (x - 900) / 2 - 10 on from 900, 100 shown.
    std::vector<double> ramp(300);
    for (int k = 0; k < 300; ++k) ramp[k] = k * 0.5 - 10;
    const double* values[kChannelCount] = {ramp.data()};
    Attach();
    ASSERT_TRUE(m_scope->AppendData(values, 100));  // positions 0 to 99
    m_scope->SetCursorsVisible(true);
    ASSERT_TRUE(m_scope->SetCursorPositions(30, 60));
    g_notes.clear();
    Subclass();
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        values[0] = ramp.data() + 90 + 10 * step;
        ASSERT_TRUE(m_scope->AppendData(values, 10));
        ASSERT_TRUE(PumpUntil([step] { return g_pictures == step * kShown; }, 30000));
        const std::uint32_t first = Strip(0).m_firstIndex;
        ASSERT_EQ(first, 10u * step);
        EXPECT_EQ(Positions(), (std::vector<double>{30, 60}));
        std::vector<int> columns;
        for (int k : {30, 60})
            if (k >= static_cast<int>(first)) columns.push_back(Strip(0).m_points[k - first].x);
        ExpectStrips(columns);
        // The first cursor leaves the samples with the view at step 4; the second reads on.
        EXPECT_EQ(BoxCells().at(2), (std::vector<std::wstring>{L"ch1", step < 4 ? L"5" : L"--",
                                                               L"20", step < 4 ? L"15" : L"--"}));
    }
    EXPECT_EQ(Notes(OSCN_CURSORSCHANGED), 0);
    EXPECT_EQ(g_paints, 0);
}

// Lines and box change without a paint of a strip: the lines are inverted where they go, the box
// is a window of its own.
TEST_F(CursorsScreen, MovingTheCursorsRepaintsNoStrip) {
    Pump();
    Subclass();
    m_scope->SetCursorsVisible(true);
    for (int k = 0; k < 60; k += 3) ASSERT_TRUE(m_scope->SetCursorPositions(900 + k, 999 - k));
    Strip(0).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Column(57), 20));
    for (int x = Column(57); x > 10; x -= 5)
        Strip(0).SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(x, 20));
    Strip(0).SendMessage(WM_LBUTTONUP, 0, At(10, 20));
    ASSERT_TRUE(m_scope->SetCursorPositions(910, 920));
    ASSERT_TRUE(PumpPosted(m_parent));
    ::RedrawWindow(m_parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(g_paints, 0);
    EXPECT_EQ(g_pictures, 0);
    for (int i = 0; i < kShown; ++i) EXPECT_FALSE(::GetUpdateRect(Strip(i), nullptr, FALSE)) << i;
    ExpectStrips({Column(10), Column(20)});
}

TEST_F(CursorsScreen, HidingOrDestroyingLeavesNothingBehind) {
    const int windows = ThreadWindows();
    const long created = CGdiCount::s_created, deleted = CGdiCount::s_deleted;
    for (int round = 0; round < 3; ++round) {
        m_scope->SetCursorsVisible(true);
        ASSERT_TRUE(m_scope->SetCursorPositions(933, 966));
        ASSERT_TRUE(Box());
        Strip(0).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Column(33), 20));
        Strip(0).SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(Column(40) + round, 20));
        // Hidden in the middle of a drag: the drag ends with them.
        m_scope->SetCursorsVisible(false);
        EXPECT_FALSE(Strip(0).IsMeasureDragging());
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(Box(), nullptr);
        ExpectPlainStrips();
        Strip(0).SendMessage(WM_LBUTTONUP, 0, At(Column(40), 20));
        EXPECT_EQ(ThreadWindows(), windows);
    }
    EXPECT_EQ(CGdiCount::s_created - created, CGdiCount::s_deleted - deleted);

    // The control's window destroyed while they show: the box goes with it.
    m_scope->SetCursorsVisible(true);
    ASSERT_TRUE(Box());
    m_scope->DestroyWindow();
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(ThreadWindows(), windows);
    // The object destroyed while they show, its window staying: lines and box go.
    Attach();
    m_scope->SetCursorsVisible(true);
    ASSERT_TRUE(Box());
    std::vector<HWND> strips;
    for (int i = 0; i < kShown; ++i) strips.push_back(Strip(i));
    m_scope.reset();
    EXPECT_EQ(Box(), nullptr);
    for (int i = 0; i < kShown; ++i) EXPECT_EQ(m_before[i]->Difference(*Screen(strips[i])), "");
}

}  // namespace
