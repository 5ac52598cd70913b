// The control's pictures: printed into a device context, copied into a bitmap, saved to a file.
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "framework/gdi.h"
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

// The failure the last Windows call reported; a call that failed without saying why still fails.
HRESULT LastError() {
    const DWORD error = ::GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// The pixels of a top-down 32 bpp DIB section.
struct CPicturePixels {
    const std::uint32_t* m_bits;
    int m_width, m_height;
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

// A BMP file of 24 bpp, bottom up: what every reader takes, with no alpha to misread.
HRESULT EncodeBmp(const CPicturePixels& picture, std::vector<BYTE>& file) {
    const std::uint64_t stride = (static_cast<std::uint64_t>(picture.m_width) * 3 + 3) & ~3ull;
    const std::uint64_t image = stride * static_cast<std::uint64_t>(picture.m_height);
    constexpr DWORD kOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    if (image > MAXDWORD - kOffset) return HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW);
    file.assign(static_cast<std::size_t>(kOffset + image), 0);

    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;  // "BM"
    header.bfSize = static_cast<DWORD>(kOffset + image);
    header.bfOffBits = kOffset;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = picture.m_width;
    info.biHeight = picture.m_height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(image);
    std::memcpy(file.data(), &header, sizeof header);
    std::memcpy(file.data() + sizeof header, &info, sizeof info);
    for (int y = 0; y < picture.m_height; ++y) {
        const std::uint32_t* from = picture.m_bits + static_cast<std::size_t>(y) * picture.m_width;
        BYTE* to = file.data() + kOffset + (picture.m_height - 1 - y) * stride;
        for (int x = 0; x < picture.m_width; ++x, to += 3) {
            to[0] = static_cast<BYTE>(from[x]);
            to[1] = static_cast<BYTE>(from[x] >> 8);
            to[2] = static_cast<BYTE>(from[x] >> 16);
        }
    }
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

// A file beside the one to write, made anew for this write and deleted unless it became that
// file: the file of that name changes only when the whole picture is there to replace it.
class CTemporaryFile {
public:
    explicit CTemporaryFile(const wchar_t* path) : m_path(path) {}
    ~CTemporaryFile() {
        Close();
        if (!m_name.empty() && !m_moved) ::DeleteFileW(m_name.c_str());
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    HRESULT Create() {
        static std::atomic<unsigned> s_next{0};
        // A name nobody else uses: another write of this process, or one of another, may
        // be making its own beside the same file.
        for (int attempt = 0; attempt < 16; ++attempt) {
            wchar_t suffix[32];
            std::swprintf(suffix, sizeof suffix / sizeof *suffix, L".~%lx-%x.tmp",
                          ::GetCurrentProcessId(), s_next++);
            m_name = m_path + suffix;
            m_file = ::CreateFileW(m_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            if (m_file != INVALID_HANDLE_VALUE) return S_OK;
            const DWORD error = ::GetLastError();
            m_name.clear();  // not ours
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
        }
        return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
    }

    HRESULT Write(const std::vector<BYTE>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
            DWORD written = 0;
            if (!::WriteFile(m_file, bytes.data() + done, chunk, &written, nullptr))
                return LastError();
            if (!written) return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
            done += written;
        }
        return S_OK;
    }

    // The written file on disk under the name it was written for, replacing what had it.
    HRESULT Replace() {
        if (!::FlushFileBuffers(m_file)) return LastError();
        const HANDLE file = m_file;
        m_file = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(file)) return LastError();
        if (!::MoveFileExW(m_name.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING))
            return LastError();
        m_moved = true;
        return S_OK;
    }

private:
    void Close() {
        if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }

    std::wstring m_path;
    std::wstring m_name;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_moved = false;
};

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
        if (SUCCEEDED(hr)) hr = temporary.Write(file);
        if (SUCCEEDED(hr)) hr = temporary.Replace();
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
