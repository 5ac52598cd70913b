// The window framework on real windows: routing, message maps, superclassing, subclassing,
// reflection, the message loop and the modeless dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/dialog_impl.h"
#include "framework/message_loop.h"
#include "framework/message_map.h"
#include "framework/module.h"
#include "framework/window_impl.h"
#include "framework_test_resource.h"
#include "parent.h"

namespace {

// Private messages and fixed answers drive recording window objects through the framework, so a
// test can tell from a returned address, number or log entry which handler ran. Window tests
// mostly use SendMessage, which returns after the handler has finished, so they check results at
// once, and their fixture gives each test a fresh hidden parent. Loop tests instead post messages
// from scripted idle handlers, run the loop until a quit message and compare a text log with the
// expected order. Objects on a test's stack are destroyed before the fixture takes the parent
// window down, so a child window may outlive its object.
constexpr UINT kProbe = WM_APP + 1;  // answered with the address of the object that got it
// Two entries for this message stand in one map, so the answer 2 shows that the search went on
// past the first entry and that its result was dropped.
constexpr UINT kPass = WM_APP + 2;   // the first handler passes it on, the second answers 2
constexpr UINT kThrow = WM_APP + 3;  // the handler throws
constexpr UINT kDestroySelf = WM_APP + 4;
constexpr UINT kChained = WM_APP + 5;  // answered by the base class's map

// For a window of this process GetWindowText sends WM_GETTEXT, so the call also passes through the
// message map of a probe. At most 63 characters come back, and a window without text gives an
// empty string because the buffer starts zeroed.
std::wstring TextOf(HWND hWnd) {
    wchar_t text[64] = {};
    ::GetWindowText(hWnd, text, 64);
    return text;
}

// What every probe records.
struct CLog {
    std::vector<UINT> m_messages;
    // A list rather than one handle, so that a test can tell a final message that came once from
    // one that came twice or not at all.
    std::vector<HWND> m_finalWindows;
    // Read inside the final message, because the handle can no longer be asked once the window is
    // gone. It shows whether a subclassed window had its old procedure back by then.
    WNDPROC m_procAtFinal = nullptr;
    HWND m_hWndDuringCreate = nullptr;
};

// Has a map of its own so that CChainedProbe can chain to it. kChained is answered here with 55, a
// number that no other handler gives.
class CBaseMap : public CWindowImpl<CBaseMap> {
public:
    BEGIN_MSG_MAP(CBaseMap)
    MESSAGE_HANDLER(kChained, OnChained)
    END_MSG_MAP()
    LRESULT OnChained(UINT, WPARAM, LPARAM, BOOL&) { return 55; }
};

// A window of a class of its own.
class CProbeWindow : public CWindowImpl<CProbeWindow> {
public:
    DECLARE_WND_CLASS(L"FrameworkTest.Probe")
    BEGIN_MSG_MAP(CProbeWindow)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(kProbe, OnProbe)
    MESSAGE_HANDLER(kPass, OnPassFirst)
    MESSAGE_HANDLER(kPass, OnPassSecond)
    MESSAGE_HANDLER(kThrow, OnThrow)
    MESSAGE_HANDLER(kDestroySelf, OnDestroySelf)
    COMMAND_ID_HANDLER(101, OnCommand)
    COMMAND_RANGE_HANDLER(200, 209, OnCommand)
    COMMAND_HANDLER(300, BN_CLICKED, OnCommand)
    REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
        // Taken before Create has returned, so it shows that the framework ties object and window
        // together no later than WM_CREATE.
        m_log.m_hWndDuringCreate = m_hWnd;
        // Clearing bHandled sends WM_CREATE on to the default procedure, whose answer then counts
        // instead of the 0 returned here.
        bHandled = FALSE;
        return 0;
    }
    // The object's own address is an answer no other object can give, so a message routed to the
    // wrong object of the same class shows up.
    LRESULT OnProbe(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(this); }
    LRESULT OnPassFirst(UINT, WPARAM, LPARAM, BOOL& bHandled) {
        bHandled = FALSE;
        return 1;
    }
    LRESULT OnPassSecond(UINT, WPARAM, LPARAM, BOOL&) { return 2; }
    LRESULT OnThrow(UINT, WPARAM, LPARAM, BOOL&) { throw std::runtime_error("handler failed"); }
    LRESULT OnDestroySelf(UINT, WPARAM, LPARAM, BOOL&) {
        DestroyWindow();
        // DestroyWindow delivers WM_DESTROY and WM_NCDESTROY before it returns, nested in this
        // handler. The object must still hold its handle here and have had no final message, or
        // the rest of the handler would run on an object already released from its window.
        m_stillBoundAfterDestroy = m_hWnd != nullptr && m_log.m_finalWindows.empty();
        return 0;
    }
    // Shared by the single identifier, the range and the identifier-with-code entries. The
    // notification code comes before the identifier, and Command keeps the same order because
    // push_back fills it by position.
    LRESULT OnCommand(WORD code, WORD id, HWND control, BOOL&) {
        m_commands.push_back({code, id, control});
        return 0;
    }
    void OnFinalMessage(HWND hWnd) override { m_log.m_finalWindows.push_back(hWnd); }

    struct Command {
        WORD code, id;
        HWND control;
    };
    std::vector<Command> m_commands;
    CLog m_log;
    bool m_stillBoundAfterDestroy = false;
};

