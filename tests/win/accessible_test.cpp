// What assistive technology reads of the control, through the platform's own client calls: the
// object of the client area, its strips as children, their values and places, the
// announcements of new values, and an object that outlives its window.
#include <oleacc.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scope/accessible.h"
#include "scope/oscilloscope.h"
#include "scope_fixtures.h"

// While set, the nothrow new that the control allocates its accessible object with fails.
static bool g_failNothrowNew = false;

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failNothrowNew) return nullptr;
    return std::malloc(size ? size : 1);
}

namespace {

VARIANT Child(long id) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

const VARIANT kSelf = Child(CHILDID_SELF);

// A BSTR as a string; the BSTR freed.
std::wstring Take(BSTR text) {
    std::wstring s = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return s;
}

struct CComPtr {
    IAccessible* p = nullptr;
    ~CComPtr() {
        if (p) p->Release();
    }
    IAccessible* operator->() const { return p; }
};

struct Accessible : CControlTest {
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        CControlTest::SetUp();
        ::SetWindowTextW(m_static, L"Scope");
        m_scope = std::make_unique<COscilloscope>();
        ASSERT_TRUE(m_scope->SubclassWindow(m_static));
    }
    void TearDown() override {
        m_object.reset();
        m_scope.reset();
        CControlTest::TearDown();
        ::CoUninitialize();
    }

    // The control's object as a client gets it.
    std::unique_ptr<CComPtr> Object() const {
        auto object = std::make_unique<CComPtr>();
        EXPECT_EQ(S_OK, ::AccessibleObjectFromWindow(m_static, static_cast<DWORD>(OBJID_CLIENT),
                                                     kAccessibleIid,
                                                     reinterpret_cast<void**>(&object->p)));
        return object;
    }
    IAccessible* Acc() {
        if (!m_object) m_object = Object();
        return m_object->p;
    }

    void Show(std::initializer_list<int> channels) {
        for (bool& shown : m_scope->m_channelVisible) shown = false;
        for (int c : channels) m_scope->m_channelVisible[c] = true;
        m_scope->RecalcLayout();
    }
    long Count() {
        long count = -1;
        EXPECT_EQ(S_OK, Acc()->get_accChildCount(&count));
        return count;
    }
    std::wstring Name(long id) {
        BSTR name = nullptr;
        EXPECT_EQ(S_OK, Acc()->get_accName(Child(id), &name));
        return Take(name);
    }
    std::wstring Value(long id) {
        BSTR value = nullptr;
        EXPECT_EQ(S_OK, Acc()->get_accValue(Child(id), &value));
        return Take(value);
    }
    long Role(long id) {
        VARIANT role;
        EXPECT_EQ(S_OK, Acc()->get_accRole(Child(id), &role));
        EXPECT_EQ(VT_I4, role.vt);
        return role.lVal;
    }
    long State(long id) {
        VARIANT state;
        EXPECT_EQ(S_OK, Acc()->get_accState(Child(id), &state));
        EXPECT_EQ(VT_I4, state.vt);
        return state.lVal;
    }
    RECT Location(long id) {
        long x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(S_OK, Acc()->accLocation(&x, &y, &w, &h, Child(id)));
        return RECT{x, y, x + w, y + h};
    }
    // The child ID a method gives in a VARIANT: CHILDID_SELF or 1..n, 0 for VT_EMPTY.
    static long Id(HRESULT hr, const VARIANT& v) {
        if (v.vt == VT_EMPTY) {
            EXPECT_EQ(S_FALSE, hr);
            return 0;
        }
        EXPECT_EQ(S_OK, hr);
        EXPECT_EQ(VT_I4, v.vt);
        return v.lVal;
    }
    long Navigate(long direction, long from) {
        VARIANT to;
        const HRESULT hr = Acc()->accNavigate(direction, Child(from), &to);
        return Id(hr, to);
    }
    long HitTest(POINT at) {
        VARIANT child;
        const HRESULT hr = Acc()->accHitTest(at.x, at.y, &child);
        return Id(hr, child);
    }

