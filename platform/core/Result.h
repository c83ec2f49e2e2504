#pragma once
// The one way a platform call reports failure: it returns a Result, either a value (nothing, for
// Result<>) or an Error with a message in the game's own words, ready for the log or the screen.
//   Result<Texture> t = Texture::fromPng(bytes);   if (!t) log.error(t.error().message);
//   return Error{"no such object"};                 // converts to any Result
// Nothing throws across the platform's public headers; a Result must be looked at ([[nodiscard]]).
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace ct {

struct Error {
    std::string message;
};

template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(m_state);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(m_state);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(m_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T valueOr(T fallback) const& { return ok() ? std::get<0>(m_state) : std::move(fallback); }

    const Error& error() const {
        assert(!ok());
        return std::get<1>(m_state);
    }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        assert(!ok());
        return *m_error;
    }

private:
    std::optional<Error> m_error;
};

} // namespace ct
