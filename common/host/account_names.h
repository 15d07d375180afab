#pragma once
// The names the host gives its users and groups, for the lines that tell a
// sysop who runs and who owns a file or a directory: "bbs", or the number
// when the host has no name for it (a tree copied from another machine).
#include <cstdint>
#include <string>

// A user of the host's user data base.
struct UserEntry {
  bool Found = false;
  std::uint32_t Uid = 0;
  std::uint32_t Gid = 0;  // the user's own primary group
  std::string Name;
};

// The user of that number, or of that name.
UserEntry UserById(std::uint32_t uid);
UserEntry UserByName(const std::string& name);

// The user's name, or its number as text.
std::string UserNameOf(std::uint32_t uid);

// The group's name, or its number as text.
std::string GroupNameOf(std::uint32_t gid);

// "bbs:bbs": the user and the group of a file, by name.
std::string OwnerText(std::uint32_t uid, std::uint32_t gid);

// The user and the group the program now runs as (its effective ones).
std::uint32_t RunningUser();
std::uint32_t RunningGroup();
