// A temporary host folder for one test, removed with everything in it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/VirtualDrive.h"

namespace PlatformTest {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/platformtestXXXXXX";
        // mkdtemp replaces the X characters in place and returns the same buffer, so the pattern
        // has to be a writable array.
        host = mkdtemp(pattern);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(host, ignored);
    }
    // The folder (or a path under it, relative with '/') in Windows form.
    std::string Windows(const std::string& relative = "") const {
        // An empty name gives the folder itself, without a separator at the end.
        return Platform::ToWindowsPath(relative.empty() ? host : host + "/" + relative);
    }
    std::string Host(const std::string& relative = "") const { return relative.empty() ? host : host + "/" + relative; }
    void Write(const std::string& relative, const std::string& content) const {
        std::ofstream(Host(relative), std::ios::binary) << content;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Makes one level only, so the parent must be there already.
    void MakeFolder(const std::string& relative) const { mkdir(Host(relative).c_str(), 0755); }
    bool Exists(const std::string& relative) const {
        struct stat st;
        // lstat looks at a link itself, so a link counts as present even when its target is gone.
        return lstat(Host(relative).c_str(), &st) == 0;
    }

    std::string host;
};

} // namespace PlatformTest
