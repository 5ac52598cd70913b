// The samples in view out of the control: to a CSV file, and with the picture to the clipboard.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/gdi.h"
#include "scope/core/csv.h"
#include "scope/file_out.h"
#include "scope/oscilloscope.h"

namespace {

// A name as the table's header holds it. A lone surrogate, which UTF-8 cannot hold, becomes the
// replacement character.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &out[0], size, nullptr, nullptr);
    return out;
}

// The table into the temporary file; the first failure stops it and is kept.
class CFileSink : public ICsvSink {
public:
    explicit CFileSink(CTemporaryFile& file) : m_file(file) {}
    bool Write(const char* text, std::size_t size) override {
        m_result = m_file.Write(text, size);
        return SUCCEEDED(m_result);
    }
    HRESULT m_result = S_OK;

private:
    CTemporaryFile& m_file;
};

// The table in memory, refused once it would grow beyond the limit.
class CTextSink : public ICsvSink {
public:
    explicit CTextSink(std::size_t limit) : m_limit(limit) {}
    bool Write(const char* text, std::size_t size) override {
        if (size > m_limit - m_text.size()) return false;
        m_text.append(text, size);
        return true;
    }
    std::string m_text;

private:
    std::size_t m_limit;
};

// A movable global memory block until the clipboard takes it.
class CGlobalBlock {
public:
    explicit CGlobalBlock(std::size_t size) : m_memory(::GlobalAlloc(GMEM_MOVEABLE, size)) {}
    ~CGlobalBlock() {
        if (m_memory) ::GlobalFree(m_memory);
    }
    CGlobalBlock(const CGlobalBlock&) = delete;
    CGlobalBlock& operator=(const CGlobalBlock&) = delete;

    explicit operator bool() const { return m_memory != nullptr; }
    HGLOBAL Get() const { return m_memory; }
    // The clipboard owns it now.
    void Release() { m_memory = nullptr; }

private:
    HGLOBAL m_memory;
};

// The block locked for writing while this lives.
class CGlobalLock {
public:
    explicit CGlobalLock(HGLOBAL memory) : m_memory(memory), m_bytes(::GlobalLock(memory)) {}
    ~CGlobalLock() {
        if (m_bytes) ::GlobalUnlock(m_memory);
    }
    CGlobalLock(const CGlobalLock&) = delete;
    CGlobalLock& operator=(const CGlobalLock&) = delete;

    void* Bytes() const { return m_bytes; }

private:
    HGLOBAL m_memory;
    void* m_bytes;
};

// The clipboard, open for window while this lives.
class CClipboard {
public:
    explicit CClipboard(HWND window) : m_open(::OpenClipboard(window) != FALSE) {}
    ~CClipboard() {
        if (m_open) ::CloseClipboard();
    }
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    bool IsOpen() const { return m_open; }
    // Puts block on the clipboard as format; the clipboard then owns it.
    bool Put(UINT format, CGlobalBlock& block) {
        if (!::SetClipboardData(format, block.Get())) return false;
        block.Release();
        return true;
    }

private:
    bool m_open;
};

// The picture packed into a block for CF_DIB; an empty block when it cannot be had.
std::unique_ptr<CGlobalBlock> PictureBlock(HBITMAP bitmap) {
    const CBitmap picture(bitmap);
    DIBSECTION dib = {};
    if (!picture || ::GetObject(picture, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits)
        return nullptr;
    const CPicturePixels pixels = {static_cast<const std::uint32_t*>(dib.dsBm.bmBits),
                                   dib.dsBm.bmWidth, dib.dsBm.bmHeight};
    const std::size_t size = PackedDibSize(pixels);
    if (!size) return nullptr;
    auto block = std::make_unique<CGlobalBlock>(size);
    if (!*block) return nullptr;
    const CGlobalLock lock(block->Get());
    if (!lock.Bytes()) return nullptr;
    PackDib(pixels, static_cast<BYTE*>(lock.Bytes()));
    return block;
}

// text as null-terminated UTF-16 in a block for CF_UNICODETEXT; null when it cannot be had.
std::unique_ptr<CGlobalBlock> TextBlock(const std::string& text) {
    const int length = static_cast<int>(text.size());
    const int size =
        text.empty() ? 0 : ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (size <= 0 && !text.empty()) return nullptr;
    auto block = std::make_unique<CGlobalBlock>((static_cast<std::size_t>(size) + 1) * 2);
    if (!*block) return nullptr;
    const CGlobalLock lock(block->Get());
    auto* to = static_cast<wchar_t*>(lock.Bytes());
    if (!to) return nullptr;
    if (size) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, to, size);
    to[size] = L'\0';
    return block;
}

}  // namespace

bool COscilloscope::WriteData(ICsvSink& sink) const {
    std::vector<CCsvColumn> columns;
    double x1 = 0.0, x2 = 0.0;
    const bool between = AreCursorsVisible() && GetCursorPositions(x1, x2);
    for (int i = 0; i < kChannelCount; ++i) {
        if (!m_channelVisible[i]) continue;
        const COscilloscopeChannel& strip = m_channels[i];
        std::uint32_t first = 0, count = 0;
        SamplesBetween(i, between ? x1 : strip.m_xMin, between ? x2 : strip.m_xMax, first, count);
        columns.push_back({Utf8(strip.GetName()), i,
                           static_cast<std::uint64_t>(strip.m_firstIndex) + first,
                           count ? strip.m_values + first : nullptr, count});
    }
    return WriteCsvTable(sink, GetTimeMapping(), columns.data(), static_cast<int>(columns.size()));
}

HRESULT COscilloscope::SaveData(const wchar_t* path) {
    if (!path) return E_POINTER;
    if (!*path) return E_INVALIDARG;
    try {
        CTemporaryFile file(path);
        const HRESULT hr = file.Create();
        if (FAILED(hr)) return hr;
        CFileSink sink(file);
        if (!WriteData(sink)) return FAILED(sink.m_result) ? sink.m_result : E_FAIL;
        return file.Replace();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool COscilloscope::CopyToClipboard() {
    if (!m_hWnd) return false;
    try {
        // Both blocks are made before the clipboard is opened: it is held no longer than the
        // handing over takes, and what cannot be made leaves it as it was.
        std::unique_ptr<CGlobalBlock> picture = PictureBlock(CopyPicture());
        if (!picture) return false;
        std::unique_ptr<CGlobalBlock> text;
        {
            CTextSink sink(kClipboardTextLimit);
            if (WriteData(sink)) {
                text = TextBlock(sink.m_text);
                if (!text) return false;
            }
        }
        CClipboard clipboard(m_hWnd);
        if (!clipboard.IsOpen() || !::EmptyClipboard()) return false;
        bool put = clipboard.Put(CF_DIB, *picture);
        if (text) put = clipboard.Put(CF_UNICODETEXT, *text) && put;
        return put;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
