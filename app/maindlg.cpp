/*
 * Connects the dialog's controls to the settings of the control in m_scope and to the signal
 * generator the dialog inherits. OnInitDialog attaches m_scope to its window first, then sets the
 * starting values and copies them to the buttons and boxes. After that the command handlers write
 * straight into m_scope's fields and follow with a new layout or a repaint where one is needed.
 * Timer messages drive the generator, whose m_running flag and the zoom history decide in OnIdle
 * which buttons are enabled. The number of points has one way in, the text box: the spin control
 * only writes the box, and the box's notification stores the value.
 */
#include "maindlg.h"

#include <commctrl.h>

#include <cstdio>
#include <iterator>

#include "framework/module.h"
#include "last_points.h"

namespace {

// Line colours of channels 0 to 3 (0x00BBGGRR): light green, light red, light blue, light yellow.
constexpr COLORREF kChannelColors[4] = {0x80FF80, 0x8080FF, 0xFF8080, 0x80FFFF};

// The point style box's items: an item's index is its PointStyle.
constexpr const wchar_t* kPointStyleNames[] = {L"None",   L"UTriangle", L"DTriangle", L"Diamond",
                                               L"Circle", L"Cross",     L"XCross"};
static_assert(std::size(kPointStyleNames) == psXCross + 1, "a name for every style");

// The cast holds because the program's one module object, _Module in main.cpp, is a CAppModule.
// Callers test the result, as it is null without a module.
CMessageLoop* ThreadLoop() {
    auto* module = static_cast<CAppModule*>(CComModule::Current());
    return module ? module->GetMessageLoop() : nullptr;
}

}  // namespace

LRESULT CMainDialog::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    CenterWindow();
    const HINSTANCE instance = FrameworkInstance();
    // Shared icons: the system keeps them, so nothing is left to destroy.
    SetIcon(static_cast<HICON>(::LoadImage(instance, MAKEINTRESOURCE(IDR_MAINFRAME), IMAGE_ICON,
                                           ::GetSystemMetrics(SM_CXICON),
                                           ::GetSystemMetrics(SM_CYICON), LR_SHARED)),
            TRUE);
    SetIcon(static_cast<HICON>(::LoadImage(instance, MAKEINTRESOURCE(IDR_MAINFRAME), IMAGE_ICON,
                                           ::GetSystemMetrics(SM_CXSMICON),
                                           ::GetSystemMetrics(SM_CYSMICON), LR_SHARED)),
            FALSE);
    if (CMessageLoop* loop = ThreadLoop()) {
        // The loop is given this object's address, so OnFinalMessage has to take both
        // registrations back.
        loop->AddMessageFilter(this);
        loop->AddIdleHandler(this);
    }

    m_running = false;
    // The 10 ms timer runs from here until Exit, not just between Run and Stop; while m_running is
    // false the generator's OnTimer returns at once.
    m_timerId = SetTimer(1, 10);
    m_tick = 0;
    m_fill = 0;

    m_scope.SubclassWindow(GetDlgItem(IDC_SCOPE));
    m_scope.m_marginDivisor = 2.0;
    m_scope.m_pointStyle = psUTriangle;
    for (int i = 0; i < 4; ++i) {
        m_scope.m_channelVisible[i] = true;
        m_scope.RecalcLayout();
    }
    for (int i = 0; i < 4; ++i) {
        ::CheckDlgButton(m_hWnd, IDC_SHOW_CHANNEL1 + i,
                         m_scope.m_channelVisible[i] ? BST_CHECKED : 0);
        m_scope.m_channels[i].m_lineColor = kChannelColors[i];
        if (m_scope.m_channels[i].m_hWnd) m_scope.m_channels[i].Invalidate(FALSE);
    }
    ::CheckDlgButton(m_hWnd, IDC_TOP_X, m_scope.m_topAxisVisible);
    ::CheckDlgButton(m_hWnd, IDC_BOTTOM_X, m_scope.m_bottomAxisVisible);
    ::CheckDlgButton(m_hWnd, IDC_LEFT_Y, m_scope.m_leftAxesVisible);
    ::CheckDlgButton(m_hWnd, IDC_RIGHT_Y, m_scope.m_rightAxesVisible);
    ::CheckDlgButton(m_hWnd, IDC_GRID, m_scope.IsGridVisible());
    SetZoomModeButtons();

    const HWND styles = GetDlgItem(IDC_POINT_STYLE);
    // Items are appended in the order of the styles, so index and style agree only as long as the
    // box does not sort its entries.
    for (const wchar_t* name : kPointStyleNames)
        ::SendMessage(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    ::SendMessage(styles, CB_SETCURSEL, static_cast<WPARAM>(m_scope.GetPointStyle()), 0);

    SetNumber(IDC_LAST_POINTS, m_scope.GetLastPoints());  // the box notifies: OnLastPoints runs
    ::SendDlgItemMessage(m_hWnd, IDC_LAST_POINTS_SPIN, UDM_SETRANGE, 0,
                         MAKELPARAM(kMostPoints, kFewestPoints));
    return TRUE;
}