// A superclass of "STATIC" that handles a few messages and leaves the rest to "STATIC".
class CStaticProbe : public CWindowImpl<CStaticProbe> {
public:
    DECLARE_WND_SUPERCLASS(L"FrameworkTest.Static", L"STATIC")
    BEGIN_MSG_MAP(CStaticProbe)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(kProbe, OnProbe)
    MESSAGE_HANDLER(WM_GETTEXTLENGTH, OnTextLength)
    MESSAGE_RANGE_HANDLER(OCM__BASE, OCM__BASE + WM_PARENTNOTIFY, OnReflected)
    END_MSG_MAP()

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
        // "STATIC" creates first; the map then sees its window text in place.
        const LRESULT result = DefWindowProc();
        // This sends WM_GETTEXT to the same window while WM_CREATE is still being handled, so the
        // map must cope with nested messages. It has to follow the DefWindowProc call, which is
        // what lets "STATIC" set itself up.
        m_textAtCreate = TextOf(m_hWnd);
        // The result of "STATIC" is passed back unchanged, since -1 from WM_CREATE would make the
        // creation fail.
        return result;
    }
    LRESULT OnProbe(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(this); }
    LRESULT OnTextLength(UINT, WPARAM, LPARAM, BOOL& bHandled) {
        // One handler covers both outcomes: when true, 77 is the answer; when false, 77 is dropped
        // and "STATIC" gives the real length.
        bHandled = m_answerTextLength;
        return 77;
    }
    LRESULT OnReflected(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
        m_reflected.push_back({uMsg, wParam, lParam});
        // Gives 1000 plus the number of the original message, so each notification has its own
        // result. WM_COMMAND is 273: it arrives as OCM__BASE + 273 and is answered with 1273.
        return 1000 + uMsg - OCM__BASE;
    }
    void OnFinalMessage(HWND hWnd) override {
        m_log.m_finalWindows.push_back(hWnd);
        // The procedure is read from the handle passed in while the window still exists. For a
        // subclassed window it should be the one found before SubclassWindow.
        m_log.m_procAtFinal = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC));
    }

    struct Reflected {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Reflected> m_reflected;
    std::wstring m_textAtCreate;
    bool m_answerTextLength = true;
    CLog m_log;
};

// A child whose reflected messages all go to the default reflection handler.
class CDefaultReflector : public CWindowImpl<CDefaultReflector> {
public:
    DECLARE_WND_SUPERCLASS(L"FrameworkTest.Reflector", L"STATIC")
    BEGIN_MSG_MAP(CDefaultReflector)
    DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()
};

// A window of a class of its own with the declared style and background, its name generated.
template <UINT Style, int Background>
class CStyledProbe : public CWindowImpl<CStyledProbe<Style, Background>> {
public:
    // A null name asks the framework to generate one, which each instance of the template needs
    // for itself. Background is a system colour index, stored in the class as index + 1, or -1 for
    // no brush.
    DECLARE_WND_CLASS_EX(nullptr, Style, Background)
    BEGIN_MSG_MAP(CStyledProbe)
    MESSAGE_HANDLER(kProbe, OnProbe)
    END_MSG_MAP()
    LRESULT OnProbe(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(this); }
};

// kProbe is answered by this class's own map, and anything it does not list goes on to the map of
// CBaseMap. Create is inherited through CBaseMap, so the test also shows that the derived map is
// the one that runs.
class CChainedProbe : public CBaseMap {
public:
    BEGIN_MSG_MAP(CChainedProbe)
    MESSAGE_HANDLER(kProbe, OnProbe)
    CHAIN_MSG_MAP(CBaseMap)
    END_MSG_MAP()
    LRESULT OnProbe(UINT, WPARAM, LPARAM, BOOL&) { return 7; }
};

const RECT kSmall = {0, 0, 120, 40};
const RECT kPlain = {0, 0, 50, 20};  // where a plain "STATIC" goes

// A hidden top-level parent for child windows.
struct CParentFixture : testing::Test {
    void SetUp() override {
        // A fatal assertion here makes the test body be skipped, but TearDown still runs, which is
        // why that checks the handle first.
        ASSERT_TRUE(m_parent.Create(nullptr, RECT{0, 0, 400, 300}, L"parent",
                                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));
    }
    void TearDown() override {
        // Destroying the parent also destroys the child windows still in it. The probes of the
        // test body are gone by then, so their destructors must already have released those
        // windows.
        if (m_parent.m_hWnd) m_parent.DestroyWindow();
    }
    // The parent is a probe too: it reflects notifications to its children and records the
    // commands that its own map takes.
    CProbeWindow m_parent;
};

using Routing = CParentFixture;

TEST_F(Routing, EveryObjectOfAClassGetsItsOwnWindowsMessages) {
    // Five objects of each class share one window class and one procedure, so the object has to be
    // found from the window handle and not from the class.
    CProbeWindow windows[5];
    CStaticProbe statics[5];
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(windows[i].Create(m_parent, kSmall, nullptr, WS_CHILD));
        ASSERT_TRUE(statics[i].Create(m_parent, kSmall, L"text", WS_CHILD));
        EXPECT_EQ(windows[i].m_log.m_hWndDuringCreate, windows[i].m_hWnd);
    }
    // Asked in the reverse order of creation, so a framework that remembered only the object made
    // last would fail after the first turn.
    for (int i = 4; i >= 0; --i) {
        EXPECT_EQ(::SendMessage(windows[i], kProbe, 0, 0), reinterpret_cast<LRESULT>(&windows[i]));
        EXPECT_EQ(::SendMessage(statics[i], kProbe, 0, 0), reinterpret_cast<LRESULT>(&statics[i]));
    }
}

// Answers FALSE to every message, which leaves all of them to the dialog manager. The dialog
// therefore has no framework object, and only its controls are bound.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

TEST_F(Routing, ControlsOfADialogTemplateSubclassedOneByOne) {
    const HWND dialog = ::CreateDialogParam(
        FrameworkInstance(), MAKEINTRESOURCE(IDD_FRAMEWORK_TEST), m_parent, PlainDialogProc, 0);
    ASSERT_TRUE(dialog);
    CStaticProbe probes[5];
    for (int i = 0; i < 5; ++i) {
        // The controls must have consecutive identifiers in the template, starting at
        // IDC_FIRST_STATIC.
        const HWND control = ::GetDlgItem(dialog, IDC_FIRST_STATIC + i);
        // The window already exists, so it is bound without a WM_CREATE: the probe's OnCreate does
        // not run and m_textAtCreate stays empty.
        ASSERT_TRUE(probes[i].SubclassWindow(control));
        EXPECT_EQ(probes[i].m_hWnd, control);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_FIRST_STATIC + i, kProbe, 0, 0),
                  reinterpret_cast<LRESULT>(&probes[i]));
    }
    EXPECT_EQ(TextOf(probes[3]), L"three");  // unhandled WM_GETTEXT still reaches "STATIC"
    ::DestroyWindow(dialog);
    // Destroying the dialog takes its controls with it, and each probe must have let go of its
    // handle although nobody called DestroyWindow on the probe.
    for (CStaticProbe& probe : probes) EXPECT_EQ(probe.m_hWnd, nullptr);
}

