// What assistive technology reads of the control: an accessible object (MSAA, which UI
// Automation clients read too) for the control's window, whose simple children are the shown
// strips in shown order, with child IDs 1..n.
#pragma once

#include <oleacc.h>
#include <windows.h>

#include <cstdint>
#include <string>

class COscilloscope;

// IAccessible's interface ID, a copy of our own: the import library has it only as data of the
// DLL, and a plain reference to that binds to an import thunk on x86_64.
constexpr IID kAccessibleIid = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The timer on the control's window that brings an announcement of new values that came too
// soon after the last one.
constexpr UINT_PTR kAnnounceTimer = 0x5C11;
// The shortest time between two announcements of the strips' values: a screen reader that spoke
// every frame would say nothing else.
constexpr std::uint64_t kAnnounceIntervalMs = 1000;

class COscilloscopeAccessible final : public IAccessible {
public:
    // With one reference, the caller's; null when memory is lacking.
    static COscilloscopeAccessible* Create(COscilloscope& scope) noexcept;

    // Cuts the link to the control: from then on every method but IUnknown's fails with
    // RPC_E_DISCONNECTED, and none touches the control again. Clients may hold the object on.
    void Disconnect() noexcept { m_scope = nullptr; }

    // The strip's name, channel counted from 0: the name SetChannelName gave, without the unit
    // (the value carries it), or "Channel n" counted from 1.
    static std::wstring StripName(const COscilloscope& scope, int channel);
    // "newest 1.5 V, min -2 V, max 2 V": the newest sample shown and the extremes of the samples
    // in view, as the measurements format them; "no samples" without any.
    static std::wstring StripValue(const COscilloscope& scope, int channel);

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override;
    STDMETHODIMP_(ULONG) Release() noexcept override;

    // IDispatch: no type information; clients call the IAccessible methods directly.
    STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override;
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) noexcept override;

    // IAccessible
    STDMETHODIMP get_accParent(IDispatch** parent) noexcept override;
    STDMETHODIMP get_accChildCount(long* count) noexcept override;
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** object) noexcept override;
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) noexcept override;
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) noexcept override;
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) noexcept override;
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) noexcept override;
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) noexcept override;
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) noexcept override;
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) noexcept override;
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) noexcept override;
    STDMETHODIMP get_accFocus(VARIANT* child) noexcept override;
    STDMETHODIMP get_accSelection(VARIANT* children) noexcept override;
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) noexcept override;
    STDMETHODIMP accSelect(long flags, VARIANT child) noexcept override;
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height,
                             VARIANT child) noexcept override;
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) noexcept override;
    STDMETHODIMP accHitTest(long x, long y, VARIANT* child) noexcept override;
    STDMETHODIMP accDoDefaultAction(VARIANT child) noexcept override;
    STDMETHODIMP put_accName(VARIANT child, BSTR name) noexcept override;
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) noexcept override;

private:
    explicit COscilloscopeAccessible(COscilloscope& scope) : m_scope(&scope) {}
    ~COscilloscopeAccessible() = default;

    // The channel of child ID id (1..shown strips), -1 for the control itself (CHILDID_SELF);
    // false for anything else, or once disconnected (result says which failure).
    bool Resolve(const VARIANT& child, int& channel, HRESULT& result) const noexcept;
    // A text property that neither the control nor a strip has: S_FALSE and no text for a
    // known child.
    HRESULT NoText(const VARIANT& child, BSTR* out) const noexcept;

    LONG m_references = 1;
    COscilloscope* m_scope;  // null once the control's window is gone
};
