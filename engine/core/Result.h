#pragma once
#include <cassert>
#include <string>
#include <utility>
#include <variant>

// The outcome of an operation that can fail on its input: a value, or the text saying why there is
// none. The shape for new code; the older result types (CryptoResult, NetResult, ...) stay where
// their callers use them.
//
// - Build it with Success(value) or Failure(why); test it with Ok() or in a condition.
// - Value() is for results that are Ok() (asserted); ValueOr(fallback) reads either kind.
// - Error() is empty on success. The failing code logs once with its tag and puts the same reason
//   here, so a caller that only tests the result loses nothing.
template <typename T>
class [[nodiscard]] Result {
public:
    static Result Success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result Failure(std::string why) { return Result(std::in_place_index<1>, std::move(why)); }

    bool Ok() const { return state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    const T& Value() const& {
        assert(Ok());
        return *std::get_if<0>(&state);
    }
    T& Value() & {
        assert(Ok());
        return *std::get_if<0>(&state);
    }
    T&& Value() && {
        assert(Ok());
        return std::move(*std::get_if<0>(&state));
    }
    T ValueOr(T fallback) const& { return Ok() ? *std::get_if<0>(&state) : std::move(fallback); }
    T ValueOr(T fallback) && { return Ok() ? std::move(*std::get_if<0>(&state)) : std::move(fallback); }

    const std::string& Error() const {
        static const std::string none;
        return Ok() ? none : *std::get_if<1>(&state);
    }

private:
    template <std::size_t Index, typename V>
    Result(std::in_place_index_t<Index> index, V&& content) : state(index, std::forward<V>(content)) {}

    // Indexed rather than typed, so that Result<std::string> keeps its two sides apart.
    std::variant<T, std::string> state;
};

// The outcome of an operation that gives nothing back but can fail.
template <>
class [[nodiscard]] Result<void> {
public:
    static Result Success() { return Result(std::string(), true); }
    static Result Failure(std::string why) { return Result(std::move(why), false); }

    bool Ok() const { return ok; }
    explicit operator bool() const { return ok; }
    const std::string& Error() const { return error; }

private:
    Result(std::string why, bool succeeded) : error(std::move(why)), ok(succeeded) {}

    std::string error;
    bool ok = false;
};
