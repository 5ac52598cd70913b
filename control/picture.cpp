// The control's pictures: printed into a device context, copied into a bitmap, saved to a file.
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "framework/gdi.h"
#include "scope/file_out.h"
#include "scope/oscilloscope.h"

namespace {

// One reference to a COM object, released with this owner.
template <class T>
class CComRef {
public:
    CComRef() = default;
    ~CComRef() {
        if (m_object) m_object->Release();
    }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;

    T* operator->() const { return m_object; }
    operator T*() const { return m_object; }
    // Where a creating call stores the new reference; only for an empty owner.
    T** Out() { return &m_object; }
    void** OutVoid() { return reinterpret_cast<void**>(&m_object); }

private:
    T* m_object = nullptr;
};

// COM on the calling thread for the lifetime of this object: initialised here unless it was
// already, in whatever model the thread has.
class CComUse {
public:
    CComUse()
        : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~CComUse() {
        if (m_result == S_OK || m_result == S_FALSE) ::CoUninitialize();
    }
    CComUse(const CComUse&) = delete;
    CComUse& operator=(const CComUse&) = delete;

    // S_OK when COM can be used, else why not.
    HRESULT Usable() const {
        return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE ? S_OK : m_result;
    }

private:
    HRESULT m_result;
};

bool IsBmpName(const wchar_t* path) {
    const std::size_t length = std::wcslen(path);
    if (length < 4) return false;
    static const wchar_t kExtension[] = L".bmp";
    for (std::size_t i = 0; i < 4; ++i) {
        wchar_t c = path[length - 4 + i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

// A BMP file: its file header, then the packed picture.
HRESULT EncodeBmp(const CPicturePixels& picture, std::vector<BYTE>& file) {
    const std::size_t dib = PackedDibSize(picture);
    if (!dib) return HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW);
    constexpr DWORD kOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.assign(sizeof(BITMAPFILEHEADER) + dib, 0);
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;  // "BM"
    header.bfSize = static_cast<DWORD>(file.size());
    header.bfOffBits = kOffset;
    std::memcpy(file.data(), &header, sizeof header);
    PackDib(picture, file.data() + sizeof header);
    return S_OK;
}

// A PNG file, encoded by the platform's imaging component into memory.
HRESULT EncodePng(const CPicturePixels& picture, std::vector<BYTE>& file) {
    const std::uint64_t stride = static_cast<std::uint64_t>(picture.m_width) * 4;
    const std::uint64_t size = stride * static_cast<std::uint64_t>(picture.m_height);
    if (size > UINT_MAX) return HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW);
    // Declared first, so that COM stays up until every object below is released.
    const CComUse com;
    HRESULT hr = com.Usable();
    CComRef<IWICImagingFactory> factory;
    if (SUCCEEDED(hr))
        hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.OutVoid());
    CComRef<IStream> stream;
    if (SUCCEEDED(hr)) hr = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.Out());
    CComRef<IWICBitmapEncoder> encoder;
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    CComRef<IWICBitmapFrameEncode> frame;
    CComRef<IPropertyBag2> options;
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.Out(), options.Out());
    if (SUCCEEDED(hr)) hr = frame->Initialize(options);
    if (SUCCEEDED(hr))
        hr =
            frame->SetSize(static_cast<UINT>(picture.m_width), static_cast<UINT>(picture.m_height));
    // The encoder may take another format; the source is then converted into it.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    CComRef<IWICBitmap> source;
    if (SUCCEEDED(hr))
        hr = factory->CreateBitmapFromMemory(
            static_cast<UINT>(picture.m_width), static_cast<UINT>(picture.m_height),
            GUID_WICPixelFormat32bppBGR, static_cast<UINT>(stride), static_cast<UINT>(size),
            reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(picture.m_bits)), source.Out());
    if (SUCCEEDED(hr)) hr = frame->WriteSource(source, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();

    STATSTG stat = {};
    if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
    HGLOBAL memory = nullptr;
    if (SUCCEEDED(hr)) hr = ::GetHGlobalFromStream(stream, &memory);
    if (FAILED(hr)) return hr;
    if (stat.cbSize.QuadPart > ::GlobalSize(memory)) return E_UNEXPECTED;
    const void* bytes = ::GlobalLock(memory);
    if (!bytes) return LastError();
    const auto* begin = static_cast<const BYTE*>(bytes);
    try {
        file.assign(begin, begin + static_cast<std::size_t>(stat.cbSize.QuadPart));
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    ::GlobalUnlock(memory);
    return hr;
}

// A child's WM_PRINTCLIENT at its place in dc, clipped to its client area, with the attributes
// a window's own device context starts with: the same pixels as its paint on screen. The state
// of dc is given back as it was; a state that cannot be saved gets nothing printed into it.
void PrintChild(HWND parent, HDC dc, HWND child, LPARAM flags) {
    RECT client = {};
    if (!child || !(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) ||
        !::GetClientRect(child, &client) || client.right <= 0 || client.bottom <= 0)
        return;
    POINT origin = {0, 0};
    ::MapWindowPoints(child, parent, &origin, 1);
    const int saved = ::SaveDC(dc);
    if (!saved) return;
    ::OffsetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    ::IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::SetBkMode(dc, OPAQUE);
    ::SetROP2(dc, R2_COPYPEN);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ::SetTextCharacterExtra(dc, 0);
    ::SendMessageW(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
    ::RestoreDC(dc, saved);
}

}  // namespace

LRESULT COscilloscope::OnPrint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
    return DefWindowProc(uMsg, wParam,
                         lParam & ~static_cast<LPARAM>(PRF_ERASEBKGND | PRF_CHILDREN));
}