    // Samples of channel c: values, borrowed until the next SetData.
    void SetSamples(int c, std::vector<double> values) {
        m_samples[c] = std::move(values);
        m_values[c] = m_samples[c].data();
        m_scope->SetData(static_cast<std::uint32_t>(m_samples[c].size()), m_values,
                         static_cast<std::uint32_t>(m_samples[c].size()));
    }

    std::unique_ptr<COscilloscope> m_scope;
    std::unique_ptr<CComPtr> m_object;
};

TEST_F(Accessible, TheControlIsAChartNamedByItsWindowText) {
    EXPECT_EQ(ROLE_SYSTEM_CHART, Role(CHILDID_SELF));
    EXPECT_EQ(L"Scope", Name(CHILDID_SELF));
    // The text as it is when asked; without one, no name.
    ::SetWindowTextW(m_static, L"Supply rails");
    EXPECT_EQ(L"Supply rails", Name(CHILDID_SELF));
    ::SetWindowTextW(m_static, L"");
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(S_FALSE, Acc()->get_accName(kSelf, &name));
    EXPECT_EQ(nullptr, name);
    // The standard object of its window above it.
    IDispatch* parent = nullptr;
    ASSERT_EQ(S_OK, Acc()->get_accParent(&parent));
    ASSERT_NE(nullptr, parent);
    IAccessible* window = nullptr;
    ASSERT_EQ(S_OK, parent->QueryInterface(kAccessibleIid, reinterpret_cast<void**>(&window)));
    HWND of = nullptr;
    EXPECT_EQ(S_OK, ::WindowFromAccessibleObject(window, &of));
    EXPECT_EQ(m_static, of);
    window->Release();
    parent->Release();
    // Without type information, which a client never needs here.
    UINT count = 1;
    EXPECT_EQ(S_OK, Acc()->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
}

TEST_F(Accessible, ChildrenAreTheShownStripsInShownOrder) {
    m_scope->SetChannelName(1, L"Current", L"A");
    m_scope->SetChannelName(4, nullptr, L"V");  // a unit alone names nothing
    m_scope->SetChannelName(6, L"Temperature");
    const struct {
        std::vector<int> shown;
        std::vector<std::wstring> names;  // of children 1..n
    } cases[] = {
        {{}, {}},  // none shown: no children
        {{0}, {L"Channel 1"}},
        {{1, 4, 6}, {L"Current", L"Channel 5", L"Temperature"}},
        {{0, 1, 2, 3, 4, 5, 6, 7},
         {L"Channel 1", L"Current", L"Channel 3", L"Channel 4", L"Channel 5", L"Channel 6",
          L"Temperature", L"Channel 8"}},
    };
    for (const auto& c : cases) {
        for (bool& shown : m_scope->m_channelVisible) shown = false;
        for (int i : c.shown) m_scope->SetChannelVisible(i, true);
        m_scope->RecalcLayout();
        const long n = static_cast<long>(c.names.size());
        ASSERT_EQ(n, Count());
        for (long id = 1; id <= n; ++id) {
            SCOPED_TRACE(id);
            EXPECT_EQ(c.names[id - 1], Name(id));
            EXPECT_EQ(ROLE_SYSTEM_CHART, Role(id));
            IDispatch* child = reinterpret_cast<IDispatch*>(1);
            EXPECT_EQ(S_FALSE, Acc()->get_accChild(Child(id), &child));  // simple elements
            EXPECT_EQ(nullptr, child);
        }
        // Beyond the shown strips there is no child.
        for (long id : {n + 1, -1L, 9L}) {
            BSTR name = nullptr;
            EXPECT_EQ(E_INVALIDARG, Acc()->get_accName(Child(id), &name));
        }
    }
    // Hiding one through the setting takes it out at once, the others closing up.
    Show({1, 4, 6});
    m_scope->SetChannelVisible(4, false);
    ASSERT_EQ(2, Count());
    EXPECT_EQ(L"Temperature", Name(2));
}

TEST_F(Accessible, ValuesReadTheNewestSampleAndTheExtremesInView) {
    Show({0, 1});
    EXPECT_EQ(L"no samples", Value(1));
    const struct {
        const wchar_t* unit;
        std::vector<double> samples;
        const wchar_t* value;
    } cases[] = {
        {L"V", {-0.002, 3.0, 1.25}, L"newest 1.25 V, min -2 mV, max 3 V"},
        {L"A", {1.5e-6, 2.5e-6}, L"newest 2.5 \u00B5A, min 1.5 \u00B5A, max 2.5 \u00B5A"},
        {nullptr, {1234.4, -7.0}, L"newest -7, min -7, max 1234"},  // no unit: no prefix
        // A gap at the end: no newest value, the extremes of the rest.
        {L"V", {1.0, 2.0, NAN}, L"newest none, min 1 V, max 2 V"},
        {L"V", {NAN, NAN}, L"newest none, none in view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        m_scope->SetChannelName(0, L"Probe", c.unit);
        SetSamples(0, c.samples);
        EXPECT_EQ(c.value, Value(1));
        EXPECT_EQ(L"no samples", Value(2));  // channel 1 has none
    }
    BSTR value = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(S_FALSE, Acc()->get_accValue(kSelf, &value));  // the values are the strips'
    EXPECT_EQ(nullptr, value);
}

TEST_F(Accessible, TheExtremesFollowTheViewAndTheOwnedSamples) {
    Show({0});
    m_scope->SetChannelName(0, nullptr, L"V");
    std::vector<double> ramp(100);
    for (int k = 0; k < 100; ++k) ramp[k] = k;
    SetSamples(0, ramp);
    EXPECT_EQ(L"newest 99 V, min 0 V, max 99 V", Value(1));
    // A zoom to positions 10.5 to 20: the samples in it, the newest still the newest shown.
    m_scope->m_channels[0].m_xMin = 10.5;
    m_scope->m_channels[0].m_xMax = 20;
    EXPECT_EQ(L"newest 99 V, min 11 V, max 20 V", Value(1));

    // Owned samples: the newest m_lastPoints appended.
    m_scope->SetLastPoints(50);
    const double* values[kChannelCount] = {};
    std::vector<double> batch(30);
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 30; ++k) batch[k] = 1000.0 * round + k;
        values[0] = batch.data();
        ASSERT_TRUE(m_scope->AppendData(values, 30));
    }
    // 90 appended, the newest 50 shown: 1010..1029 and 2000..2029.
    EXPECT_EQ(L"newest 2.029 kV, min 1.01 kV, max 2.029 kV", Value(1));
}