using MessageMap = CParentFixture;

TEST_F(MessageMap, HandledMessagesStopAndPassedOnesGoFurther) {
    // Two entries for one message: the first clears bHandled, the second answers.
    EXPECT_EQ(m_parent.SendMessage(kPass), 2);

    CStaticProbe probe;
    ASSERT_TRUE(probe.Create(m_parent, kSmall, L"abc", WS_CHILD));
    EXPECT_EQ(probe.SendMessage(WM_GETTEXTLENGTH), 77);  // handled: "STATIC" not asked
    probe.m_answerTextLength = false;
    // The text "abc" has three characters, so 3 can only be the answer of "STATIC" and not the
    // handler's 77.
    EXPECT_EQ(probe.SendMessage(WM_GETTEXTLENGTH), 3);  // passed on to "STATIC"

    CChainedProbe chained;
    ASSERT_TRUE(chained.Create(m_parent, kSmall, nullptr, WS_CHILD));
    EXPECT_EQ(chained.SendMessage(kProbe), 7);
    EXPECT_EQ(chained.SendMessage(kChained), 55);  // answered by the chained base map
}

TEST_F(MessageMap, CommandsByIdentifierRangeAndCode) {
    // The cases probe the edges. 101 matches whatever its code is, the range takes both 200 and
    // 209 but neither 199 nor 210, and 300 matches only with BN_CLICKED.
    struct Case {
        WORD id, code;
        bool handled;
    } const cases[] = {
        {101, 0, true},  {101, BN_DBLCLK, true}, {200, 0, true},          {209, 5, true},
        {210, 0, false}, {199, 0, false},        {300, BN_CLICKED, true}, {300, BN_DBLCLK, false},
    };
    for (const Case& c : cases) {
        // The parent serves all cases and keeps adding to its list, so without clearing it the
        // next count would include earlier commands.
        m_parent.m_commands.clear();
        // lParam is 0, so no control is named and the reflection entry at the end of the map has
        // no child to send an unmatched command to.
        m_parent.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), 0);
        // A fatal check, because the lines below read element 0, which must exist.
        ASSERT_EQ(m_parent.m_commands.size(), c.handled ? 1u : 0u) << c.id << " " << c.code;
        if (c.handled) {
            EXPECT_EQ(m_parent.m_commands[0].id, c.id);
            EXPECT_EQ(m_parent.m_commands[0].code, c.code);
        }
    }
}

TEST_F(MessageMap, AnExceptionStopsAtTheWindowProcedure) {
    // The throwing handler counts as not handled: the default procedure answers.
    EXPECT_EQ(m_parent.SendMessage(kThrow), ::DefWindowProc(m_parent, kThrow, 0, 0));
    // The exception must not have cost the window its object: the next message is still routed and
    // answered as before.
    EXPECT_EQ(m_parent.SendMessage(kProbe), reinterpret_cast<LRESULT>(&m_parent));
}

using Superclass = CParentFixture;

TEST_F(Superclass, RegisteredOnceAsACopyOfStatic) {
    CStaticProbe first, second;
    ASSERT_TRUE(first.Create(m_parent, kSmall, L"first", WS_CHILD));
    ASSERT_TRUE(second.Create(m_parent, kSmall, L"second", WS_CHILD));
    // Two windows exist by now, and both must show this atom as their class. A second registration
    // would give one of them a class of another atom.
    const ATOM atom = CStaticProbe::GetWndClassInfo().m_atom;
    ASSERT_NE(atom, 0);
    EXPECT_EQ(::GetClassLongPtr(first, GCW_ATOM), atom);
    EXPECT_EQ(::GetClassLongPtr(second, GCW_ATOM), atom);

    WNDCLASSEX ours = {}, system = {};
    // GetClassInfoEx needs cbSize to be set beforehand, in both structures.
    ours.cbSize = system.cbSize = sizeof(WNDCLASSEX);
    ASSERT_TRUE(::GetClassInfoEx(FrameworkInstance(), L"FrameworkTest.Static", &ours));
    // A null instance looks up the system's own class, while the copy is registered under this
    // module's instance.
    ASSERT_TRUE(::GetClassInfoEx(nullptr, L"STATIC", &system));
    EXPECT_EQ(ours.lpfnWndProc, &CWindowImplBase::StartWindowProc);
    // A window procedure may keep its data in the extra window bytes, so a copy with fewer of them
    // would break the procedure of "STATIC" that it relies on.
    EXPECT_EQ(ours.cbWndExtra, system.cbWndExtra);
    // CS_GLOBALCLASS is left out of the comparison because the copy belongs to this module and
    // need not be global as the system's class is.
    EXPECT_EQ(ours.style & ~CS_GLOBALCLASS, system.style & ~CS_GLOBALCLASS);
    // The class entry holds StartWindowProc, so the original procedure has to be kept here for
    // unhandled messages to reach "STATIC".
    EXPECT_EQ(CStaticProbe::GetWndClassInfo().m_baseProc, system.lpfnWndProc);
}

TEST_F(Superclass, BehavesAsStaticForWhatItDoesNotHandle) {
    CStaticProbe plain, notify;
    ASSERT_TRUE(plain.Create(m_parent, kSmall, L"hello", WS_CHILD | WS_VISIBLE));
    ASSERT_TRUE(notify.Create(m_parent, kSmall, L"hi", WS_CHILD | WS_VISIBLE | SS_NOTIFY));
    EXPECT_EQ(plain.m_textAtCreate, L"hello");  // "STATIC" processed WM_CREATE first
    EXPECT_EQ(TextOf(plain), L"hello");
    // Only with SS_NOTIFY does a static window take the mouse.
    EXPECT_EQ(plain.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTTRANSPARENT);
    // The hit test is in no entry of the map. The two different answers therefore come from
    // "STATIC" itself, which sees the style each window was created with.
    EXPECT_EQ(notify.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTCLIENT);
    plain.DestroyWindow();
    ASSERT_EQ(plain.m_log.m_finalWindows.size(), 1u);
    EXPECT_EQ(plain.m_hWnd, nullptr);
}

