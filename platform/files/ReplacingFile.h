// Writes a file so that a crash never leaves it half written: the bytes go to
// a temporary file in the same folder, and Commit flushes, syncs and renames
// it over the old file. Destroying it without Commit removes the temporary
// file and leaves the old one as it was.
#pragma once

#include <cstdio>
#include <string>

namespace Platform {

class ReplacingFile {
public:
    // Opens the temporary file; IsOpen tells whether that worked.
    explicit ReplacingFile(const std::string& windowsPath);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool IsOpen() const { return stream != nullptr; }
    // The stream to write (and seek) with; null when not open.
    std::FILE* GetStream() const { return stream; }
    // Flush, fsync, close, rename over the target, sync the folder. False
    // (the old file untouched, the temporary removed) when any step fails,
    // including an earlier write error on the stream.
    bool Commit();
    // Closes and removes the temporary file.
    void Abandon();
    const std::string& GetTemporaryHostPath() const { return temporaryHostPath; }

private:
    std::string targetHostPath;
    std::string temporaryHostPath;
    std::FILE* stream = nullptr;
};

} // namespace Platform