TEST_F(Accessible, LocationsAndHitsAreTheStripsOnScreen) {
    ShowOnScreen();
    m_scope->SetLeftAxesVisible(true);
    Show({0, 2, 5});
    const int channels[] = {0, 2, 5};
    for (long id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        RECT expected = {};
        ASSERT_TRUE(m_scope->m_channels[channels[id - 1]].GetWindowRect(&expected));
        ASSERT_GT(expected.bottom, expected.top);
        const RECT location = Location(id);
        EXPECT_TRUE(::EqualRect(&expected, &location));
        const POINT middle = {(expected.left + expected.right) / 2,
                              (expected.top + expected.bottom) / 2};
        EXPECT_EQ(id, HitTest(middle));
    }
    RECT client = {};
    ::GetClientRect(m_static, &client);
    ::MapWindowPoints(m_static, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT location = Location(CHILDID_SELF);
    EXPECT_TRUE(::EqualRect(&client, &location));
    // An axis is the control's own; beyond its client area, nothing of ours.
    RECT axis = {};
    ASSERT_TRUE(m_scope->m_leftAxes[2].GetWindowRect(&axis));
    ASSERT_GT(axis.right, axis.left);
    EXPECT_EQ(CHILDID_SELF,
              HitTest(POINT{(axis.left + axis.right) / 2, (axis.top + axis.bottom) / 2}));
    EXPECT_EQ(0, HitTest(POINT{client.right + 5, client.top}));
    EXPECT_EQ(0, HitTest(POINT{client.left - 1, client.top}));
}

TEST_F(Accessible, NavigationWalksTheStripsInShownOrder) {
    Show({1, 3, 7});
    const struct {
        long direction, from, to;  // to 0: nowhere
    } cases[] = {
        {NAVDIR_FIRSTCHILD, CHILDID_SELF, 1},
        {NAVDIR_LASTCHILD, CHILDID_SELF, 3},
        {NAVDIR_NEXT, 1, 2},
        {NAVDIR_DOWN, 2, 3},
        {NAVDIR_NEXT, 3, 0},  // the last has no next
        {NAVDIR_PREVIOUS, 3, 2},
        {NAVDIR_UP, 2, 1},
        {NAVDIR_PREVIOUS, 1, 0},
        {NAVDIR_LEFT, 2, 0},             // nothing beside a strip
        {NAVDIR_FIRSTCHILD, 2, 0},       // nor in it
        {NAVDIR_NEXT, CHILDID_SELF, 0},  // the control's siblings are its parent's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " from " << c.from);
        EXPECT_EQ(c.to, Navigate(c.direction, c.from));
    }
    Show({});
    EXPECT_EQ(0, Navigate(NAVDIR_FIRSTCHILD, CHILDID_SELF));
    EXPECT_EQ(0, Navigate(NAVDIR_LASTCHILD, CHILDID_SELF));
}

TEST_F(Accessible, StripsAreFocusableWithTheKeyboardAndTellTheFocus) {
    ShowOnScreen();
    Show({2, 4});
    EXPECT_EQ(0, State(1) & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE));
    EXPECT_EQ(0, State(CHILDID_SELF) & STATE_SYSTEM_INVISIBLE);
    // Focus can only be asked for once the keyboard drives the strips.
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Acc()->accSelect(SELFLAG_TAKEFOCUS, Child(2)));
    m_scope->SetInteraction(oiKeyboard);
    EXPECT_EQ(STATE_SYSTEM_FOCUSABLE, State(1) & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED));
    ::SetForegroundWindow(m_parent);
    ::SetFocus(m_scope->m_channels[4]);
    ASSERT_EQ(static_cast<HWND>(m_scope->m_channels[4]), ::GetFocus());
    EXPECT_EQ(STATE_SYSTEM_FOCUSED, State(2) & STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(0, State(1) & STATE_SYSTEM_FOCUSED);
    VARIANT focus;
    EXPECT_EQ(2, Id(Acc()->get_accFocus(&focus), focus));
    // A client moves it.
    EXPECT_EQ(S_OK, Acc()->accSelect(SELFLAG_TAKEFOCUS, Child(1)));
    EXPECT_EQ(static_cast<HWND>(m_scope->m_channels[2]), ::GetFocus());
    EXPECT_EQ(1, Id(Acc()->get_accFocus(&focus), focus));
    // Away from the control: none of it.
    ::SetFocus(nullptr);
    EXPECT_EQ(0, Id(Acc()->get_accFocus(&focus), focus));
    // A hidden control's strips cannot be seen.
    ::ShowWindow(m_static, SW_HIDE);
    EXPECT_EQ(STATE_SYSTEM_INVISIBLE, State(1) & STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(STATE_SYSTEM_INVISIBLE, State(CHILDID_SELF) & STATE_SYSTEM_INVISIBLE);
}

TEST_F(Accessible, AnObjectKeptPastItsWindowAndControlFailsEveryCall) {
    Show({0, 1});
    IAccessible* kept = Acc();
    kept->AddRef();
    m_object.reset();
    ::DestroyWindow(m_static);
    m_static = nullptr;
    long count = 5;
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->get_accChildCount(&count));
    EXPECT_EQ(0, count);
    m_scope.reset();  // the control object too
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->get_accChildCount(&count));
    BSTR text = nullptr;
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->get_accName(kSelf, &text));
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->get_accName(Child(1), &text));
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->get_accValue(Child(1), &text));
    EXPECT_EQ(nullptr, text);
    VARIANT v;
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->get_accRole(kSelf, &v));
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->get_accState(Child(1), &v));
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->get_accFocus(&v));
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->accHitTest(10, 10, &v));
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->accNavigate(NAVDIR_FIRSTCHILD, kSelf, &v));
    long x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->accLocation(&x, &y, &w, &h, Child(1)));
    IDispatch* parent = nullptr;
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->get_accParent(&parent));
    EXPECT_EQ(nullptr, parent);
    EXPECT_EQ(RPC_E_DISCONNECTED, kept->accSelect(SELFLAG_TAKEFOCUS, Child(1)));
    // Its IUnknown still works, for the client to let go.
    IUnknown* unknown = nullptr;
    EXPECT_EQ(S_OK, kept->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    unknown->Release();
    kept->Release();
}

