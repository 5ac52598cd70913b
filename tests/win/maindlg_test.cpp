// The main dialog in-process, driven by the messages its controls would send.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "maindlg.h"

#include "framework/module.h"

namespace {

// Each test gets a real dialog, never shown and with no message loop running. Input is sent
// straight to the dialog or its controls, so handlers run before the call returns, and the result
// is read back from the controls and from the scope inside the dialog. Button enabling is brought
// up to date by an explicit idle pass, so a test calls Idle after a change of state and before it
// reads Enabled.
struct MainDialog : testing::Test {
    void SetUp() override {
        // Windows must know the up-down class before the dialog is created, because a dialog
        // template naming an unregistered class fails to create.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        ::InitCommonControlsEx(&controls);
        m_module.Init(nullptr, ::GetModuleHandle(nullptr));
        // The loop is registered before the dialog exists and removed after it is destroyed, so it
        // is there for the window's whole life.
        m_module.AddMessageLoop(&m_loop);
        ASSERT_TRUE(m_dialog.Create(nullptr));
        Idle();
    }
    void TearDown() override {
        // OnlyExitEndsIt has already destroyed the window by this point, hence the check.
        if (m_dialog.m_hWnd) m_dialog.DestroyWindow();
        m_module.RemoveMessageLoop();
        m_module.Term();
    }
    void Idle() { m_loop.OnIdle(0); }
    HWND Item(int id) { return m_dialog.GetDlgItem(id); }
    bool Checked(int id) { return ::IsDlgButtonChecked(m_dialog, id) == BST_CHECKED; }
    bool Enabled(int id) { return ::IsWindowEnabled(Item(id)) != FALSE; }
    std::wstring Text(int id) {
        wchar_t text[64] = {};
        ::GetDlgItemText(m_dialog, id, text, 64);
        return text;
    }
    // Only the notification is sent: the control's own state does not change, unlike with Click,
    // where the button handles the press itself and then notifies the dialog.
    void Command(int id, WORD code = BN_CLICKED) {
        m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
    }
    void Click(int id) { ::SendMessage(Item(id), BM_CLICK, 0, 0); }

