// A fresh folder of its own under the system's temporary folder, removed with
// everything in it when the object goes: scratch space for the data
// generator, the fuzzers, the benchmarks and the tests.
#pragma once

#include <string>

namespace Platform {

class TemporaryFolder {
public:
    // Named "kestrel-<tag>-" and six random characters; the host path is
    // empty when the folder could not be made.
    explicit TemporaryFolder(const std::string& tag);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool IsMade() const { return !host.empty(); }
    const std::string& Host() const { return host; }
    // The drive form ("Z:\tmp\...") the system sees it by.
    std::string Win() const;

private:
    std::string host;
};

} // namespace Platform