TEST_F(Accessible, AnObjectThatCannotBeHadLeavesTheWindowsOwn) {
    g_failNothrowNew = true;
    IAccessible* object = nullptr;
    const HRESULT hr =
        ::AccessibleObjectFromWindow(m_static, static_cast<DWORD>(OBJID_CLIENT), kAccessibleIid,
                                     reinterpret_cast<void**>(&object));
    g_failNothrowNew = false;
    ASSERT_EQ(S_OK, hr);
    ASSERT_NE(nullptr, object);
    VARIANT role;
    EXPECT_EQ(S_OK, object->get_accRole(kSelf, &role));
    EXPECT_NE(ROLE_SYSTEM_CHART, role.lVal);  // the platform's standard object
    object->Release();
    // The next request, with memory, gets the control's.
    EXPECT_EQ(ROLE_SYSTEM_CHART, Role(CHILDID_SELF));
}

// A screen reader is another process: it reads the control through a proxy, the calls carried
// into the window's thread. Another apartment of this process takes the same path.
TEST(AccessibleApartments, AClientOfAnotherApartmentReadsThroughAProxy) {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    constexpr UINT kDestroy = WM_APP + 1;
    HWND window = nullptr;
    DWORD thread = 0;
    const HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] {
        ::CoInitialize(nullptr);
        const HWND parent = CreateStatic(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 500, 400});
        const HWND host =
            CreateStatic(parent, WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, L"Remote scope");
        {
            COscilloscope scope;
            if (scope.SubclassWindow(host)) {
                scope.SetChannelVisible(0, true);
                scope.SetChannelVisible(3, true);
                scope.SetChannelName(3, L"Pressure", L"Pa");
                const double samples[] = {100e3, 101.5e3};
                const double* values[kChannelCount] = {};
                values[3] = samples;
                scope.SetData(2, values, 2);
                window = host;
            }
            thread = ::GetCurrentThreadId();
            ::SetEvent(ready);
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (!msg.hwnd && msg.message == kDestroy)
                    ::DestroyWindow(parent);
                else
                    ::DispatchMessageW(&msg);
            }
        }
        ::CoUninitialize();
    });
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ready, 60000));
    ::CloseHandle(ready);
    if (window) {
        IAccessible* object = nullptr;
        EXPECT_EQ(S_OK,
                  ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                               kAccessibleIid, reinterpret_cast<void**>(&object)));
        if (object) {
            VARIANT role;
            EXPECT_EQ(S_OK, object->get_accRole(kSelf, &role));
            EXPECT_EQ(ROLE_SYSTEM_CHART, role.lVal);
            long count = 0;
            EXPECT_EQ(S_OK, object->get_accChildCount(&count));
            EXPECT_EQ(2, count);
            BSTR text = nullptr;
            EXPECT_EQ(S_OK, object->get_accName(kSelf, &text));
            EXPECT_EQ(L"Remote scope", Take(text));
            EXPECT_EQ(S_OK, object->get_accName(Child(2), &text));
            EXPECT_EQ(L"Pressure", Take(text));
            EXPECT_EQ(S_OK, object->get_accValue(Child(2), &text));
            EXPECT_EQ(L"newest 101.5 kPa, min 100 kPa, max 101.5 kPa", Take(text));
            // The window goes while the client holds on: its calls fail, carried back as well.
            ::PostThreadMessageW(thread, kDestroy, 0, 0);
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(window); }, 60000));
            EXPECT_EQ(RPC_E_DISCONNECTED, object->get_accChildCount(&count));
            object->Release();
        }
    }
    ::PostThreadMessageW(thread, kDestroy, 0, 0);
    ::PostThreadMessageW(thread, WM_QUIT, 0, 0);
    owner.join();
    EXPECT_NE(nullptr, window);
    ::CoUninitialize();
}