    CAppModule m_module;
    CMessageLoop m_loop;
    CMainDialog m_dialog;
};

TEST_F(MainDialog, AfterInitialisationAndOneIdlePass) {
    // Relies on the four channel ids being consecutive, as does the click on IDC_SHOW_CHANNEL1 + 2
    // further down.
    for (int id = IDC_SHOW_CHANNEL1; id <= IDC_SHOW_CHANNEL4; ++id) EXPECT_TRUE(Checked(id)) << id;
    EXPECT_TRUE(Checked(IDC_BOTTOM_X));
    EXPECT_TRUE(Checked(IDC_LEFT_Y));
    EXPECT_TRUE(Checked(IDC_GRID));
    EXPECT_FALSE(Checked(IDC_TOP_X));
    EXPECT_FALSE(Checked(IDC_RIGHT_Y));
    EXPECT_TRUE(Checked(IDC_RECTANGLE));
    EXPECT_FALSE(Checked(IDC_HORIZONTAL));
    EXPECT_FALSE(Checked(IDC_VERTICAL));
    EXPECT_EQ(::SendMessage(Item(IDC_POINT_STYLE), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(IDC_POINT_STYLE), L"UTriangle");
    EXPECT_EQ(::SendMessage(Item(IDC_POINT_STYLE), CB_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(Text(IDC_LAST_POINTS), L"100");
    for (int id : {IDC_STOP, IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_ZOOM_TOP})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {IDC_RUN, IDC_EXIT, IDC_SHOW_CHANNEL1, IDC_SHOW_CHANNEL4})
        EXPECT_TRUE(Enabled(id)) << id;

    const COscilloscope& scope = m_dialog.m_scope;
    EXPECT_EQ(scope.m_marginDivisor, 2.0);
    EXPECT_EQ(scope.m_pointStyle, psUTriangle);
    // A COLORREF holds blue, green, red from the high byte down, so 0x8080FF is light red and
    // 0xFF8080 light blue.
    const COLORREF colours[4] = {0x80FF80, 0x8080FF, 0xFF8080, 0x80FFFF};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(scope.m_channelVisible[i], i < 4);
        if (i < 4) {
            EXPECT_EQ(scope.m_channels[i].m_lineColor, colours[i]);
        }
    }
    EXPECT_FALSE(::IsWindowVisible(m_dialog));  // the shell shows it
}

TEST_F(MainDialog, RunningAndStoppedEnableTheirButtons) {
    Command(IDC_RUN);
    Idle();
    EXPECT_TRUE(Enabled(IDC_STOP));
    for (int id : {IDC_RUN, IDC_EXIT, IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_ZOOM_TOP, IDC_SHOW_CHANNEL1,
                   IDC_SHOW_CHANNEL4})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {IDC_TOP_X, IDC_GRID, IDC_RECTANGLE, IDC_POINT_STYLE, IDC_LAST_POINTS})
        EXPECT_TRUE(Enabled(id)) << id;  // settings stay live while running
    // Ticks are sent by hand; a real timer message cannot slip in between because nothing fetches
    // messages, so five ticks give exactly five samples.
    for (int tick = 0; tick < 5; ++tick) m_dialog.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(m_dialog.m_tick, 5u);
    EXPECT_EQ(m_dialog.m_scope.m_channels[0].m_count, 5u);

    Command(IDC_STOP);
    // The zoom bypasses the dialog's buttons and leaves one step to go out and none to go in;
    // going out once reverses the two.
    const POINT a = {20, 10}, b = {120, 40};
    m_dialog.m_scope.ZoomToRect(&a, &b);
    Idle();
    EXPECT_FALSE(Enabled(IDC_STOP));
    EXPECT_TRUE(Enabled(IDC_RUN) && Enabled(IDC_EXIT) && Enabled(IDC_SHOW_CHANNEL1));
    EXPECT_TRUE(Enabled(IDC_ZOOM_OUT) && Enabled(IDC_ZOOM_TOP));
    EXPECT_FALSE(Enabled(IDC_ZOOM_IN));
    Click(IDC_ZOOM_OUT);
    Idle();
    EXPECT_TRUE(Enabled(IDC_ZOOM_IN));
    EXPECT_FALSE(Enabled(IDC_ZOOM_OUT));
}

TEST_F(MainDialog, TogglesAndTheZoomModeButtons) {
    COscilloscope& scope = m_dialog.m_scope;
    Click(IDC_TOP_X);
    EXPECT_TRUE(scope.m_topAxisVisible);
    EXPECT_TRUE(Checked(IDC_TOP_X));
    RECT top;
    scope.m_topAxis.GetClientRect(&top);
    EXPECT_EQ(top.bottom, 25);  // laid out at once
    Click(IDC_GRID);
    EXPECT_FALSE(scope.m_gridVisible);
    Click(IDC_SHOW_CHANNEL1 + 2);
    EXPECT_FALSE(scope.m_channelVisible[2]);

    Click(IDC_HORIZONTAL);
    EXPECT_EQ(scope.m_zoomMode, zmHorizontal);
    EXPECT_TRUE(Checked(IDC_HORIZONTAL));
    EXPECT_FALSE(Checked(IDC_RECTANGLE) || Checked(IDC_VERTICAL));
    Click(IDC_HORIZONTAL);  // a radio group: stays on
    EXPECT_TRUE(Checked(IDC_HORIZONTAL));

    ::SendMessage(Item(IDC_POINT_STYLE), CB_SETCURSEL, 4, 0);  // no notification: no change
    EXPECT_EQ(scope.m_pointStyle, psUTriangle);
    // The handler takes the selection the box holds now: entry 4 is psCircle, as entry 1 was
    // psUTriangle.
    Command(IDC_POINT_STYLE, CBN_SELCHANGE);
    EXPECT_EQ(scope.m_pointStyle, psCircle);
}

TEST_F(MainDialog, LastPointsIsClampedAndRewrittenWhenTheBoxLosesTheFocus) {
    // Values end up within 10 to 1000. Empty text counts as too small and gives 10, reading stops
    // at the first character that is not a digit, so 250abc gives 250, and -5 lands on the upper
    // limit, not the lower.
    struct Case {
        const wchar_t* typed;
        int points;
        const wchar_t* shown;
    } const cases[] = {
        {L"", 10, L"10"},         {L"5", 10, L"10"},    {L"1001", 1000, L"1000"},
        {L"250abc", 250, L"250"}, {L"  42", 42, L"42"}, {L"+64", 64, L"64"},
        {L"-5", 1000, L"1000"},
    };
    for (const Case& c : cases) {
        ::SetDlgItemText(m_dialog, IDC_LAST_POINTS, c.typed);  // the box notifies EN_CHANGE
        EXPECT_EQ(m_dialog.m_scope.GetLastPoints(), c.points) << c.points;
        EXPECT_EQ(Text(IDC_LAST_POINTS), c.typed);  // kept as typed until the focus goes
        // The position is in the low word; the high word is an error flag, which the mask drops.
        EXPECT_EQ(::SendMessage(Item(IDC_LAST_POINTS_SPIN), UDM_GETPOS, 0, 0) & 0xFFFF, c.points);
        Command(IDC_LAST_POINTS, EN_KILLFOCUS);
        EXPECT_EQ(Text(IDC_LAST_POINTS), c.shown);
    }
}

TEST_F(MainDialog, TheUpDownWritesTheBoxOnThumbPositionOnly) {
    const LPARAM spin = reinterpret_cast<LPARAM>(Item(IDC_LAST_POINTS_SPIN));
    // The new position travels in the high word beside the scroll code, and the up-down's handle
    // in lParam. Both the code and the handle must match, so the two messages further down leave
    // 321 in place.
    m_dialog.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 321), spin);
    EXPECT_EQ(Text(IDC_LAST_POINTS), L"321");
    EXPECT_EQ(m_dialog.m_scope.GetLastPoints(), 321);
    m_dialog.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 500), spin);
    m_dialog.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0);  // not from 1026
    EXPECT_EQ(Text(IDC_LAST_POINTS), L"321");
    // UDM_GETRANGE returns the upper limit in the low word and the lower limit in the high word:
    // 1000 and 10.
    EXPECT_EQ(::SendMessage(Item(IDC_LAST_POINTS_SPIN), UDM_GETRANGE, 0, 0), MAKELONG(1000, 10));
}

TEST_F(MainDialog, OnlyExitEndsIt) {
    Command(IDOK);
    Command(IDCANCEL);
    m_dialog.SendMessage(WM_CLOSE);
    ::SendMessage(Item(IDC_LAST_POINTS), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(::IsWindow(m_dialog));

    // Copied first, so that the old handle can still be tested once the dialog has gone.
    const HWND hWnd = m_dialog.m_hWnd;
    Command(IDC_EXIT);
    EXPECT_FALSE(::IsWindow(hWnd));
    MSG msg;
    // Removing the quit message also keeps it from reaching a later test on the same thread.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1024u);
    EXPECT_TRUE(m_loop.m_aMsgFilter.empty());  // the dialog left the loop with its window
}

}  // namespace