TEST_F(Superclass, AnObjectGoneBeforeItsWindowLeavesAPlainStatic) {
    HWND hWnd;
    {
        // The inner scope ends the object's life while its window stays. The handle is copied out
        // first because the object cannot be asked afterwards.
        CStaticProbe probe;
        ASSERT_TRUE(probe.Create(m_parent, kSmall, L"left", WS_CHILD));
        hWnd = probe.m_hWnd;
    }
    EXPECT_EQ(TextOf(hWnd), L"left");
    // While the object lived this message gave 77. The 4 characters of "left" show that the window
    // no longer calls into the destroyed object.
    EXPECT_EQ(::SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0), 4);  // "STATIC" answers now
    EXPECT_TRUE(::DestroyWindow(hWnd));
}

using WindowClass = CParentFixture;

// What a window's class was registered with, and that its messages reach its object.
template <class T>
void ExpectClass(T& window, UINT style, HBRUSH background) {
    ASSERT_TRUE(window.m_hWnd);
    wchar_t name[64] = {};
    // The name is taken from the window itself, since a class declared with a null name has one
    // that the test cannot know in advance.
    ASSERT_GT(::GetClassNameW(window, name, 64), 0);
    WNDCLASSEXW info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(::GetClassInfoExW(FrameworkInstance(), name, &info));
    EXPECT_EQ(info.style, style);
    EXPECT_EQ(info.hbrBackground, background);
    EXPECT_EQ(info.hCursor, ::LoadCursor(nullptr, IDC_ARROW));
    // Checked together with the kProbe answer below: new windows start in StartWindowProc, and
    // later messages must still find their object.
    EXPECT_EQ(info.lpfnWndProc, &CWindowImplBase::StartWindowProc);
    EXPECT_EQ(window.SendMessage(kProbe), reinterpret_cast<LRESULT>(&window));
}

TEST_F(WindowClass, OfItsOwnWithTheDeclaredStyleAndBackgroundOrTheDefaults) {
    CProbeWindow plain;
    // Template arguments carry the declaration, so bare and coloured are separate types, each with
    // a class registration of its own.
    CStyledProbe<CS_SAVEBITS, -1> bare;  // no background: the window paints all of itself
    CStyledProbe<CS_SAVEBITS | CS_DBLCLKS, COLOR_INFOBK> coloured;
    ASSERT_TRUE(plain.Create(m_parent, kSmall, L"plain", WS_CHILD));
    ASSERT_TRUE(bare.Create(m_parent, kSmall, L"bare", WS_POPUP));
    ASSERT_TRUE(coloured.Create(m_parent, kSmall, L"coloured", WS_CHILD));
    {
        SCOPED_TRACE("DECLARE_WND_CLASS");
        ExpectClass(plain, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                    reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    }
    {
        SCOPED_TRACE("no background");
        ExpectClass(bare, CS_SAVEBITS, nullptr);
    }
    {
        SCOPED_TRACE("a system colour");
        ExpectClass(coloured, CS_SAVEBITS | CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1));
    }
    // Generated names tell the two instances of the template apart.
    EXPECT_NE(::GetClassLongPtr(bare, GCW_ATOM), ::GetClassLongPtr(coloured, GCW_ATOM));
}

using Subclass = CParentFixture;

TEST_F(Subclass, ReplacesTheProcedureAndPutsItBackOnDestroy) {
    const HWND control = CreateStatic(m_parent, WS_CHILD, kPlain, L"plain");
    ASSERT_TRUE(control);
    // Must be read before SubclassWindow; it is compared both with the stored super procedure and
    // with the one put back at the end.
    const auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(control, GWLP_WNDPROC));

    CStaticProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(control));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtr(control, GWLP_WNDPROC)),
              &CWindowImplBase::WindowProc);
    // Messages the map does not handle are passed to this procedure, which is how TextOf below
    // still gets the control's text.
    EXPECT_EQ(probe.m_pfnSuperWindowProc, previous);
    EXPECT_EQ(::SendMessage(control, kProbe, 0, 0), reinterpret_cast<LRESULT>(&probe));
    EXPECT_EQ(TextOf(control), L"plain");

    ::DestroyWindow(control);
    ASSERT_EQ(probe.m_log.m_finalWindows.size(), 1u);
    EXPECT_EQ(probe.m_log.m_finalWindows[0], control);
    EXPECT_EQ(probe.m_log.m_procAtFinal, previous);  // put back before the final message
    EXPECT_EQ(probe.m_hWnd, nullptr);

    // The object can take another window afterwards.
    const HWND another = CreateStatic(m_parent, WS_CHILD, kPlain, L"again");
    // This works only if the destroyed window left nothing behind in the object, since an object
    // that still holds a handle refuses a second window.
    EXPECT_TRUE(probe.SubclassWindow(another));
    ::DestroyWindow(another);
}

TEST_F(Subclass, FailsAndChangesNothingWhenTheProcedureCannotBeReplaced) {
    // One object goes through all the refused attempts and must then still be able to create a
    // window, so no failure may leave it half bound.
    CStaticProbe probe;
    // The desktop window belongs to another process: its procedure cannot be replaced.
    const HWND desktop = ::GetDesktopWindow();
    EXPECT_FALSE(probe.SubclassWindow(desktop));
    EXPECT_EQ(probe.m_hWnd, nullptr);
    // The lookup from handle to object must be undone as well, not just m_hWnd, or the foreign
    // handle would still lead to this probe.
    EXPECT_EQ(CWindowImplRoot::FromHandle(desktop), nullptr);

    EXPECT_FALSE(probe.SubclassWindow(reinterpret_cast<HWND>(0x7654321)));  // no window
    EXPECT_FALSE(probe.SubclassWindow(nullptr));

    // An object that has a window takes no second one, and leaves that one alone.
    ASSERT_TRUE(probe.Create(m_parent, kSmall, L"mine", WS_CHILD));
    const HWND other = CreateStatic(m_parent, WS_CHILD, kPlain, L"other");
    // Saved before the attempt, so that a procedure replaced and not put back would be noticed.
    const LONG_PTR otherProc = ::GetWindowLongPtr(other, GWLP_WNDPROC);
    EXPECT_FALSE(probe.SubclassWindow(other));
    EXPECT_EQ(::GetWindowLongPtr(other, GWLP_WNDPROC), otherProc);
}

