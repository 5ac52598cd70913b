// The control's accessible object. It reads the control's state on every call and keeps none of
// its own, so what a screen reader hears is what the strips show at that moment.
#include "scope/accessible.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scope/core/measure_text.h"
#include "scope/oscilloscope.h"

namespace {

// The method of a disconnected object: the window it stood for is gone.
constexpr HRESULT kGone = RPC_E_DISCONNECTED;

// The channel of the n-th shown strip (n from 1), or -1.
int ChannelOfChild(const COscilloscope& scope, long n) {
    // Each shown channel uses up one from n, and the one that brings it to 0 is the answer. With
    // channels 0 and 2 shown, n = 2 falls to 1 at channel 0, passes hidden channel 1 and reaches 0
    // at channel 2.
    for (int i = 0; i < kChannelCount; ++i)
        if (scope.m_channelVisible[i] && --n == 0) return i;
    return -1;
}

// The child ID of a shown channel's strip, or 0 when it is hidden.
long ChildOfChannel(const COscilloscope& scope, int channel) {
    // Out-of-range channels give 0 too, so get_accFocus can pass on what ShownStrip returns
    // without a test of its own.
    if (channel < 0 || channel >= kChannelCount || !scope.m_channelVisible[channel]) return 0;
    long n = 0;
    // The loop includes the channel itself, so IDs start at 1 and this is the inverse of
    // ChannelOfChild: with channels 0 and 2 shown, channel 2 gives 2.
    for (int i = 0; i <= channel; ++i) n += scope.m_channelVisible[i] ? 1 : 0;
    return n;
}

// Since child IDs run from 1 without gaps, this count is also the highest valid ID, which
// accNavigate relies on.
long ShownCount(const COscilloscope& scope) {
    return static_cast<long>(
        std::count(scope.m_channelVisible, scope.m_channelVisible + kChannelCount, true));
}

// A child ID in a VARIANT, or VT_EMPTY for none.
void SetChild(VARIANT* out, long id) {
    ::VariantInit(out);
    // CHILDID_SELF is 0, so only a negative id leaves the VARIANT empty; a 0 would name the
    // control itself.
    if (id <= 0 && id != CHILDID_SELF) return;
    out->vt = VT_I4;
    out->lVal = id;
}

HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // Even an empty text allocates a BSTR, so null here means only that memory ran out. On success
    // the string is the caller's to free.
    return *out ? S_OK : E_OUTOFMEMORY;
}

// FormatQuantity's text, with the sign of micro that speech reads, where a font may lack it.
std::wstring Spoken(double v, const std::wstring& unit) {
    std::wstring text = FormatQuantity(v, unit);
    // With unit "V" the suffix sought is " uV". In "250 uV" it matches at the end, and index 6 - 1
    // - 1 = 4 is the u that gets replaced. The leading space keeps a unit that merely ends in the
    // same letters from matching.
    const std::wstring micro = L" u" + unit;
    if (!unit.empty() && text.size() > micro.size() &&
        text.compare(text.size() - micro.size(), micro.size(), micro) == 0)
        text[text.size() - unit.size() - 1] = L'\u00B5';
    return text;
}

// The screen rectangle of a window's client area.
bool ClientOnScreen(HWND window, RECT& r) {
    // On false the rectangle must not be used. On true its two corners have been mapped together
    // from client to screen coordinates, the null target window standing for the screen.
    if (!window || !::GetClientRect(window, &r)) return false;
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return true;
}

}  // namespace

COscilloscopeAccessible* COscilloscopeAccessible::Create(COscilloscope& scope) noexcept {
    // A failed allocation gives null instead of throwing, and OnGetObject then leaves the message
    // to the window.
    return new (std::nothrow) COscilloscopeAccessible(scope);
}

std::wstring COscilloscopeAccessible::StripName(const COscilloscope& scope, int channel) {
    const COscilloscopeChannel& strip = scope.m_channels[channel];
    // This is a copy, cut down below by length alone: "Input [V]" with unit "V" loses 1 + 2
    // characters, then the space, and leaves "Input". For "[V]" nothing is left, so channel 0 is
    // called "Channel 1". The std::min keeps the unsigned subtraction from wrapping when the name
    // is shorter than the suffix.
    std::wstring name = strip.GetName();
    const std::wstring& unit = strip.GetUnit();
    // The strip draws "name [unit]", or "[unit]" alone.
    if (!unit.empty()) name.resize(name.size() - std::min(name.size(), unit.size() + 2));
    if (!name.empty() && name.back() == L' ') name.pop_back();
    if (name.empty()) name = L"Channel " + std::to_wstring(channel + 1);
    return name;
}

