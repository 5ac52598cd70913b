#include "framework/window_impl.h"

#include <cwchar>
#include <mutex>
#include <unordered_map>

#include "framework/module.h"

namespace {

const wchar_t kObjectProperty[] = L"CWindowImplRoot";

thread_local CWindowImplRoot* t_creating = nullptr;

// The bound objects, beside their window properties: every message needs the lookup, and reading
// a property can cost a round trip to the window server. The property stays the binding's
// record; a window missing here (its entry could not be stored) is found through it.
class CBindings {
public:
    CWindowImplRoot* Find(HWND hWnd, bool& found) noexcept {
        try {
            const std::lock_guard<std::mutex> lock(m_lock);
            const auto entry = m_objects.find(hWnd);
            found = entry != m_objects.end();
            return found ? entry->second : nullptr;
        } catch (...) {
            found = false;
            return nullptr;
        }
    }
    void Set(HWND hWnd, CWindowImplRoot* object) noexcept {
        try {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_objects[hWnd] = object;
        } catch (...) {
        }
    }
    void Erase(HWND hWnd) noexcept {
        try {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_objects.erase(hWnd);
        } catch (...) {
        }
    }

private:
    std::mutex m_lock;
    std::unordered_map<HWND, CWindowImplRoot*> m_objects;
};

// Never destroyed: objects with static lifetime may unbind after every destructor has run.
CBindings& Bindings() {
    static CBindings* bindings = new CBindings;
    return *bindings;
}

// Makes proc the window's procedure; gives the one it had, or null when it cannot be replaced.
WNDPROC ExchangeProcedure(HWND hWnd, WNDPROC proc) {
    return reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

// Puts the previous procedure back where ours is still the window's: one subclassed after us
// would be cut out.
void PutBackProcedure(HWND hWnd, WNDPROC ours, WNDPROC previous) {
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC)) == ours)
        ExchangeProcedure(hWnd, previous);
}

// A class of its own, before its name and procedure: background -1 is none.
WNDCLASSEXW OwnClass(UINT style, int background) {
    WNDCLASSEXW wc = {};
    wc.style = style;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    if (background >= 0)
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background) + 1);
    return wc;
}

// Registers wc under name with the framework's start-up procedure; without a name, under one
// made from the address of the class's info, unique in the process.
ATOM Register(WNDCLASSEXW wc, LPCWSTR name, const CWndClassInfo* info) {
    wchar_t generated[40];
    if (!name) {
        std::swprintf(generated, sizeof generated / sizeof *generated, L"Framework:%p",
                      static_cast<const void*>(info));
        name = generated;
    }
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CWindowImplBase::StartWindowProc;
    wc.hInstance = FrameworkInstance();
    wc.lpszClassName = name;
    wc.lpszMenuName = nullptr;
    return ::RegisterClassExW(&wc);
}

}  // namespace

HINSTANCE FrameworkInstance() {
    const CComModule* module = CComModule::Current();
    return module && module->GetModuleInstance() ? module->GetModuleInstance()
                                                 : ::GetModuleHandle(nullptr);
}

CWindowImplRoot* CWindowImplRoot::FromHandle(HWND hWnd) {
    bool found = false;
    CWindowImplRoot* const object = Bindings().Find(hWnd, found);
    return found ? object : static_cast<CWindowImplRoot*>(::GetProp(hWnd, kObjectProperty));
}

BOOL CWindowImplRoot::Bind(HWND hWnd) {
    if (!::SetProp(hWnd, kObjectProperty, this)) return FALSE;
    Bindings().Set(hWnd, this);
    m_hWnd = hWnd;
    return TRUE;
}

void CWindowImplRoot::Unbind(HWND hWnd) {
    if (FromHandle(hWnd) != this) return;
    Bindings().Erase(hWnd);
    ::RemoveProp(hWnd, kObjectProperty);
}

BOOL CWindowImplRoot::Dispatch(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                               LRESULT& lResult) noexcept {
    try {
        return ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0);
    } catch (...) {
        // No exception may unwind through the system's frames; the message goes on as unhandled.
        lResult = 0;
        return FALSE;
    }
}

CWindowImplRoot::CCurrentMessage::CCurrentMessage(CWindowImplRoot* object, HWND hWnd, UINT uMsg,
                                                  WPARAM wParam, LPARAM lParam)
    : m_object(object),
      m_msg{hWnd, uMsg, wParam, lParam, 0, {0, 0}},
      m_outer(object->m_pCurrentMsg) {
    m_object->m_pCurrentMsg = &m_msg;
}

CWindowImplRoot::CCurrentMessage::~CCurrentMessage() {
    m_object->m_pCurrentMsg = m_outer;
}