// The value announcements a hook out of context hears, by child ID, of the one control.
struct CAnnouncements {
    static CAnnouncements* s_current;
    HWND m_window = nullptr;
    long m_counts[kChannelCount + 2] = {};
    long m_others = 0;  // of the control's client with an ID no shown strip has

    static void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                              DWORD, DWORD) {
        CAnnouncements* self = s_current;
        if (!self || event != EVENT_OBJECT_VALUECHANGE || window != self->m_window) return;
        if (object == OBJID_CLIENT && child >= 1 && child <= kChannelCount)
            ++self->m_counts[child];
        else
            ++self->m_others;
    }
};
CAnnouncements* CAnnouncements::s_current = nullptr;

struct Announce : Accessible {
    void SetUp() override {
        Accessible::SetUp();
        m_heard.m_window = m_static;
        CAnnouncements::s_current = &m_heard;
        m_hook = ::SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                   CAnnouncements::Hear, ::GetCurrentProcessId(), 0,
                                   WINEVENT_OUTOFCONTEXT);
        ASSERT_NE(nullptr, m_hook);
    }
    void TearDown() override {
        if (m_hook) ::UnhookWinEvent(m_hook);
        CAnnouncements::s_current = nullptr;
        Accessible::TearDown();
    }

    // One batch of 1000 samples for every channel, as a feed of 1 MS/s brings them a millisecond.
    void Feed(bool owned) {
        for (int c = 0; c < kChannelCount; ++c) {
            m_samples[c].resize(1000);
            for (int k = 0; k < 1000; ++k) m_samples[c][k] = std::sin((m_next + k) * 0.01 + c);
            m_values[c] = m_samples[c].data();
        }
        m_next += 1000;
        if (owned)
            ASSERT_TRUE(m_scope->AppendData(m_values, 1000));
        else
            m_scope->SetData(m_next, m_values, 1000);
    }

    // Feeds and pumps until done() holds (false after a generous minute).
    template <class TDone>
    bool FeedUntil(bool owned, TDone&& done) {
        return PumpUntil(
            [&] {
                Feed(owned);
                return done();
            },
            60000);
    }

    HWINEVENTHOOK m_hook = nullptr;
    CAnnouncements m_heard;
    std::uint32_t m_next = 0;
};

