// A host's translation unit: every installed header of the control, included as a host might,
// with the inline code, templates and macros of each put to use. It is compiled with a host's
// warnings as errors in each combination of character set, include order and <windows.h>
// options (see CMakeLists.txt); nothing here runs.
#ifdef HOST_LEAN
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#endif

#ifdef HOST_WINDOWS_FIRST
#include <windows.h>
// Macros named like our members and definitions (SubclassWindow, OCM_*).
#include <olectl.h>
#include <windowsx.h>
#endif

// The control's header first, as a host includes it; then every other one.
#include "scope/oscilloscope.h"

#include "framework/dialog_impl.h"
#include "framework/gdi.h"
#include "framework/message_loop.h"
#include "framework/message_map.h"
#include "framework/module.h"
#include "framework/win32.h"
#include "framework/window.h"
#include "framework/window_impl.h"
#include "scope/axis.h"
#include "scope/channel.h"
#include "scope/core/channel_model.h"
#include "scope/core/defaults.h"
#include "scope/core/feed.h"
#include "scope/core/frame_pacer.h"
#include "scope/core/host.h"
#include "scope/core/measurements.h"
#include "scope/core/projection.h"
#include "scope/core/raster.h"
#include "scope/core/sample_queue.h"
#include "scope/core/sample_ring.h"
#include "scope/core/sample_summary.h"
#include "scope/core/trigger.h"
#include "scope/core/win_types.h"
#include "scope/core/zoom.h"
#include "scope/cursor_box.h"
#include "scope/cursors.h"
#include "scope/readout.h"
#include "scope/readout_popup.h"

#ifndef HOST_WINDOWS_FIRST
#include <olectl.h>
#include <windowsx.h>
#endif

#include <algorithm>
#include <memory>

namespace {

constexpr UINT kCommandFirst = 100;

// A control of the host's own, deleted through the control's class.
class CHostScope : public COscilloscope {
public:
    int m_sizes = 0;

    BEGIN_MSG_MAP(CHostScope)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    CHAIN_MSG_MAP(COscilloscope)
    END_MSG_MAP()

private:
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
        ++m_sizes;
        bHandled = FALSE;
        return DefWindowProc(uMsg, wParam, lParam);
    }
};

class CHostWindow final : public CWindowImpl<CHostWindow> {
public:
    DECLARE_WND_CLASS(L"HeadersTest.Host")

    COscilloscope m_scope;
    int m_commands = 0;

    BEGIN_MSG_MAP(CHostWindow)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_RANGE_HANDLER(WM_KEYFIRST, WM_KEYLAST, OnKey)
    COMMAND_ID_HANDLER(kCommandFirst, OnCommand)
    COMMAND_HANDLER(kCommandFirst + 1, BN_CLICKED, OnCommand)
    COMMAND_RANGE_HANDLER(kCommandFirst + 2, kCommandFirst + 9, OnCommand)
    REFLECT_NOTIFICATIONS()
    DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
        RECT client = {};
        GetClientRect(&client);
        if (!m_scope.Create(m_hWnd, client, nullptr, WS_CHILD | WS_VISIBLE)) return -1;
        m_scope.SetChannelVisible(0, true);
        m_scope.SetPointStyle(psCircle);
        COscilloscopeColors colors = m_scope.GetColors();
        colors.m_trace[0] = RGB(0xFF, 0x80, 0x00);
        m_scope.SetColors(colors);
        return DefWindowProc();
    }
    LRESULT OnKey(UINT, WPARAM, LPARAM, BOOL& bHandled) {
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnCommand(WORD, WORD, HWND, BOOL&) {
        ++m_commands;
        return 0;
    }
};

// A window that leaves every message to its class.
class CHostPlain final : public CWindowImpl<CHostPlain> {
public:
    BEGIN_MSG_MAP(CHostPlain)
    END_MSG_MAP()
};

class CHostDialog final : public CDialogImpl<CHostDialog> {
public:
    enum { IDD = 100 };

    BEGIN_MSG_MAP(CHostDialog)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
        CenterWindow();
        return TRUE;
    }
};

class CHostLoop : public CMessageLoop, public CMessageFilter, public CIdleHandler {
public:
    // The loop's OnIdle(int) beside the handler's OnIdle(): an override of one must not hide the
    // other.
    using CMessageLoop::OnIdle;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        return pMsg->message == WM_NULL || CMessageLoop::PreTranslateMessage(pMsg);
    }
    BOOL OnIdle() override { return FALSE; }
};

struct CHostSettings {
    bool m_channelVisible[kChannelCount];
    bool m_topAxisVisible, m_bottomAxisVisible, m_leftAxesVisible, m_rightAxesVisible;
    bool m_gridVisible, m_rangeReset, m_marginEnabled, m_zoomEnabled;
    double m_marginDivisor;
    int m_zoomMode, m_pointStyle, m_lastPoints;
};

}  // namespace

// Not called: the function only has to compile, and it is not static, so nothing is unused.
int UseEverything(HWND parent) {
    CAppModule module;
    module.Init(nullptr, ::GetModuleHandleW(nullptr));

    CHostLoop loop;
    loop.AddMessageFilter(&loop);
    loop.AddIdleHandler(&loop);
    module.AddMessageLoop(&loop);

    CHostWindow window;
    window.Create(parent, RECT{0, 0, 400, 300}, L"host", WS_OVERLAPPEDWINDOW);
    window.SetIcon(nullptr);
    window.SendMessage(WM_SETTEXT, 0, 0);
    window.MoveWindow(RECT{0, 0, 500, 400});

    CHostDialog dialog;
    dialog.Create(window);
    CHostPlain plain;
    plain.Create(window);

    std::unique_ptr<COscilloscope> scope(new CHostScope);
    (scope->SubclassWindow)(::GetDlgItem(parent, 1));
    scope->SetZoomMode(zmHorizontal);
    scope->ZoomToRect(nullptr, nullptr);
    const bool zoomable = scope->CanZoomIn() || scope->CanZoomOut();

    {
        CClientDC dc(window);
        CPen pen(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        CBrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
        CSelection selected(dc, pen);
        DrawLine(dc, 0, 0, 10, 10);
        BITMAPINFO info = PixelHeader(4, 4);
        void* bits = nullptr;
        CMemoryDC memory(::CreateCompatibleDC(dc));
        CBitmap bitmap(::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        HFONT font = nullptr;
        CGdiMember<HFONT> owner(font);
        owner.Adopt(
            ::CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
        std::uint32_t pixels[16] = {};
        const CPixelBuffer surface = {pixels, 4, 4, 4};
        surface.Row(1)[2] = ColorToPixel(RGB(1, 2, 3));
    }

    const POINT points[] = {{0, 0}, kNoPoint, {1, 1}, {2, 2}};
    int runs = 0;
    ForEachPointRun(points, 4, [&](const POINT*, std::size_t) { ++runs; });

    CHostSettings settings = {};
    ResetSettings(settings);

    int a = settings.m_lastPoints, b = runs;
#ifdef NOMINMAX
    const int least = std::min(a, b), most = std::max(a, b);
#else
    // <windows.h>'s min and max are macros here.
    const int least = (std::min)(a, b), most = max(a, b);
#endif
    return loop.Run() + least + most + zoomable + OCM_NOTIFY + OSCN_ZOOMCHANGED;
}
