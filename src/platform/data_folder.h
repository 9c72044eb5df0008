// The folder of the files the program brings with it (the bundled scores, the demo session),
// found at run time: the source tree's data/ for a program run from its build tree, else
// the data folder beside the installed program (<prefix>/share/lumor/ for <prefix>/bin/lumor),
// wherever the installation was put.
#pragma once

#include <string>

namespace lumor {

// Where the data folder is for a program file at `executable`: `buildTreeData` when the
// program lies inside the build tree `buildTree`, else `installedData` taken from the
// program's folder. Absolute and ending with '/' when `executable` is absolute.
std::string dataFolderFor(const std::string& executable, const std::string& buildTree,
                          const std::string& buildTreeData, const std::string& installedData);

// The data folder of the running program, by the program file the system started.
std::string dataFolder();

}  // namespace lumor