TEST_F(Announce, ShownStripsAnnounceAtMostOnceASecond) {
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "AppendData" : "SetData");
        m_heard = CAnnouncements{};
        m_heard.m_window = m_static;
        Show({1, 5});  // the other six fed too, but hidden
        const DWORD start = ::GetTickCount();
        DWORD elapsed = 0;
        // Fed for over two seconds, and until each strip has been heard twice.
        ASSERT_TRUE(FeedUntil(owned, [&] {
            elapsed = ::GetTickCount() - start;
            return elapsed > 2000 && m_heard.m_counts[1] >= 2 && m_heard.m_counts[2] >= 2;
        }));
        ASSERT_TRUE(PumpPosted(m_static));
        elapsed = ::GetTickCount() - start;
        for (long id = 1; id <= 2; ++id) {
            SCOPED_TRACE(id);
            EXPECT_LE(m_heard.m_counts[id], 1 + static_cast<long>(elapsed / 1000));
        }
        for (long id = 3; id <= kChannelCount; ++id) EXPECT_EQ(0, m_heard.m_counts[id]);
        EXPECT_EQ(0, m_heard.m_others);
        // The last batch is announced too, once its second has passed.
        const long before = m_heard.m_counts[1];
        ASSERT_TRUE(FeedUntil(owned, [&] { return m_heard.m_counts[1] > before; }));
        Feed(owned);
        const long last = m_heard.m_counts[1];
        EXPECT_TRUE(PumpUntil([&] { return m_heard.m_counts[1] > last; }, 30000));
    }
}

