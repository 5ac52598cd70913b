/*
 * Writes a file by filling a uniquely named temporary beside the target and renaming it over the
 * target, so a failed write leaves the old file as it was. The order is Create, Write as often as
 * needed, then Replace; destruction without a successful Replace deletes the temporary.
 * Separately, PackedDibSize gives the bytes that PackDib fills with a header and 24-bit rows, and
 * 0 marks a picture that must not be packed.
 */
#include "scope/file_out.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>

HRESULT LastError() {
    const DWORD error = ::GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

CTemporaryFile::~CTemporaryFile() {
    // The handle shares nothing, so it must be closed before the delete can succeed.
    Close();
    if (!m_name.empty() && !m_moved) ::DeleteFileW(m_name.c_str());
}

HRESULT CTemporaryFile::Create() {
    static std::atomic<unsigned> s_next{0};
    // A name nobody else uses: another write of this process, or one of another, may be making
    // its own beside the same file.
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t suffix[32];
        std::swprintf(suffix, sizeof suffix / sizeof *suffix, L".~%lx-%x.tmp",
                      ::GetCurrentProcessId(), s_next++);
        m_name = m_path + suffix;
        m_file = ::CreateFileW(m_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_file != INVALID_HANDLE_VALUE) return S_OK;
        const DWORD error = ::GetLastError();
        // An empty name keeps the destructor from deleting a file that another writer made.
        m_name.clear();  // not ours
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
}

HRESULT CTemporaryFile::Write(const void* bytes, std::size_t size) {
    const BYTE* from = static_cast<const BYTE*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        // The 16 MiB cap keeps the cast to DWORD lossless for any size.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 24));
        DWORD written = 0;
        if (!::WriteFile(m_file, from + done, chunk, &written, nullptr)) return LastError();
        // Success with no progress would otherwise loop forever.
        if (!written) return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
        done += written;
    }
    return S_OK;
}

HRESULT CTemporaryFile::Replace() {
    if (!::FlushFileBuffers(m_file)) return LastError();
    const HANDLE file = m_file;
    // Cleared before the close, so that Close cannot close the handle a second time if this one
    // fails.
    m_file = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(file)) return LastError();
    if (!::MoveFileExW(m_name.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return LastError();
    m_moved = true;
    return S_OK;
}

void CTemporaryFile::Close() {
    if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
}

namespace {

std::uint64_t Stride(const CPicturePixels& picture) {
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15, plus 3 is 18, masked to 16.
    return (static_cast<std::uint64_t>(picture.m_width) * 3 + 3) & ~3ull;
}

}  // namespace

std::size_t PackedDibSize(const CPicturePixels& picture) {
    const std::uint64_t image = Stride(picture) * static_cast<std::uint64_t>(picture.m_height);
    constexpr std::uint64_t kHeaders = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // The limit also counts a file header, which the returned size leaves out.
    if (picture.m_width <= 0 || picture.m_height <= 0 || image > MAXDWORD - kHeaders) return 0;
    return static_cast<std::size_t>(sizeof(BITMAPINFOHEADER) + image);
}

void PackDib(const CPicturePixels& picture, BYTE* to) {
    const std::uint64_t stride = Stride(picture);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = picture.m_width;
    info.biHeight = picture.m_height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(stride * static_cast<std::uint64_t>(picture.m_height));
    std::memcpy(to, &info, sizeof info);
    BYTE* const rows = to + sizeof info;
    for (int y = 0; y < picture.m_height; ++y) {
        const std::uint32_t* from = picture.m_bits + static_cast<std::size_t>(y) * picture.m_width;
        // Rows are stored bottom-up: of 3 rows, y = 0 goes to row 2.
        BYTE* row = rows + (picture.m_height - 1 - y) * stride;
        std::memset(
            row + 3 * static_cast<std::size_t>(picture.m_width), 0,
            static_cast<std::size_t>(stride) - 3 * static_cast<std::size_t>(picture.m_width));
        for (int x = 0; x < picture.m_width; ++x, row += 3) {
            row[0] = static_cast<BYTE>(from[x]);
            row[1] = static_cast<BYTE>(from[x] >> 8);
            row[2] = static_cast<BYTE>(from[x] >> 16);
        }
    }
}
