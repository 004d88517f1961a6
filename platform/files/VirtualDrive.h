// The virtual drive: the system speaks Windows paths, and an absolute host
// path /a/b is "Z:\a\b" inside it. This is the one place where a Windows path
// becomes a host path; every open, stat, listing, mkdir, remove and rename in
// the platform goes through HostPathFor.
#pragma once

#include <string>

namespace Platform {

constexpr char VIRTUAL_DRIVE_LETTER = 'Z';

// Pure text conversion, no lookups: "Z:\a\b" (any case of the letter) and
// "\a\b" become "/a/b"; '\' and '/' both separate; repeated separators
// collapse; "." parts go and ".." parts remove the part before them (never
// above the root), as Windows normalises paths. A relative path stays
// relative ("a\b" -> "a/b"). Another drive letter or a "\\server" path has no
// host form: the result is empty.
std::string ConvertToHostForm(const std::string& windowsPath);

// The lexically normalised Windows form: "Z:" and the drive letter upper case,
// '\' separators, no repeated separators, "." and ".." resolved. Relative
// paths stay relative. Empty for a path without a host form.
std::string NormalizeWindowsPath(const std::string& windowsPath);

// ConvertToHostForm, then every part that does not exist with its exact case
// is matched without regard to ASCII case against its folder's entries (the
// first by name when several match). Parts found nowhere keep the name as
// given, so new files are created with that name. Empty when there is no host
// form.
std::string HostPathFor(const std::string& windowsPath);

// A host path in Windows form: "/a/b" -> "Z:\a\b"; a relative host path is
// taken against the current directory.
std::string ToWindowsPath(const std::string& hostPath);

// True when the path lies strictly inside the folder (both Windows form,
// normalised, compared without regard to ASCII case, on part boundaries).
bool IsInsideFolder(const std::string& windowsPath, const std::string& windowsFolder);

} // namespace Platform
