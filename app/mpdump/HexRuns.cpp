/*
 * Turns hex text into byte runs, line by line, holding at most one unpaired digit while it scans.
 * The first bad character or unpaired digit ends the whole parse with its line number, and no runs
 * are returned.
 */
#include "app/mpdump/HexRuns.h"

namespace Orvex::MP {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<std::vector<std::vector<std::uint8_t>>> ParseHexRuns(std::string_view text,
                                                                   std::string& error) {
    std::vector<std::vector<std::uint8_t>> runs;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counts blank and comment lines too, so the number in a message matches the text.
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);

        std::vector<std::uint8_t> run;
        int pending = -1;  // a first digit waiting for its second
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // A separator may not split a byte: "3 F" fails, "3F 00" passes. The carriage return
            // is here so that lines ending in CR LF are read.
            if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
                if (pending >= 0) {
                    error = "line " + std::to_string(lineNumber) + ": odd number of hex digits";
                    return std::nullopt;
                }
                continue;
            }
            // The prefix is skipped only where a byte would start. In "0x3F" the 0 and x are
            // passed over, then 3 and F give 3 * 16 + 15 = 63.
            if (pending < 0 && c == '0' && i + 1 < line.size() &&
                (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                ++i;
                continue;
            }
            const int digit = HexDigit(c);
            if (digit < 0) {
                error =
                    "line " + std::to_string(lineNumber) + ": '" + std::string(1, c) + "' is not a hex digit";
                return std::nullopt;
            }
            if (pending < 0) {
                pending = digit;
            } else {
                run.push_back(static_cast<std::uint8_t>(pending * 16 + digit));
                pending = -1;
            }
        }
        // The line end closes a byte as well, so a lone digit is not carried into the next line.
        if (pending >= 0) {
            error = "line " + std::to_string(lineNumber) + ": odd number of hex digits";
            return std::nullopt;
        }
        if (!run.empty()) runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace Orvex::MP