std::wstring COscilloscopeAccessible::StripValue(const COscilloscope& scope, int channel) {
    const COscilloscopeChannel& strip = scope.m_channels[channel];
    // Reading the newest sample at m_count - 1 needs at least one sample.
    if (!strip.m_values || !strip.m_count) return L"no samples";
    const std::wstring& unit = strip.GetUnit();
    // The newest value is the last sample stored, whether or not it lies in view; the minimum and
    // maximum cover only the strip's visible x range.
    const double newest = strip.m_values[strip.m_count - 1];
    std::wstring text =
        L"newest " + (std::isfinite(newest) ? Spoken(newest, unit) : std::wstring(L"none"));
    std::uint32_t first = 0, count = 0;
    scope.SamplesBetween(channel, strip.m_xMin, strip.m_xMax, first, count);
    // Starting from the inverted infinities, lo <= hi holds only once a finite sample has been
    // seen, so no separate flag is needed for an empty view or one with gaps alone.
    double lo = INFINITY, hi = -INFINITY;
    for (std::uint32_t k = first; k < first + count; ++k) {
        const double v = strip.m_values[k];
        // NaN and infinite samples are left out, as either would spoil the extremes or be read out
        // as a number.
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (lo <= hi)
        text += L", min " + Spoken(lo, unit) + L", max " + Spoken(hi, unit);
    else
        text += L", none in view";
    return text;
}

// Methods that take a child ID come through here before they touch m_scope. On true, channel is -1
// for the control or the index of a shown strip; since -1 is also left by an unknown ID, only the
// return value tells the two apart.
bool COscilloscopeAccessible::Resolve(const VARIANT& child, int& channel,
                                      HRESULT& result) const noexcept {
    if (!m_scope || !m_scope->m_hWnd) {
        result = kGone;
        return false;
    }
    // This stays in place even when the call succeeds, so callers may read result only after
    // false.
    result = E_INVALIDARG;
    if (child.vt != VT_I4) return false;
    if (child.lVal == CHILDID_SELF) {
        channel = -1;
        return true;
    }
    // The ID is looked up among the strips shown now, so an ID a client kept from earlier may name
    // another strip or none after a strip is hidden.
    channel = child.lVal > 0 ? ChannelOfChild(*m_scope, child.lVal) : -1;
    return channel >= 0;
}

STDMETHODIMP COscilloscopeAccessible::QueryInterface(REFIID riid, void** object) noexcept {
    if (!object) return E_POINTER;
    // IAccessible derives from IDispatch, so one pointer serves all three interfaces, and IUnknown
    // gets the same identity each time.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kAccessibleIid) {
        *object = static_cast<IAccessible*>(this);
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) COscilloscopeAccessible::AddRef() noexcept {
    return static_cast<ULONG>(::InterlockedIncrement(&m_references));
}

STDMETHODIMP_(ULONG) COscilloscopeAccessible::Release() noexcept {
    // The count is kept in a local because the object, and m_references with it, may be gone by
    // the return.
    const LONG left = ::InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP COscilloscopeAccessible::GetTypeInfoCount(UINT* count) noexcept {
    // A count of 0 agrees with the three methods below, which refuse late binding: clients must
    // call through the IAccessible interface.
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP COscilloscopeAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COscilloscopeAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID,
                                                    DISPID*) noexcept {
    return E_NOTIMPL;
}

STDMETHODIMP COscilloscopeAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                             EXCEPINFO*, UINT*) noexcept {
    return E_NOTIMPL;
}

STDMETHODIMP COscilloscopeAccessible::get_accParent(IDispatch** parent) noexcept {
    // The output is cleared before the check for a living window, so a failing call leaves null
    // and not a stale pointer.
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!m_scope || !m_scope->m_hWnd) return kGone;
    // The standard object of the control's window, whose client area this object is.
    return ::AccessibleObjectFromWindow(m_scope->m_hWnd, static_cast<DWORD>(OBJID_WINDOW),
                                        IID_IDispatch, reinterpret_cast<void**>(parent));
}

