// Result: what an engine call that can fail gives back: its value, or the reason it failed.
// The engine's one error convention: nothing throws and nothing keeps a "last error" for later;
// a caller that cares reads error(), one that does not tests the result.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// The reason a call failed; made with fail("...").
struct Failure {
    std::string reason;
};

// A value that is a handle: a pointer, unique_ptr or shared_ptr, which may be empty.
template <class T>
concept Handle = std::is_constructible_v<T, std::nullptr_t> && requires(const T& handle) {
    handle == nullptr;
    std::to_address(handle);
};

inline Failure fail(std::string reason) {
    return Failure{std::move(reason)};
}

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(std::move(failure.reason)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // The reason; empty when the call succeeded.
    const std::string& error() const { return error_; }

    // The value; only when ok().
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T* operator->() requires(!Handle<T>) { return &*value_; }
    const T* operator->() const requires(!Handle<T>) { return &*value_; }
    T& operator*() & requires(!Handle<T>) { return *value_; }
    const T& operator*() const& requires(!Handle<T>) { return *value_; }
    // The value, or `fallback` when the call failed.
    T valueOr(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }
    // A result holding a handle behaves as that handle, empty when the call failed, for a caller
    // that needs no reason: * and -> reach what it points to (only when it is not empty), it
    // compares with nullptr, and it converts to the handle (a copyable one also when the result
    // is kept).
    auto operator->() const requires Handle<T> {
        return value_ ? std::to_address(*value_) : nullptr;
    }
    auto& operator*() const& requires Handle<T> { return **value_; }
    friend bool operator==(const Result& result, std::nullptr_t) requires Handle<T> {
        return !result.value_ || *result.value_ == nullptr;
    }
    operator T() && requires Handle<T> { return value_ ? std::move(*value_) : T(nullptr); }
    operator T() const& requires Handle<T> && std::is_copy_constructible_v<T> {
        return value_ ? *value_ : T(nullptr);
    }

  private:
    std::optional<T> value_;
    std::string error_;
};

// A call that gives back nothing but whether it worked.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failed_(true), error_(std::move(failure.reason)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

  private:
    bool failed_ = false;
    std::string error_;
};

using Status = Result<void>;

}  // namespace engine
