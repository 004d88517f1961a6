// A fresh host folder for one test, removed afterwards, with its Windows form.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/VirtualDrive.h"

// Creates a uniquely named directory under the system's temporary path on construction and deletes
// it with its contents on destruction, so the directory lives as long as the object's scope. Host
// and Win spell the same place in two path styles; the file helpers go through Host, so their
// relative names use '/'. Copying is deleted because two owners of one path would let the first
// destructor remove the directory while the other still uses it.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-core-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // Copying the string's range leaves out its terminator, and mkdtemp needs one.
        buffer.push_back(0);
        // mkdtemp replaces the X's inside the buffer. If it fails, host stays empty and the
        // destructor has nothing to remove.
        host = mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
    }
    ~TempFolder()
    {
        // With an error code, remove_all reports file errors without throwing; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ignored;
        if (!host.empty())
            std::filesystem::remove_all(host, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Host path of a name inside ('/' separated).
    std::string Host(const std::string& relative = "") const
    {
        return relative.empty() ? host : host + "/" + relative;
    }
    // Windows form ("Z:\tmp\...") of a name inside ('\' separated).
    std::string Win(const std::string& relative = "") const
    {
        std::string base = Platform::ToWindowsPath(host);
        return relative.empty() ? base : base + "\\" + relative;
    }

    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        std::filesystem::path path(Host(relative));
        // Makes missing parents first, so a name like "a/b.txt" works in an empty folder.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteFile(const std::string& relative, const std::string& text) const
    {
        WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string ReadFile(const std::string& relative) const
    {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string host;
};