TEST_F(Announce, HiddenStripsNeverAnnounce) {
    Show({});
    const DWORD start = ::GetTickCount();
    ASSERT_TRUE(FeedUntil(true, [&] { return ::GetTickCount() - start > 1500; }));
    ASSERT_TRUE(PumpPosted(m_static));
    for (long id = 1; id <= kChannelCount; ++id) EXPECT_EQ(0, m_heard.m_counts[id]);
    EXPECT_EQ(0, m_heard.m_others);
    // Shown again, one speaks: the hook heard the hidden time.
    Show({3});
    ASSERT_TRUE(FeedUntil(true, [&] { return m_heard.m_counts[1] >= 1; }));
    for (long id = 2; id <= kChannelCount; ++id) EXPECT_EQ(0, m_heard.m_counts[id]);
    EXPECT_EQ(0, m_heard.m_others);
}

// The events of the control's client besides its values, as a hook out of context hears them.
std::vector<std::pair<DWORD, LONG>> g_heard;
HWND g_heardWindow = nullptr;

void CALLBACK HearChange(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                         DWORD) {
    if (window == g_heardWindow && object == OBJID_CLIENT) g_heard.emplace_back(event, child);
}

TEST_F(Accessible, ClientsHearWhenTheStripsTheirNamesOrTheFocusChange) {
    const HWINEVENTHOOK hook =
        ::SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_NAMECHANGE, nullptr, HearChange,
                          ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(nullptr, hook);
    g_heardWindow = m_static;
    const auto heard = [&] {
        EXPECT_TRUE(PumpPosted(m_static));
        std::vector<std::pair<DWORD, LONG>> events;
        for (const auto& e : g_heard)
            if (e.first == EVENT_OBJECT_REORDER || e.first == EVENT_OBJECT_NAMECHANGE)
                events.push_back(e);
        g_heard.clear();
        return events;
    };
    using Events = std::vector<std::pair<DWORD, LONG>>;
    heard();
    Show({1, 4});
    EXPECT_EQ(heard(), (Events{{EVENT_OBJECT_REORDER, CHILDID_SELF}}));
    m_scope->RecalcLayout();  // the same strips: nothing to read again
    EXPECT_EQ(heard(), Events{});
    ASSERT_TRUE(m_scope->SetChannelName(4, L"Flow", L"l/min"));  // the second strip shown
    EXPECT_EQ(heard(), (Events{{EVENT_OBJECT_NAMECHANGE, 2}}));
    ASSERT_TRUE(m_scope->SetChannelName(4, L"Flow", L"l/min"));  // no change
    ASSERT_TRUE(m_scope->SetChannelName(6, L"Hidden"));          // not a child
    EXPECT_EQ(heard(), Events{});
    Show({4});
    EXPECT_EQ(heard(), (Events{{EVENT_OBJECT_REORDER, CHILDID_SELF}}));
    ::UnhookWinEvent(hook);

    // The strip that takes the keyboard is named by its child ID: the system's own event names
    // a window without an object of its own.
    const HWINEVENTHOOK focus =
        ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, HearChange,
                          ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(nullptr, focus);
    Show({1, 4});
    m_scope->SetInteraction(oiKeyboard);
    PumpPosted(m_static);
    g_heard.clear();
    m_scope->m_channels[4].SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    m_scope->m_channels[4].SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(PumpPosted(m_static));
    EXPECT_EQ(g_heard, (Events{{EVENT_OBJECT_FOCUS, 2}}));
    ::UnhookWinEvent(focus);
    g_heardWindow = nullptr;
}

}  // namespace
