#pragma once
#include <ostream>
#include <string>
#include <vector>

// The window authoring commands on a scene or template file (see Usage()). Returns the exit code:
// 0 done, 1 a failure (or `validate` found an entry without a side), 2 a wrong command line.
int RunUiAuthor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* UiAuthorUsage();
