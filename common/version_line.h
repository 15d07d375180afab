#pragma once
// The one line a program writes for --version: its name and its version,
// "vespera v0.29".
#include <string>
#include <string_view>

std::string VersionLine(std::string_view program);