TEST_F(Subclass, DestroyedFromItsOwnHandlerTheFinalMessageWaitsForTheHandler) {
    CProbeWindow probe;
    ASSERT_TRUE(probe.Create(m_parent, kSmall, nullptr, WS_CHILD));
    // Copied while the object still has it, because m_hWnd is null after the message below and the
    // final handle needs something to be compared with.
    const HWND hWnd = probe.m_hWnd;
    // By the time this returns, the handler has ended and the final message has followed it. The
    // flag checked next was set in between, after the window was destroyed but before the handler
    // returned.
    probe.SendMessage(kDestroySelf);
    EXPECT_TRUE(probe.m_stillBoundAfterDestroy);
    ASSERT_EQ(probe.m_log.m_finalWindows.size(), 1u);
    EXPECT_EQ(probe.m_log.m_finalWindows[0], hWnd);
    EXPECT_EQ(probe.m_hWnd, nullptr);
}

using Reflection = CParentFixture;

TEST_F(Reflection, ChildNotificationsComeBackToTheChild) {
    CStaticProbe child;
    // The identifier must be none that the parent's own command entries take (101, 200 to 209,
    // 300), or the parent would handle WM_COMMAND itself and nothing would be reflected.
    const int id = 42;
    ASSERT_TRUE(
        child.Create(m_parent, RECT{10, 10, 60, 30}, nullptr, WS_CHILD | WS_VISIBLE, 0, id));
    const LPARAM self = reinterpret_cast<LPARAM>(child.m_hWnd);
    // Not a real device context. The child only records it, so any recognisable value will do to
    // show that wParam arrives unchanged.
    const WPARAM hdc = 0x5678;
    NMHDR notify = {child.m_hWnd, static_cast<UINT_PTR>(id), 99};
    // An owner-drawn item's structure, as the child would send it.
    const auto item = [&](auto structure, UINT type) {
        // The four structures are different types that share the names CtlType and CtlID, so one
        // generic lambda fills those. It works on a copy and returns it.
        structure.CtlType = type;
        structure.CtlID = id;
        return structure;
    };
    DRAWITEMSTRUCT draw = item(DRAWITEMSTRUCT{}, ODT_STATIC);
    draw.hwndItem = child.m_hWnd;
    // MEASUREITEMSTRUCT has no window handle, unlike the other three, so the parent can find the
    // child only by its identifier. CtlID must therefore equal the child's.
    MEASUREITEMSTRUCT measure = item(MEASUREITEMSTRUCT{}, ODT_LISTBOX);
    COMPAREITEMSTRUCT compare = item(COMPAREITEMSTRUCT{}, ODT_LISTBOX);
    compare.hwndItem = child.m_hWnd;
    DELETEITEMSTRUCT deleted = item(DELETEITEMSTRUCT{}, ODT_LISTBOX);
    deleted.hwndItem = child.m_hWnd;
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } const cases[] = {
        {WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), self},
        {WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&notify)},
        {WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, id), self},
        {WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 0), MAKELPARAM(20, 20)},  // the child's area
        {WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&draw)},
        {WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&measure)},
        {WM_COMPAREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&compare)},
        {WM_DELETEITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&deleted)},
        {WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 3), self},
        {WM_CHARTOITEM, MAKEWPARAM('a', 3), self},
        {WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), self},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 17), self},
        {WM_CTLCOLORMSGBOX, hdc, self},
        {WM_CTLCOLOREDIT, hdc, self},
        {WM_CTLCOLORLISTBOX, hdc, self},
        {WM_CTLCOLORBTN, hdc, self},
        {WM_CTLCOLORDLG, hdc, self},
        {WM_CTLCOLORSCROLLBAR, hdc, self},
        {WM_CTLCOLORSTATIC, hdc, self},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "message 0x" << std::hex << c.message << " wParam 0x" << c.wParam);
        child.m_reflected.clear();
        // The child's result has to travel back through the parent to the sender. For WM_NOTIFY,
        // number 78, that is 1078.
        EXPECT_EQ(m_parent.SendMessage(c.message, c.wParam, c.lParam),
                  static_cast<LRESULT>(1000 + c.message));
        ASSERT_EQ(child.m_reflected.size(), 1u);
        EXPECT_EQ(child.m_reflected[0].message, OCM__BASE + c.message);
        EXPECT_EQ(child.m_reflected[0].wParam, c.wParam);
        EXPECT_EQ(child.m_reflected[0].lParam, c.lParam);
    }
}

TEST_F(Reflection, OnlyNotificationsThatNameAChildAreReflected) {
    CStaticProbe child;
    ASSERT_TRUE(
        child.Create(m_parent, RECT{10, 10, 60, 30}, nullptr, WS_CHILD | WS_VISIBLE, 0, 42));
    // Only CtlType marks this as a menu item, so the parent must look at it before it takes the
    // structure to name a child window.
    DRAWITEMSTRUCT menuItem = {};
    menuItem.CtlType = ODT_MENU;
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Shown in the failure message, since the message number alone would not tell why a case
        // should stay unreflected.
        const char* why;
    } const cases[] = {
        {WM_COMMAND, MAKEWPARAM(7, 0), 0, "a menu command has no control"},
        {WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&menuItem), "owner-drawn menu item"},
        {WM_VSCROLL, SB_LINEDOWN, 0, "the window's own scroll bar"},
        {WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 0), MAKELPARAM(300, 200), "no child there"},
        {WM_USER + 9, 0, reinterpret_cast<LPARAM>(child.m_hWnd), "not a notification"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        child.m_reflected.clear();
        // When nothing is reflected the parent must answer as the default procedure does, so the
        // same call made directly gives the expected value.
        EXPECT_EQ(m_parent.SendMessage(c.message, c.wParam, c.lParam),
                  ::DefWindowProc(m_parent, c.message, c.wParam, c.lParam));
        EXPECT_TRUE(child.m_reflected.empty());
    }
}

