#pragma once
// The names the host gives its users and groups, for the lines that tell a
// sysop who runs and who owns a file or a directory: "bbs", or the number
// when the host has no name for it (a tree copied from another machine).
#include <cstdint>
#include <string>

// The user's name, or its number as text.
std::string UserNameOf(std::uint32_t uid);

// The group's name, or its number as text.
std::string GroupNameOf(std::uint32_t gid);

// "bbs:bbs": the user and the group of a file, by name.
std::string OwnerText(std::uint32_t uid, std::uint32_t gid);

// The user and the group the program now runs as (its effective ones).
std::uint32_t RunningUser();
std::uint32_t RunningGroup();