void CMainDialog::OnFinalMessage(HWND) {
    if (CMessageLoop* loop = ThreadLoop()) {
        loop->RemoveMessageFilter(this);
        loop->RemoveIdleHandler(this);
    }
}

LRESULT CMainDialog::OnTimerMessage(UINT, WPARAM, LPARAM, BOOL&) {
    OnTimer(m_scope);  // every timer message is a tick: the dialog has one timer
    return 0;
}

// An up-down control reports its new position as SB_THUMBPOSITION with the value in the high word;
// lParam tells it from other senders of this message.
LRESULT CMainDialog::OnVScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    if (LOWORD(wParam) == SB_THUMBPOSITION &&
        reinterpret_cast<HWND>(lParam) == GetDlgItem(IDC_LAST_POINTS_SPIN))
        SetNumber(IDC_LAST_POINTS, HIWORD(wParam));  // the box then runs OnLastPoints
    return 0;
}

// Flag and check mark agree because OnInitDialog sets them equal and each click flips both. Code
// that changes a flag elsewhere must also set its button, or the two stay opposite.
LRESULT CMainDialog::OnAxisOrGrid(WORD, WORD id, HWND, BOOL&) {
    // The buttons toggle themselves; the flags are inverted without reading them.
    switch (id) {
        case IDC_TOP_X:
            m_scope.m_topAxisVisible = !m_scope.m_topAxisVisible;
            break;
        case IDC_BOTTOM_X:
            m_scope.m_bottomAxisVisible = !m_scope.m_bottomAxisVisible;
            break;
        case IDC_LEFT_Y:
            m_scope.m_leftAxesVisible = !m_scope.m_leftAxesVisible;
            break;
        case IDC_RIGHT_Y:
            m_scope.m_rightAxesVisible = !m_scope.m_rightAxesVisible;
            break;
        default:  // the grid: no change of layout, a repaint
            m_scope.m_gridVisible = !m_scope.IsGridVisible();
            RedrawScope();
            return 0;
    }
    m_scope.RecalcLayout();
    return 0;
}

LRESULT CMainDialog::OnZoomMode(WORD, WORD id, HWND, BOOL&) {
    // The three IDs must stay consecutive and in the order of the zoom modes: IDC_HORIZONTAL gives
    // 1012 - 1011 = 1.
    m_scope.m_zoomMode = id - IDC_RECTANGLE;
    SetZoomModeButtons();
    return 0;
}

void CMainDialog::SetZoomModeButtons() {
    for (int mode = 0; mode < 3; ++mode)
        ::CheckDlgButton(m_hWnd, IDC_RECTANGLE + mode, m_scope.GetZoomMode() == mode);
}

LRESULT CMainDialog::OnZoomHistoryButton(WORD, WORD id, HWND, BOOL&) {
    const ZoomStep steps[] = {zsIn, zsOut, zsTop};  // in the order of the buttons' IDs
    // The message map passes only IDs 1014 to 1016, which keeps the index within 0 to 2;
    // IDC_ZOOM_OUT gives 1 and so zsOut.
    m_scope.ZoomHistory(steps[id - IDC_ZOOM_IN]);
    return 0;
}

// Reads all four boxes again, whichever was clicked. OnIdle disables them during a run because
// OnRun allocates buffers only for the channels shown at that moment; one shown later has no
// samples until the next Run.
LRESULT CMainDialog::OnShowChannel(WORD, WORD, HWND, BOOL&) {
    for (int i = 0; i < 4; ++i) {
        m_scope.m_channelVisible[i] =
            ::IsDlgButtonChecked(m_hWnd, IDC_SHOW_CHANNEL1 + i) == BST_CHECKED;
        m_scope.RecalcLayout();
    }
    return 0;
}