TEST_F(Reflection, TheDefaultHandlerAnswersAsTheDefaultProcedureWithTheOriginalMessage) {
    CDefaultReflector child;
    ASSERT_TRUE(child.Create(m_parent, kSmall, nullptr, WS_CHILD));
    // A real device context is needed here, because the default procedure may set colours in it
    // for the control before it returns a brush.
    const HDC dc = ::GetDC(m_parent);
    const WPARAM hdc = reinterpret_cast<WPARAM>(dc);
    const LPARAM self = reinterpret_cast<LPARAM>(child.m_hWnd);
    // The casts give all three the same type, without which the braced list has no single element
    // type to loop over.
    for (UINT message : {UINT(WM_CTLCOLORSTATIC), UINT(WM_CTLCOLORBTN), UINT(WM_CTLCOLORDLG)}) {
        // Asked of the child with the original number, not the one offset by OCM__BASE, because
        // that is how the default handler is expected to translate the reflected message back.
        const LRESULT expected = ::DefWindowProc(child, message, hdc, self);
        EXPECT_NE(expected, 0);  // a brush: what the default procedure gives, not "STATIC"'s 0
        EXPECT_EQ(m_parent.SendMessage(message, hdc, self), expected);
    }
    EXPECT_EQ(m_parent.SendMessage(WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), self), 0);
    // Not reflected, the same message goes to "STATIC".
    EXPECT_EQ(child.SendMessage(OCM__BASE + WM_USER), 0);
    ::ReleaseDC(m_parent, dc);
}

// The code -99 is one that no test expects, so a run ended by the watchdog fails its comparison.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD) {
    ::PostQuitMessage(-99);
}

// Runs a loop with a watchdog: a test that goes wrong ends with -99 instead of hanging.
int RunBounded(CMessageLoop& loop) {
    // With a null window the system picks the timer's identifier, so the returned value is the one
    // to kill it with. The callback runs when the loop dispatches the timer message.
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 5000, GiveUp);
    const int code = loop.Run();
    ::KillTimer(nullptr, watchdog);
    return code;
}

// A filter and an idle handler that write to one log and follow a script.
struct CScript : CMessageFilter, CIdleHandler {
    explicit CScript(std::string name, std::string* log) : m_name(std::move(name)), m_log(log) {}
    BOOL PreTranslateMessage(MSG* pMsg) override {
        // Messages from WM_USER upwards stay out of the log, so a test can post WM_USER as a
        // silent wake-up.
        if (pMsg->message < WM_USER || pMsg->message == WM_TIMER) Note(pMsg->message);
        // The same answer goes for every message, including those not logged.
        return m_consume;
    }
    BOOL OnIdle() override {
        *m_log += "I" + m_name + " ";
        // The count is raised before the call, so a script sees 1 on its first pass. The log entry
        // is already written by then and precedes whatever the script causes.
        if (m_onIdle) m_onIdle(++m_idlePasses);
        return TRUE;
    }
    void Note(UINT message) {
        if (!m_filterName) return;
        *m_log += m_name + ":" + std::to_string(message) + " ";
    }
    std::string m_name;
    // Not owned. Several scripts write to the same string, which is what makes their relative
    // order visible.
    std::string* m_log;
    bool m_consume = false;
    bool m_filterName = true;
    int m_idlePasses = 0;
    // A plain function pointer takes only lambdas that capture nothing, so the tests hand window
    // handles and messages to their scripts in static variables.
    void (*m_onIdle)(int) = nullptr;
};

TEST(MessageLoop, FiltersAreAskedLastFirstUntilOneConsumes) {
    CProbeWindow target;
    ASSERT_TRUE(target.Create(nullptr, kSmall, nullptr, WS_POPUP));
    std::string log;
    CScript a("A", &log), b("B", &log), c("C", &log);
    static HWND s_target;
    s_target = target;
    CMessageLoop loop;
    // Added as A, B, C and asked as C, B, A.
    for (CScript* s : {&a, &b, &c}) loop.AddMessageFilter(s);
    // The first idle pass posts the command and the second ends the loop. Pass 2 is reached only
    // once the command has been dealt with, so the run needs no waiting.
    a.m_onIdle = [](int pass) {
        if (pass == 1) ::PostMessage(s_target, WM_COMMAND, MAKEWPARAM(101, 0), 0);
        if (pass == 2) ::PostQuitMessage(0);
    };
    loop.AddIdleHandler(&a);

    b.m_consume = true;
    EXPECT_EQ(RunBounded(loop), 0);
    // The loop starts with an idle pass, in which A posts the command. C lets it by, B consumes
    // it, and the empty queue brings the second pass, which quits. The quit message itself is
    // shown to no filter.
    EXPECT_EQ(log, "IA C:273 B:273 IA ");    // 273 is WM_COMMAND; A is not asked
    EXPECT_TRUE(target.m_commands.empty());  // consumed, so not dispatched

    log.clear();
    // The same loop runs a second time, so the count must go back to 0 for the script to start
    // again with the post.
    a.m_idlePasses = 0;
    b.m_consume = false;
    EXPECT_EQ(RunBounded(loop), 0);
    EXPECT_EQ(log, "IA C:273 B:273 A:273 IA ");
    EXPECT_EQ(target.m_commands.size(), 1u);  // no filter took it: dispatched
    target.DestroyWindow();
}

TEST(MessageLoop, OneIdlePassEachTimeTheQueueRunsEmpty) {
    std::string log;
    CScript first("1", &log), second("2", &log);
    first.m_filterName = second.m_filterName = false;
    first.m_onIdle = [](int pass) {
        if (pass == 1) {  // three messages at once: no idle pass between them
            // Posted to the thread, not to a window, so they are dispatched to no procedure and
            // merely keep the queue from being empty.
            for (int i = 0; i < 3; ++i) ::PostThreadMessage(::GetCurrentThreadId(), WM_USER, 0, 0);
        } else if (pass == 2) {
            ::PostQuitMessage(1024);
        }
    };
    CMessageLoop loop;
    loop.AddIdleHandler(&first);
    loop.AddIdleHandler(&second);
    EXPECT_EQ(RunBounded(loop), 1024);
    EXPECT_EQ(loop.m_msg.message, static_cast<UINT>(WM_QUIT));
    // Three messages arrive between the two passes. An idle pass after each of them would have
    // brought more pairs of I1 I2 than these two.
    EXPECT_EQ(log, "I1 I2 I1 I2 ");  // every handler, in the order of registration
}