bool CWindowImplRoot::EndMessage(HWND hWnd, UINT uMsg) {
    if (uMsg == WM_NCDESTROY) {
        Unbind(hWnd);
        m_destroyed = true;
    }
    if (!m_destroyed || m_pCurrentMsg) return false;
    m_destroyed = false;
    m_hWnd = nullptr;
    return true;
}

CWindowImplRoot::CCreating::CCreating(CWindowImplRoot* object) {
    t_creating = object;
}

CWindowImplRoot::CCreating::~CCreating() {
    t_creating = nullptr;  // also when creation failed before the first message
}

CWindowImplRoot* CWindowImplRoot::CCreating::Take() {
    CWindowImplRoot* object = t_creating;
    t_creating = nullptr;
    return object;
}

CWindowImplBase::~CWindowImplBase() {
    if (!m_hWnd || FromHandle(m_hWnd) != this) return;
    // Not GetWindowProc(): an override is gone with the derived part of the object.
    PutBackProcedure(m_hWnd, WindowProc, m_pfnSuperWindowProc);
    Unbind(m_hWnd);
}

BOOL CWindowImplBase::SubclassWindow(HWND hWnd) {
    if (m_hWnd || !::IsWindow(hWnd)) return FALSE;
    // No message can arrive between the exchange and the binding: neither sends one.
    const WNDPROC previous = ExchangeProcedure(hWnd, GetWindowProc());
    if (!previous) return FALSE;
    if (!Bind(hWnd)) {
        ExchangeProcedure(hWnd, previous);
        return FALSE;
    }
    m_pfnSuperWindowProc = previous;
    m_subclassed = true;
    return TRUE;
}

LRESULT CWindowImplBase::DefWindowProcW(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(m_pfnSuperWindowProc, m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowImplBase::DefWindowProcW() {
    const MSG* msg = m_pCurrentMsg;
    return msg ? DefWindowProcW(msg->message, msg->wParam, msg->lParam) : 0;
}

HWND CWindowImplBase::CreateWindowOfClass(ATOM atom, WNDPROC superProc, HWND parent,
                                          const RECT& rect, LPCWSTR windowName, DWORD style,
                                          DWORD exStyle, UINT id, LPVOID createParam) {
    if (m_hWnd || !atom) return nullptr;
    m_pfnSuperWindowProc = superProc;
    m_subclassed = false;
    CCreating creating(this);
    return ::CreateWindowEx(exStyle, MAKEINTATOM(atom), windowName, style, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, parent,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), FrameworkInstance(),
                            createParam);
}

LRESULT CALLBACK CWindowImplBase::StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam,
                                                  LPARAM lParam) {
    auto* object = static_cast<CWindowImplBase*>(CCreating::Take());
    if (!object || !object->Bind(hWnd)) return ::DefWindowProc(hWnd, uMsg, wParam, lParam);
    const WNDPROC proc = object->GetWindowProc();
    ExchangeProcedure(hWnd, proc);
    return proc(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowImplBase::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* object = static_cast<CWindowImplBase*>(FromHandle(hWnd));
    if (!object) return ::DefWindowProc(hWnd, uMsg, wParam, lParam);

    LRESULT lResult = 0;
    {
        // The previous procedure runs inside the message too: a WM_NCDESTROY that it causes
        // leaves the final message to this one's end.
        const CCurrentMessage current(object, hWnd, uMsg, wParam, lParam);
        if (!object->Dispatch(hWnd, uMsg, wParam, lParam, lResult))
            lResult = ::CallWindowProc(object->m_pfnSuperWindowProc, hWnd, uMsg, wParam, lParam);
    }
    if (uMsg == WM_NCDESTROY && object->m_subclassed) {
        PutBackProcedure(hWnd, object->GetWindowProc(), object->m_pfnSuperWindowProc);
        object->m_subclassed = false;
    }
    if (object->EndMessage(hWnd, uMsg)) object->OnFinalMessage(hWnd);
    return lResult;
}

CWndClassInfo::CWndClassInfo(LPCWSTR name, LPCWSTR baseName) {
    if (!baseName) {
        m_atom = Register(OwnClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW), name, this);
        return;
    }
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    // A copy of the base class: system classes are found without an instance.
    if (!::GetClassInfoExW(nullptr, baseName, &wc) &&
        !::GetClassInfoExW(FrameworkInstance(), baseName, &wc))
        return;
    m_baseProc = wc.lpfnWndProc;
    wc.style &= ~CS_GLOBALCLASS;
    m_atom = Register(wc, name, this);
}

CWndClassInfo::CWndClassInfo(LPCWSTR name, UINT style, int background) {
    m_atom = Register(OwnClass(style, background), name, this);
}
