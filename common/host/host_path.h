#pragma once
// Host paths as texts: the directory a path lies in, the name it ends in,
// and a name joined onto a directory. "/" is the only separator of a host
// path (the DOS-form paths of the programs are turned into host paths by
// common/host/dos_path.h). Nothing here looks at the host.

#include <string>
#include <string_view>

// The directory of the entry at hostPath: the text before its last "/";
// "/" for an entry right under the root and "." for a bare name.
std::string ParentDirectory(std::string_view hostPath);

// The name after the last "/"; the whole text when it holds none, empty
// when it ends in "/".
std::string_view LastName(std::string_view hostPath);

// The entry name in directory dir: one "/" between them (none added when
// dir ends in one); name alone when dir is empty.
std::string JoinPath(std::string_view dir, std::string_view name);
