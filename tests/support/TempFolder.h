// A fresh host folder for one test, removed with everything in it, and the
// Windows form ("Z:\tmp\...") the system sees it by.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/TemporaryFolder.h"
#include "platform/files/VirtualDrive.h"

class TempFolder {
public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Host path of a name inside ('/' separated).
    std::string Host(const std::string& relative = "") const { return relative.empty() ? host : host + "/" + relative; }
    // Windows form of a name inside ('/' or '\' separated).
    std::string Win(const std::string& relative = "") const
    {
        std::string path = Platform::ToWindowsPath(host);
        if (!relative.empty())
            path += "\\" + relative;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }

    // Writes the file, making the folders on its way.
    void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        std::filesystem::path path(Host(relative));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteFile(const std::string& relative, const std::string& text) const
    {
        WriteFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::string ReadFile(const std::string& relative) const
    {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void MakeFolder(const std::string& relative) const { mkdir(Host(relative).c_str(), 0755); }
    // Whether the name exists (a dangling link counts).
    bool Exists(const std::string& relative) const
    {
        struct stat st;
        return lstat(Host(relative).c_str(), &st) == 0;
    }

private:
    Platform::TemporaryFolder folder{"test"};
    std::string host = folder.Host();
};
