// The engine's exception types: Error for recoverable failures, FileError for
// file problems, FatalError for conditions the program cannot go on from.
#pragma once

#include <string>

namespace KestrelEngine {

class Error {
public:
    explicit Error(const std::string& message) : message(message) { }
    Error(const Error& other) = default;
    Error& operator=(const Error& other) = default;
    virtual ~Error() = default;

    const std::string& GetText() const { return message; }

private:
    std::string message;
};

class FileError : public Error {
public:
    explicit FileError(const std::string& message) : Error(message) { }
    FileError(const FileError& other) = default;
    FileError& operator=(const FileError& other) = default;
};

class FatalError : public Error {
public:
    explicit FatalError(const std::string& message) : Error(message) { }
    FatalError(const FatalError& other) = default;
    FatalError& operator=(const FatalError& other) = default;
};

} // namespace KestrelEngine