LRESULT CMainDialog::OnPointStyle(WORD code, WORD, HWND, BOOL&) {
    // The box also notifies about focus and its list opening; only a changed selection matters
    // here.
    if (code != CBN_SELCHANGE) return 0;
    m_scope.m_pointStyle =
        static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_POINT_STYLE, CB_GETCURSEL, 0, 0));
    RedrawScope();
    return 0;
}

LRESULT CMainDialog::OnRunButton(WORD, WORD, HWND, BOOL&) {
    OnRun(m_scope);
    return 0;
}

LRESULT CMainDialog::OnStopButton(WORD, WORD, HWND, BOOL&) {
    OnStop(m_scope);
    return 0;
}

// The timer goes while the window still exists. The dialog is modeless, so destroying it does not
// end the message loop; the quit message does.
LRESULT CMainDialog::OnExit(WORD, WORD, HWND, BOOL&) {
    KillTimer(m_timerId);
    DestroyWindow();
    ::PostQuitMessage(1024);
    return 0;
}

// Runs for every notification of the box, so the setting follows each keystroke. Typing "5" stores
// 10 at once, but the box keeps showing "5" until it loses the focus and is rewritten as "10";
// correcting it earlier would disturb the typing. That rewrite notifies again with other codes, so
// it does not repeat itself.
LRESULT CMainDialog::OnLastPoints(WORD code, WORD, HWND, BOOL&) {
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_LAST_POINTS, text, sizeof text);
    m_scope.m_lastPoints = static_cast<int>(ParseLastPoints(text));
    ::SendDlgItemMessage(m_hWnd, IDC_LAST_POINTS_SPIN, UDM_SETPOS, 0,
                         MAKELPARAM(m_scope.GetLastPoints(), 0));
    if (code == EN_KILLFOCUS) SetNumber(IDC_LAST_POINTS, m_scope.GetLastPoints());
    return 0;
}

BOOL CMainDialog::OnIdle() {
    const bool stopped = !m_running;
    // Channel 0's stacks stand for the history of all channels: redo entries allow zooming in,
    // undo entries zooming out or to the top.
    const bool canIn = stopped && !m_scope.m_redoStacks[0].empty();
    const bool canOut = stopped && !m_scope.m_undoStacks[0].empty();
    const struct {
        int id;
        bool on;
    } wanted[] = {{IDC_ZOOM_IN, canIn},
                  {IDC_ZOOM_OUT, canOut},
                  {IDC_ZOOM_TOP, canOut},
                  {IDC_SHOW_CHANNEL1, stopped},
                  {IDC_SHOW_CHANNEL1 + 1, stopped},
                  {IDC_SHOW_CHANNEL1 + 2, stopped},
                  {IDC_SHOW_CHANNEL4, stopped},
                  {IDC_RUN, stopped},
                  {IDC_STOP, m_running},
                  {IDC_EXIT, stopped}};
    // Every idle pass would otherwise cost a round trip to the window server per button, and
    // almost every pass changes nothing.
    unsigned state = 0;
    // Bit i is the wanted state of entry i. Stopped with an empty history gives 0x2F8, running
    // gives 0x100; they differ in 0x3F8, so pressing Run switches seven buttons and leaves the
    // three zoom buttons alone.
    for (unsigned i = 0; i < std::size(wanted); ++i)
        if (wanted[i].on) state |= 1u << i;
    for (unsigned i = 0; i < std::size(wanted); ++i) {
        const unsigned bit = 1u << i;
        // The first pass sets every button, since m_buttonState does not yet describe the windows.
        if (!m_buttonsApplied || ((state ^ m_buttonState) & bit))
            ::EnableWindow(GetDlgItem(wanted[i].id), wanted[i].on);
    }
    m_buttonState = state;
    m_buttonsApplied = true;
    return FALSE;
}

void CMainDialog::SetNumber(int id, int value) {
    // The longest int, -2147483648, takes 11 characters and the terminator.
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", value);
    ::SetDlgItemText(m_hWnd, id, text);
}

void CMainDialog::RedrawScope() {
    // The control's window together with its children, without erasing.
    if (m_scope.m_hWnd) ::RedrawWindow(m_scope, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}
