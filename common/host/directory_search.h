#pragma once
// Listing a directory by a DOS wildcard pattern ("*.HIS", "INBOUND.*").
// The directory is a DOS-form text found through the host path resolver
// (common/host/dos_path.h); an empty text is the current directory.

#include <string>
#include <string_view>
#include <vector>

// True when name matches the pattern: "*" stands for any run of characters
// (none included), "?" for exactly one, every other character for itself
// with the letters A-Z and a-z folded.
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

// The names of the entries of the directory that match the pattern, of any
// kind and attribute ("." and ".." never), in byte order. Empty when the
// directory does not exist or cannot be read; a symbolic link on its path
// that may not be followed raises its refusal (common/host/guarded_open.h).
std::vector<std::string> FindMatchingNames(const std::string& dosDirectory,
                                           std::string_view pattern);