STDMETHODIMP COscilloscopeAccessible::get_accChildCount(long* count) noexcept {
    if (!count) return E_POINTER;
    *count = 0;
    if (!m_scope || !m_scope->m_hWnd) return kGone;
    *count = ShownCount(*m_scope);
    return S_OK;
}

STDMETHODIMP COscilloscopeAccessible::get_accChild(VARIANT child, IDispatch** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    int channel = -1;
    HRESULT result = S_OK;
    // For a strip, S_FALSE with a null object tells the client to keep asking this object with the
    // child ID. CHILDID_SELF is no child and is refused.
    if (!Resolve(child, channel, result)) return result;
    // The strips are simple elements, which this object answers for.
    return channel >= 0 ? S_FALSE : E_INVALIDARG;
}

STDMETHODIMP COscilloscopeAccessible::get_accName(VARIANT child, BSTR* name) noexcept {
    if (!name) return E_POINTER;
    *name = nullptr;
    int channel = -1;
    HRESULT result = S_OK;
    if (!Resolve(child, channel, result)) return result;
    // The method is noexcept, so an allocation failure in the string code would end the process if
    // it got past the catch.
    try {
        if (channel >= 0) return ReturnText(StripName(*m_scope, channel), name);
        // The host's text of the window the control fills; without one, no name.
        const int length = ::GetWindowTextLengthW(m_scope->m_hWnd);
        if (length <= 0) return S_FALSE;
        // The extra character is room for the terminator. GetWindowTextW returns the number copied
        // without it, and the resize trims to that, also when the text became shorter since its
        // length was asked.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        text.resize(
            static_cast<std::size_t>(::GetWindowTextW(m_scope->m_hWnd, &text[0], length + 1)));
        return text.empty() ? S_FALSE : ReturnText(text, name);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP COscilloscopeAccessible::get_accValue(VARIANT child, BSTR* value) noexcept {
    if (!value) return E_POINTER;
    *value = nullptr;
    int channel = -1;
    HRESULT result = S_OK;
    if (!Resolve(child, channel, result)) return result;
    if (channel < 0) return S_FALSE;  // the values are the strips'
    try {
        return ReturnText(StripValue(*m_scope, channel), value);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Answers for the texts the control does not offer: a valid child gets S_FALSE and a null string,
// while a bad ID or a lost window still gets its error from Resolve.
HRESULT COscilloscopeAccessible::NoText(const VARIANT& child, BSTR* out) const noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    int channel = -1;
    HRESULT result = S_OK;
    return Resolve(child, channel, result) ? S_FALSE : result;
}

STDMETHODIMP COscilloscopeAccessible::get_accDescription(VARIANT child,
                                                         BSTR* description) noexcept {
    return NoText(child, description);
}

STDMETHODIMP COscilloscopeAccessible::get_accRole(VARIANT child, VARIANT* role) noexcept {
    if (!role) return E_POINTER;
    ::VariantInit(role);
    int channel = -1;
    HRESULT result = S_OK;
    // The role is the same for the control and its strips, so the channel goes unused; the call
    // only turns away bad IDs and a lost window.
    if (!Resolve(child, channel, result)) return result;
    // A strip is a chart of one channel, inside the chart of them all.
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_CHART;
    return S_OK;
}

STDMETHODIMP COscilloscopeAccessible::get_accState(VARIANT child, VARIANT* state) noexcept {
    if (!state) return E_POINTER;
    ::VariantInit(state);
    int channel = -1;
    HRESULT result = S_OK;
    if (!Resolve(child, channel, result)) return result;
    long bits = STATE_SYSTEM_READONLY;
    const HWND window = channel >= 0 ? m_scope->m_channels[channel].m_hWnd : m_scope->m_hWnd;
    // A client rectangle starts at 0, 0, so right and bottom alone tell whether it has any area.
    RECT r = {};
    // A strip squeezed to nothing, or a window not shown, cannot be seen.
    if (!window || !::IsWindowVisible(window) || !::GetClientRect(window, &r) || r.right <= 0 ||
        r.bottom <= 0)
        bits |= STATE_SYSTEM_INVISIBLE;
    // The focused state is set only inside this branch, so it is never reported without the
    // focusable one, and never for the control itself.
    if (channel >= 0 && m_scope->WantsKeys()) {
        bits |= STATE_SYSTEM_FOCUSABLE;
        if (window && ::GetFocus() == window) bits |= STATE_SYSTEM_FOCUSED;
    }
    state->vt = VT_I4;
    state->lVal = bits;
    return S_OK;
}

STDMETHODIMP COscilloscopeAccessible::get_accHelp(VARIANT child, BSTR* help) noexcept {
    return NoText(child, help);
}

STDMETHODIMP COscilloscopeAccessible::get_accHelpTopic(BSTR* file, VARIANT child,
                                                       long* topic) noexcept {
    // Either output may be null here, unlike in the other getters; whichever is given is cleared.
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    int channel = -1;
    HRESULT result = S_OK;
    return Resolve(child, channel, result) ? S_FALSE : result;
}

STDMETHODIMP COscilloscopeAccessible::get_accKeyboardShortcut(VARIANT child,
                                                              BSTR* shortcut) noexcept {
    return NoText(child, shortcut);
}

STDMETHODIMP COscilloscopeAccessible::get_accFocus(VARIANT* child) noexcept {
    if (!child) return E_POINTER;
    ::VariantInit(child);
    if (!m_scope || !m_scope->m_hWnd) return kGone;
    const HWND focus = ::GetFocus();
    if (focus && focus == m_scope->m_hWnd) {
        SetChild(child, CHILDID_SELF);
        return S_OK;
    }
    const long id = ChildOfChannel(*m_scope, m_scope->ShownStrip(focus));
    // This return must come before SetChild, where an ID of 0 would report the control as focused
    // instead of nothing.
    if (!id) return S_FALSE;
    SetChild(child, id);
    return S_OK;
}

STDMETHODIMP COscilloscopeAccessible::get_accSelection(VARIANT* children) noexcept {
    if (!children) return E_POINTER;
    ::VariantInit(children);
    if (!m_scope || !m_scope->m_hWnd) return kGone;
    return DISP_E_MEMBERNOTFOUND;  // nothing to select
}

STDMETHODIMP COscilloscopeAccessible::get_accDefaultAction(VARIANT child, BSTR* action) noexcept {
    if (!action) return E_POINTER;
    *action = nullptr;
    int channel = -1;
    HRESULT result = S_OK;
    // A valid element has no default action, and accDoDefaultAction gives the same answer, so what
    // is reported and what can be done agree.
    return Resolve(child, channel, result) ? DISP_E_MEMBERNOTFOUND : result;
}

STDMETHODIMP COscilloscopeAccessible::accSelect(long flags, VARIANT child) noexcept {
    int channel = -1;
    HRESULT result = S_OK;
    // The flags are compared whole, so a request that joins the focus with a selection is refused,
    // not carried out in part.
    if (!Resolve(child, channel, result)) return result;
    // Only the focus, and only where the keyboard may take it.
    if (flags != SELFLAG_TAKEFOCUS || channel < 0 || !m_scope->WantsKeys())
        return DISP_E_MEMBERNOTFOUND;
    const HWND strip = m_scope->m_channels[channel].m_hWnd;
    if (!strip) return E_FAIL;
    ::SetFocus(strip);
    // Handlers that run during SetFocus can move the focus on, so success is judged by where it
    // ended up.
    return ::GetFocus() == strip ? S_OK : S_FALSE;
}

STDMETHODIMP COscilloscopeAccessible::accLocation(long* left, long* top, long* width, long* height,
                                                  VARIANT child) noexcept {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    int channel = -1;
    HRESULT result = S_OK;
    if (!Resolve(child, channel, result)) return result;
    RECT r = {};
    // GetWindowRect already gives screen coordinates, while the control's client area has to be
    // mapped to them first.
    if (channel >= 0) {
        if (!m_scope->m_channels[channel].GetWindowRect(&r)) return E_FAIL;
    } else if (!ClientOnScreen(m_scope->m_hWnd, r)) {
        return E_FAIL;
    }
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
}

STDMETHODIMP COscilloscopeAccessible::accNavigate(long direction, VARIANT start,
                                                  VARIANT* end) noexcept {
    if (!end) return E_POINTER;
    ::VariantInit(end);
    int channel = -1;
    HRESULT result = S_OK;
    if (!Resolve(start, channel, result)) return result;
    const long count = ShownCount(*m_scope);
    // 0 stands for nothing in that direction and becomes S_FALSE at the end. For the control, a
    // valid direction towards a sibling leaves it at 0 as well.
    long to = 0;
    if (channel < 0) {
        // From the control: into its strips. Its own siblings are its parent's to tell.
        if (direction == NAVDIR_FIRSTCHILD)
            to = count ? 1 : 0;
        else if (direction == NAVDIR_LASTCHILD)
            to = count;
        else if (direction < NAVDIR_UP || direction > NAVDIR_LASTCHILD)
            return E_INVALIDARG;
    } else {
        // The strips stand one above the other in shown order.
        const long at = start.lVal;
        // Resolve has already held start.lVal to 1 up to count.
        switch (direction) {
            case NAVDIR_NEXT:
            case NAVDIR_DOWN:
                // With three strips, 2 leads to 3, and 3 leads to 0, the end: navigation does not
                // wrap round.
                to = at < count ? at + 1 : 0;
                break;
            case NAVDIR_PREVIOUS:
            case NAVDIR_UP:
                // From the first strip this gives 0, so nothing lies above it.
                to = at - 1;
                break;
            case NAVDIR_LEFT:
            case NAVDIR_RIGHT:
            case NAVDIR_FIRSTCHILD:
            case NAVDIR_LASTCHILD:
                break;  // simple elements have no children, and nothing beside them
            default:
                return E_INVALIDARG;
        }
    }
    if (to <= 0) return S_FALSE;
    SetChild(end, to);
    return S_OK;
}

STDMETHODIMP COscilloscopeAccessible::accHitTest(long x, long y, VARIANT* child) noexcept {
    if (!child) return E_POINTER;
    ::VariantInit(child);
    if (!m_scope || !m_scope->m_hWnd) return kGone;
    const POINT at = {x, y};
    RECT r = {};
    // The control's rectangle is tested first, so a point outside it gets S_FALSE and an empty
    // VARIANT. PtInRect leaves out the right and bottom edges.
    if (!ClientOnScreen(m_scope->m_hWnd, r) || !::PtInRect(&r, at)) return S_FALSE;
    for (int i = 0; i < kChannelCount; ++i) {
        if (!m_scope->m_channelVisible[i] || !m_scope->m_channels[i].m_hWnd) continue;
        if (m_scope->m_channels[i].GetWindowRect(&r) && ::PtInRect(&r, at)) {
            // The ID counts shown strips and is not the channel's index: with channels 0 and 2
            // shown, a hit on channel 2 gives 2.
            SetChild(child, ChildOfChannel(*m_scope, i));
            return S_OK;
        }
    }
    SetChild(child, CHILDID_SELF);  // an axis or a gap between the strips
    return S_OK;
}

STDMETHODIMP COscilloscopeAccessible::accDoDefaultAction(VARIANT child) noexcept {
    int channel = -1;
    HRESULT result = S_OK;
    return Resolve(child, channel, result) ? DISP_E_MEMBERNOTFOUND : result;
}

STDMETHODIMP COscilloscopeAccessible::put_accName(VARIANT, BSTR) noexcept {
    return m_scope ? E_NOTIMPL : kGone;
}

STDMETHODIMP COscilloscopeAccessible::put_accValue(VARIANT, BSTR) noexcept {
    return m_scope ? E_NOTIMPL : kGone;
}

// The control's side: answering WM_GETOBJECT, announcing values, letting go.

LRESULT COscilloscope::OnGetObject(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;  // anything else, or a failure, the window answers as it always did
    // Only the low 32 bits are compared, because OBJID_CLIENT is negative and a 64-bit lParam may
    // hold it with or without its sign extended.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
    // Created at the first request and kept for later ones, so a control that no client asks about
    // never has the object.
    if (!m_accessible) m_accessible = COscilloscopeAccessible::Create(*this);
    if (!m_accessible) return 0;
    const LRESULT result = ::LresultFromObject(kAccessibleIid, wParam, m_accessible);
    // A failure comes back as its HRESULT, negative in either width of LRESULT.
    if (result <= 0) return 0;
    bHandled = TRUE;
    return result;
}

// Calling this again does no harm: the timer flag and the pointer are both cleared.
void COscilloscope::ReleaseAccessible() {
    if (m_announceTimer && m_hWnd) KillTimer(kAnnounceTimer);
    m_announceTimer = false;
    if (!m_accessible) return;
    // Clients may hold references beyond the control's life, so the object must be cut off from
    // the control first. After Release the pointer may no longer be valid.
    m_accessible->Disconnect();
    m_accessible->Release();
    m_accessible = nullptr;
}

COscilloscope::~COscilloscope() {
    ReleaseAccessible();
}

void COscilloscope::AnnounceValues() {
    // At every batch shown: a clock read and a compare, and nothing more until a second passed.
    const std::uint64_t since = Now() - m_announcedAt;
    // A batch within the interval is put off, not lost: with an interval of 1000 and 300 gone by,
    // the timer is set for the other 700. A timer already running is left alone, so a steady
    // stream of batches cannot keep pushing it back.
    if (since >= kAnnounceIntervalMs)
        OnAnnounceTimer();
    else if (!m_announceTimer && m_hWnd)
        m_announceTimer =
            SetTimer(kAnnounceTimer, static_cast<UINT>(kAnnounceIntervalMs - since)) != 0;
}

void COscilloscope::OnAnnounceTimer() {
    const std::uint64_t now = Now();
    // A timer that came early waits on, so that no strip speaks twice within the interval.
    if (now - m_announcedAt < kAnnounceIntervalMs) {
        // Setting a timer under the same ID replaces the running one, so only the time still
        // missing is waited for.
        if (m_announceTimer)
            SetTimer(kAnnounceTimer,
                     static_cast<UINT>(kAnnounceIntervalMs - (now - m_announcedAt)));
        return;
    }
    // A window timer repeats until it is killed, and one run is enough here.
    if (m_announceTimer) KillTimer(kAnnounceTimer);
    m_announceTimer = false;
    // The time is noted before the visibility test, so a hidden control also waits out the
    // interval and does not come back here at every batch.
    m_announcedAt = now;
    // A control nobody can see has nothing to say.
    if (!m_hWnd || !::IsWindowVisible(m_hWnd)) return;
    long id = 0;
    for (int i = 0; i < kChannelCount; ++i) {
        if (!m_channelVisible[i]) continue;
        // Strips without samples count too, though they announce nothing; otherwise the IDs after
        // them would differ from those Resolve accepts.
        ++id;
        if (m_channels[i].m_values)
            ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_hWnd, OBJID_CLIENT, id);
    }
}

void COscilloscope::AnnounceStrips() {
    // One bit for each shown channel, not a count: going from channels 0 and 1 to 0 and 2 changes
    // the mask from 3 to 5, while the count stays 2.
    std::uint32_t shown = 0;
    for (int i = 0; i < kChannelCount; ++i)
        if (m_channelVisible[i]) shown |= 1u << i;
    // Without a window the mask is not stored, so the change can still be announced by a later
    // call.
    if (shown == m_announcedStrips || !m_hWnd) return;
    m_announcedStrips = shown;
    // The children's IDs count the shown strips: a client reads them all again.
    ::NotifyWinEvent(EVENT_OBJECT_REORDER, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

void COscilloscope::AnnounceName(int channel) {
    // The channel must be a valid index, as it is used unchecked. A hidden strip has no child ID
    // to announce.
    if (!m_hWnd || !m_channelVisible[channel]) return;
    long id = 0;
    for (int i = 0; i <= channel; ++i) id += m_channelVisible[i];
    ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_hWnd, OBJID_CLIENT, id);
}

void COscilloscope::ChannelFocused(HWND channel) noexcept {
    long id = 0;
    for (int i = 0; i < kChannelCount; ++i) {
        if (!m_channelVisible[i]) continue;
        ++id;
        // A window that belongs to no shown strip matches nothing, and the loop ends without an
        // event.
        if (m_channels[i].m_hWnd == channel) {
            if (m_hWnd) ::NotifyWinEvent(EVENT_OBJECT_FOCUS, m_hWnd, OBJID_CLIENT, id);
            return;
        }
    }
}
