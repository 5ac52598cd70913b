// A directory of its own for the files of a test, removed with everything in it (read-only
// files too).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CScratchDirectory {
public:
    // Under the temporary directory, named prefix and the process's ID.
    explicit CScratchDirectory(const wchar_t* prefix) {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + prefix + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~CScratchDirectory() {
        for (const std::wstring& name : Names()) {
            const std::wstring path = m_path + L"\\" + name;
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!::DeleteFileW(path.c_str())) ::RemoveDirectoryW(path.c_str());
        }
        ::RemoveDirectoryW(m_path.c_str());
    }
    CScratchDirectory(const CScratchDirectory&) = delete;
    CScratchDirectory& operator=(const CScratchDirectory&) = delete;

    std::wstring operator/(const wchar_t* name) const { return m_path + L"\\" + name; }

    // What the directory holds, in the order the system lists it.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        const HANDLE find = ::FindFirstFileW((m_path + L"\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
        return names;
    }

private:
    std::wstring m_path;
};
