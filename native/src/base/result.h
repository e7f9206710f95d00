#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <variant>

namespace fenwara {

// A failure that travels as a value; `text` is what the page finally sees.
struct Failure {
  std::string text;
};

inline Failure fail(std::string text) { return Failure{std::move(text)}; }

// g++ 12 ships no std::expected, so this is the small part of it we use.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}
  // A result of a narrower type carried over, as std::expected does: a JSON document becomes a
  // command's answer without unpacking it by hand.
  template <typename U>
  requires(!std::same_as<U, T> && std::convertible_to<U, T>) Result(Result<U> other)
      : state_(other ? State(std::in_place_index<0>, std::move(other).value())
                     : State(std::in_place_index<1>, other.failure())) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).text; }
  Failure failure() const { return std::get<1>(state_); }

 private:
  using State = std::variant<T, Failure>;
  State state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return failure_.text; }
  Failure failure() const { return failure_; }

 private:
  Failure failure_;
  bool failed_ = false;
};

}  // namespace fenwara
