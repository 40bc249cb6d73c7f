#pragma once

// The tools' log on stderr: warnings and errors always, as "Type: text"; plain lines only when
// `everything` (the tools' --log).
void PrintLogToStderr(bool everything);
