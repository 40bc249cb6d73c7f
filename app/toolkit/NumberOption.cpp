/*
 * Turns option text into checked numbers, handing back a Result whose failure names the option,
 * what it takes and the refused text. Port goes through Whole and so shares its parsing and
 * wording, while Vector splits its text itself and asks only that each part be finite. No state is
 * kept between calls.
 */
#include "app/toolkit/NumberOption.h"

#include "engine/core/Invariant.h"

#include <cmath>
#include <string>

namespace {

std::string RangeText(std::string_view option, const std::string& min, const std::string& max) {
    return std::string(option) + " takes a number from " + min + " to " + max;
}

}  // namespace

Result<std::int64_t> NumberOption::Whole(std::string_view option, std::string_view text, std::int64_t min,
                                         std::int64_t max) {
    const auto value = Invariant::ParseLong(text);
    if (!value || *value < min || *value > max)
        return Result<std::int64_t>::Failure(RangeText(option, std::to_string(min), std::to_string(max)) +
                                             ", not \"" + std::string(text) + "\"");
    return Result<std::int64_t>::Success(*value);
}

Result<double> NumberOption::Real(std::string_view option, std::string_view text, double min, double max) {
    const auto value = Invariant::ParseDouble(text);
    // NaN compares false with both bounds, so the range tests alone would let it through.
    if (!value || !std::isfinite(*value) || *value < min || *value > max)
        return Result<double>::Failure(RangeText(option, Invariant::ToString(min), Invariant::ToString(max)) +
                                       ", not \"" + std::string(text) + "\"");
    return Result<double>::Success(*value);
}

Result<int> NumberOption::Port(std::string_view option, std::string_view text) {
    const auto port = Whole(option, text, 1, 65535);
    if (!port) return Result<int>::Failure(port.Error());
    // The cast loses nothing, as Whole has held the value to the port range.
    return Result<int>::Success(static_cast<int>(port.Value()));
}

Result<Vector3> NumberOption::Vector(std::string_view option, std::string_view text) {
    const auto refused = [&] {
        return Result<Vector3>::Failure(std::string(option) + " takes X,Y,Z (three finite numbers), not \"" +
                                        std::string(text) + "\"");
    };
    const auto a = text.find(',');
    // Without a first comma b is npos too, so one test below refuses too few commas and, by
    // looking past b, too many.
    const auto b = a == std::string_view::npos ? a : text.find(',', a + 1);
    if (b == std::string_view::npos || text.find(',', b + 1) != std::string_view::npos) return refused();
    float xyz[3];
    // For "1,22,3", a is 1 and b is 4, giving "1", "22" (length 4 - 1 - 1 = 2) and "3".
    const std::string_view parts[3] = {text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1)};
    for (int i = 0; i < 3; ++i) {
        const auto value = Invariant::ParseFloat(parts[i]);
        if (!value || !std::isfinite(*value)) return refused();
        xyz[i] = *value;
    }
    return Result<Vector3>::Success(Vector3(xyz[0], xyz[1], xyz[2]));
}
