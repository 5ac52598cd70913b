// What the control's pictures and data leave it through: files that are replaced whole or not at
// all, and the picture as the rows of a device-independent bitmap.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The failure the last Windows call reported; a call that failed without saying why still fails.
HRESULT LastError();

// A file beside the one to write, made anew for this write and deleted unless it became that
// file: the file of that name changes only when the whole content is there to replace it.
class CTemporaryFile {
public:
    explicit CTemporaryFile(const wchar_t* path) : m_path(path) {}
    ~CTemporaryFile();
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    // Makes the file beside the target, under a name of its own.
    HRESULT Create();
    // Appends size bytes.
    HRESULT Write(const void* bytes, std::size_t size);
    // The written file on disk under the name it was written for, replacing what had it.
    HRESULT Replace();

private:
    void Close();

    std::wstring m_path;
    std::wstring m_name;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_moved = false;
};

// The pixels of a top-down 32 bpp DIB section.
struct CPicturePixels {
    const std::uint32_t* m_bits;
    int m_width, m_height;
};

// The picture as a BITMAPINFOHEADER followed by its rows at 24 bpp, bottom up: what every reader
// of a BMP file or of the clipboard's CF_DIB takes, with no alpha to misread. PackedDibSize is
// what PackDib writes, 0 when that does not fit in a DWORD beside a BMP file's headers.
std::size_t PackedDibSize(const CPicturePixels& picture);
void PackDib(const CPicturePixels& picture, BYTE* to);