TEST(MessageLoop, MouseMovesPaintsAndTheSystemTimerDoNotArmIdle) {
    struct Case {
        UINT message;
        bool arms;
    } const cases[] = {
        {WM_MOUSEMOVE, false},  {WM_NCMOUSEMOVE, false}, {WM_PAINT, false}, {0x0118, false},
        {WM_LBUTTONDOWN, true}, {WM_KEYDOWN, true},      {WM_NULL, true},
    };
    CProbeWindow target;
    ASSERT_TRUE(target.Create(nullptr, kSmall, nullptr, WS_POPUP));
    static HWND s_target;
    static UINT s_message;
    s_target = target;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.message);
        // Set anew for each case, because the script's lambda cannot capture the loop variable.
        s_message = c.message;
        std::string log;
        // The empty name leaves entries such as ":513 " for messages and "I " for idle passes.
        CScript script("", &log);
        // The message, then a timer a little later: an idle pass between them shows the message
        // armed idle processing.
        script.m_onIdle = [](int pass) {
            // Later passes must add nothing, or each would post the message again and the log
            // would not settle.
            if (pass != 1) return;
            ::PostMessage(s_target, s_message, 0, 0);
            ::SetTimer(s_target, 1, 30, nullptr);
        };
        struct CTimerQuits : CMessageFilter {
            BOOL PreTranslateMessage(MSG* pMsg) override {
                // Killing the timer keeps it from firing into the next case, which uses the same
                // window. FALSE is returned all the same, so this filter hides nothing.
                if (pMsg->message == WM_TIMER) {
                    ::KillTimer(s_target, 1);
                    ::PostQuitMessage(0);
                }
                return FALSE;
            }
        } quits;
        CMessageLoop loop;
        loop.AddMessageFilter(&quits);
        loop.AddMessageFilter(&script);
        loop.AddIdleHandler(&script);
        EXPECT_EQ(RunBounded(loop), 0);
        const std::string seen = ":" + std::to_string(c.message) + " ";
        // WM_TIMER is 275. For WM_LBUTTONDOWN, 513, the log is "I :513 I :275 "; for WM_MOUSEMOVE,
        // 512, the idle pass in the middle is missing and it is "I :512 :275 ".
        EXPECT_EQ(log, c.arms ? "I " + seen + "I :275 " : "I " + seen + ":275 ");
    }
    target.DestroyWindow();
}

TEST(MessageLoop, AFilterMayRemoveItselfWhileItIsAsked) {
    CMessageLoop loop;
    std::string log;
    struct CLeaves : CMessageFilter {
        CMessageLoop* m_loop;
        std::string* m_log;
        BOOL PreTranslateMessage(MSG*) override {
            *m_log += "L ";
            // Changes the list of filters while the loop is walking through it, which the loop has
            // to bear without losing its place.
            m_loop->RemoveMessageFilter(this);
            return FALSE;
        }
    } leaves;
    leaves.m_loop = &loop;
    leaves.m_log = &log;
    CScript stays("S", &log);
    stays.m_filterName = false;
    stays.m_onIdle = [](int pass) {
        ::PostThreadMessage(::GetCurrentThreadId(), pass < 3 ? WM_USER : WM_QUIT, 0, 0);
    };
    loop.AddMessageFilter(&stays);
    loop.AddMessageFilter(&leaves);
    loop.AddIdleHandler(&stays);
    EXPECT_EQ(RunBounded(loop), 0);
    // Three messages are posted, WM_USER twice and then WM_QUIT. The filter is asked about the
    // first and has left by the second, so "L" appears once.
    EXPECT_EQ(log, "IS L IS IS ");
}

TEST(Module, OneMessageLoopPerThread) {
    CAppModule module;
    ASSERT_EQ(module.Init(nullptr, ::GetModuleHandle(nullptr)), S_OK);
    EXPECT_EQ(CComModule::Current(), &module);
    CMessageLoop mine, theirs, second;
    EXPECT_TRUE(module.AddMessageLoop(&mine));
    // A thread that already has a loop keeps it: the second is refused, and the lookup below still
    // gives the first.
    EXPECT_FALSE(module.AddMessageLoop(&second));
    EXPECT_EQ(module.GetMessageLoop(), &mine);

    DWORD otherThread = 0;
    CMessageLoop* seenThere = nullptr;
    // Joined at once, so the captured variables are not used by two threads at the same time and
    // hold their values when checked.
    std::thread([&] {
        otherThread = ::GetCurrentThreadId();
        module.AddMessageLoop(&theirs);
        seenThere = module.GetMessageLoop();
    }).join();
    EXPECT_EQ(seenThere, &theirs);
    // The other thread has ended without removing its loop, so the entry can still be found by
    // thread identifier. The pointer stays valid because theirs belongs to this test.
    EXPECT_EQ(module.GetMessageLoop(otherThread), &theirs);
    EXPECT_EQ(module.GetMessageLoop(), &mine);

    EXPECT_TRUE(module.RemoveMessageLoop());
    EXPECT_EQ(module.GetMessageLoop(), nullptr);
    // The first call took the entry away, so there is nothing left to remove and the call reports
    // it.
    EXPECT_FALSE(module.RemoveMessageLoop());
    module.Term();
    EXPECT_EQ(CComModule::Current(), nullptr);
    EXPECT_EQ(module.GetMessageLoop(otherThread), nullptr);  // the registry is released
}

