// CMainDialog: the sample program's one window. The control on the left, bound to the template's
// static 1000; on the right a control for each setting the sample exposes, the zoom history
// buttons, and Run, Stop and Exit for the signal generator.
#pragma once

#include "framework/dialog_impl.h"
#include "framework/message_loop.h"
#include "framework/message_map.h"
#include "res/resource.h"
#include "scope/oscilloscope.h"
#include "signal.h"

class CMainDialog : public CDialogImpl<CMainDialog>,
                    public CMessageFilter,
                    public CIdleHandler,
                    public CSignalGenerator<COscilloscope> {
public:
    enum { IDD = IDD_MAINDLG };

    COscilloscope m_scope;
    UINT_PTR m_timerId = 0;

    // Keyboard navigation between the controls.
    BOOL PreTranslateMessage(MSG* pMsg) override { return ::IsDialogMessage(m_hWnd, pMsg); }
    // Enables the buttons for the generator's state and the zoom history.
    BOOL OnIdle() override;

    BEGIN_MSG_MAP(CMainDialog)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_TIMER, OnTimerMessage)
    MESSAGE_HANDLER(WM_VSCROLL, OnVScroll)
    COMMAND_RANGE_HANDLER(IDC_TOP_X, IDC_GRID, OnAxisOrGrid)
    COMMAND_RANGE_HANDLER(IDC_RECTANGLE, IDC_VERTICAL, OnZoomMode)
    COMMAND_RANGE_HANDLER(IDC_ZOOM_IN, IDC_ZOOM_TOP, OnZoomHistoryButton)
    COMMAND_RANGE_HANDLER(IDC_SHOW_CHANNEL1, IDC_SHOW_CHANNEL4, OnShowChannel)
    COMMAND_ID_HANDLER(IDC_POINT_STYLE, OnPointStyle)
    COMMAND_ID_HANDLER(IDC_RUN, OnRunButton)
    COMMAND_ID_HANDLER(IDC_STOP, OnStopButton)
    COMMAND_ID_HANDLER(IDC_EXIT, OnExit)
    COMMAND_ID_HANDLER(IDC_LAST_POINTS, OnLastPoints)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimerMessage(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnVScroll(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnAxisOrGrid(WORD, WORD id, HWND, BOOL&);
    LRESULT OnZoomMode(WORD, WORD id, HWND, BOOL&);
    LRESULT OnZoomHistoryButton(WORD, WORD id, HWND, BOOL&);
    LRESULT OnShowChannel(WORD, WORD, HWND, BOOL&);
    LRESULT OnPointStyle(WORD code, WORD, HWND, BOOL&);
    LRESULT OnRunButton(WORD, WORD, HWND, BOOL&);
    LRESULT OnStopButton(WORD, WORD, HWND, BOOL&);
    LRESULT OnExit(WORD, WORD, HWND, BOOL&);
    LRESULT OnLastPoints(WORD code, WORD, HWND, BOOL&);

    // The dialog leaves the thread's message loop with its window.
    void OnFinalMessage(HWND) override;

private:
    // The enabled state of the buttons as the last idle pass left it, one bit a button.
    unsigned m_buttonState = 0;
    bool m_buttonsApplied = false;

    void SetZoomModeButtons();
    void SetNumber(int id, int value);
    void RedrawScope();
};