LRESULT COscilloscope::OnPrintClient(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    const HDC dc = reinterpret_cast<HDC>(wParam);
    if (!dc) return 0;
    // The background as the screen has it: the window's own erasing and painting (the class
    // brush, or the static's paint it was made from), or the control's colour in the gaps.
    const int saved = ::SaveDC(dc);
    if (!saved) return 0;  // a state that could not be given back is not changed
    if (m_colors.m_controlBack == kDefaultColor) {
        SendMessage(WM_ERASEBKGND, wParam);
        DefWindowProc(WM_PRINTCLIENT, wParam, lParam);
    } else {
        FillGaps(dc);
    }
    ::RestoreDC(dc, saved);
    for (int k = 0; k < kChildCount; ++k) PrintChild(m_hWnd, dc, Child(k).m_hWnd, lParam);
    return 0;
}

HBITMAP COscilloscope::CopyPicture() {
    RECT client = {};
    if (!m_hWnd || !GetClientRect(&client) || client.right <= 0 || client.bottom <= 0)
        return nullptr;
    CMemoryDC memory(::CreateCompatibleDC(nullptr));
    if (!memory) return nullptr;
    const BITMAPINFO info = PixelHeader(client.right, client.bottom);
    void* bits = nullptr;
    CBitmap picture(::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture || !bits) return nullptr;
    {
        const CSelection selected(memory, picture);
        if (::GetCurrentObject(memory, OBJ_BITMAP) != picture) return nullptr;
        SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(static_cast<HDC>(memory)),
                    PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    }
    ::GdiFlush();  // the caller may read the bits directly
    return picture.Release();
}

HRESULT COscilloscope::SavePicture(const wchar_t* path) {
    if (!path) return E_POINTER;
    if (!*path) return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    const CBitmap picture(CopyPicture());
    DIBSECTION dib = {};
    if (!picture || ::GetObject(picture, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits)
        return E_FAIL;
    const CPicturePixels pixels = {static_cast<const std::uint32_t*>(dib.dsBm.bmBits),
                                   dib.dsBm.bmWidth, dib.dsBm.bmHeight};
    try {
        std::vector<BYTE> file;
        HRESULT hr = IsBmpName(path) ? EncodeBmp(pixels, file) : EncodePng(pixels, file);
        if (FAILED(hr)) return hr;
        CTemporaryFile temporary(path);
        hr = temporary.Create();
        if (SUCCEEDED(hr)) hr = temporary.Write(file.data(), file.size());
        if (SUCCEEDED(hr)) hr = temporary.Replace();
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