// Dialog and message filter in one object, so that a loop can offer each message to the dialog
// before dispatching it.
class CTestDialog : public CDialogImpl<CTestDialog>, public CMessageFilter {
public:
    enum { IDD = IDD_FRAMEWORK_TEST };
    BEGIN_MSG_MAP(CTestDialog)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(kProbe, OnProbe)
    MESSAGE_HANDLER(WM_CTLCOLORDLG, OnColor)
    MESSAGE_HANDLER(kThrow, OnThrow)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&) {
        m_initParam = lParam;
        // Recorded to show that the handle is in place by WM_INITDIALOG, before Create has
        // returned it.
        m_hWndAtInit = m_hWnd;
        return TRUE;
    }
    LRESULT OnProbe(UINT, WPARAM, LPARAM, BOOL&) { return 4321; }
    LRESULT OnColor(UINT, WPARAM, LPARAM, BOOL&) {
        // A stock brush belongs to the system, so returning it leaves nothing to delete.
        return reinterpret_cast<LRESULT>(::GetStockObject(GRAY_BRUSH));
    }
    LRESULT OnThrow(UINT, WPARAM, LPARAM, BOOL&) { throw std::runtime_error("dialog handler"); }
    // IsDialogMessage dispatches what it takes, and its TRUE keeps the loop from dispatching the
    // same message a second time.
    BOOL PreTranslateMessage(MSG* pMsg) override { return ::IsDialogMessage(m_hWnd, pMsg); }
    void OnFinalMessage(HWND hWnd) override { m_finalWindow = hWnd; }

    LPARAM m_initParam = 0;
    HWND m_hWndAtInit = nullptr;
    HWND m_finalWindow = nullptr;
};

TEST(Dialog, ModelessFromATemplateWithResultsFromItsMap) {
    CTestDialog dialog;
    const HWND hWnd = dialog.Create(nullptr, 1234);
    ASSERT_TRUE(hWnd);
    EXPECT_EQ(dialog.m_hWnd, hWnd);
    EXPECT_EQ(dialog.m_hWndAtInit, hWnd);
    EXPECT_EQ(dialog.m_initParam, 1234);
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    EXPECT_TRUE(dialog.GetDlgItem(IDC_SECOND_EDIT));
    // A dialog procedure's return value normally says only whether the message was handled, so the
    // result must be stored with the window for SendMessage to give it back.
    EXPECT_EQ(dialog.SendMessage(kProbe), 4321);         // through DWLP_MSGRESULT
    // The WM_CTLCOLOR messages are exceptions: the dialog procedure's own return value is taken as
    // the brush.
    EXPECT_EQ(dialog.SendMessage(WM_CTLCOLORDLG, 0, 0),  // returned directly
              reinterpret_cast<LRESULT>(::GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(dialog.SendMessage(kThrow), 0);  // stopped, counted as not handled

    // Unhandled commands and the close request leave a modeless dialog open.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    dialog.SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(hWnd));

    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_finalWindow, hWnd);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(CDialogImpl<CTestDialog>::FromHandle(hWnd), nullptr);
}

TEST(Dialog, TabMovesTheFocusThroughTheFilter) {
    // The second turn is the control: without the filter the same Tab key must leave the focus
    // where it was, so the filter is what moves it.
    for (const bool filtered : {true, false}) {
        SCOPED_TRACE(filtered ? "with the dialog as filter" : "without it");
        CTestDialog dialog;
        ASSERT_TRUE(dialog.Create(nullptr));
        dialog.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(dialog);
        const HWND first = dialog.GetDlgItem(IDC_FIRST_EDIT);
        ::SetFocus(first);
        // Fatal, because the outcome below means nothing unless the focus starts on the first edit
        // box.
        ASSERT_EQ(::GetFocus(), first);

        CMessageLoop loop;
        if (filtered) loop.AddMessageFilter(&dialog);
        static HWND s_first;
        // A separate assignment, since a static is initialised only once and the second turn has a
        // new dialog with new handles.
        s_first = first;
        std::string log;
        CScript script("", &log);
        script.m_onIdle = [](int pass) {
            if (pass == 1) {
                ::PostMessage(s_first, WM_KEYDOWN, VK_TAB, 0x000F0001);
                ::PostMessage(s_first, WM_KEYUP, VK_TAB, 0xC00F0001);
            } else {
                ::PostQuitMessage(0);
            }
        };
        // The script serves only as idle handler here, so the dialog is the sole filter when there
        // is one.
        loop.AddIdleHandler(&script);
        EXPECT_EQ(RunBounded(loop), 0);
        EXPECT_EQ(::GetFocus(), filtered ? dialog.GetDlgItem(IDC_SECOND_EDIT) : first);
        dialog.DestroyWindow();
    }
}

TEST(Dialog, CentredOnTheWorkAreaAndKeptInsideIt) {
    RECT area;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    CTestDialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    ASSERT_TRUE(dialog.CenterWindow());
    RECT rect;
    dialog.GetWindowRect(&rect);
    // Comparing sums of edges compares the centres without halving. The 1 allows for odd sizes:
    // 301 pixels in an area from 0 to 1000 go from 349 to 650, whose sum is 999.
    EXPECT_LE(std::abs((rect.left + rect.right) - (area.left + area.right)), 1);
    EXPECT_LE(std::abs((rect.top + rect.bottom) - (area.top + area.bottom)), 1);

    // Larger than the work area: its top left corner stays inside.
    dialog.SetWindowPos(nullptr, 0, 0, area.right - area.left + 300, area.bottom - area.top + 200,
                        SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(dialog.CenterWindow());
    dialog.GetWindowRect(&rect);
    // Being 300 pixels wider than the area, the dialog would start 150 left of it if it were only
    // centred.
    EXPECT_EQ(rect.left, area.left);
    EXPECT_EQ(rect.top, area.top);
    dialog.DestroyWindow();

    // Over an owner near the corner: centred on it, then moved inward.
    CProbeWindow owner;
    // The owner fills the last 100 by 80 pixels of the work area, so a larger dialog centred on it
    // would reach past both the right and the bottom edge.
    ASSERT_TRUE(owner.Create(nullptr,
                             RECT{area.right - 100, area.bottom - 80, area.right, area.bottom},
                             L"owner", WS_POPUP | WS_VISIBLE));
    CTestDialog owned;
    ASSERT_TRUE(owned.Create(owner));
    ASSERT_TRUE(owned.CenterWindow());
    owned.GetWindowRect(&rect);
    // Moved inward just far enough for the edges to meet, so equality is expected and not merely a
    // position inside the area.
    EXPECT_EQ(rect.right, area.right);
    EXPECT_EQ(rect.bottom, area.bottom);
    // The dialog goes first, because destroying an owner also destroys the windows it owns.
    owned.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
