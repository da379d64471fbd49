// Property lists: a reader for XML plists (dict, array, string, integer, real, true, false, data,
// date) giving a value tree, plus parsers for the "{x,y}" and "{{x,y},{w,h}}" strings atlases use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/result.h"
#include "engine/types.h"

namespace engine {

class PlistValue {
  public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool, Data, Date };
    // Keys in document order, each once (the reader keeps the last of a repeated key).
    using Dict = std::vector<std::pair<std::string, PlistValue>>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeDict(Dict entries);
    static PlistValue makeArray(Array items);
    static PlistValue makeString(std::string text);
    static PlistValue makeInteger(int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeBool(bool value);
    static PlistValue makeData(std::string bytes);
    static PlistValue makeDate(std::string isoText);

    Type getType() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Typed reads; the default comes back when the type does not fit. Integers and reals convert
    // into each other; booleans read as 0 or 1.
    int64_t asInt(int64_t defaultValue = 0) const;
    double asReal(double defaultValue = 0) const;
    float asFloat(float defaultValue = 0) const;
    bool asBool(bool defaultValue = false) const;
    // The text of a string or date, the bytes of data.
    std::string asString(std::string_view defaultValue = {}) const;

    // Lookups that never fail: a missing key, a wrong type or an index out of range give a
    // value of type None.
    const PlistValue& operator[](std::string_view key) const;
    const PlistValue& operator[](size_t index) const;
    const PlistValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Entries or items; empty for other types.
    const Dict& entries() const;
    const Array& items() const;
    size_t size() const;

  private:
    Type type_ = Type::None;
    std::string text_;
    int64_t integer_ = 0;
    double real_ = 0;
    bool boolean_ = false;
    Dict dict_;
    Array array_;
};

// The root value, or the reason it could not be read.
Result<PlistValue> parsePlist(std::string_view xml);
// Reads a packaged file through FileUtils.
Result<PlistValue> readPlistFile(std::string_view filename);

// "{x,y}" and "{w,h}" (spaces allowed), "{{x,y},{w,h}}"; nullopt when malformed.
std::optional<Vec2> parsePlistPoint(std::string_view text);
std::optional<Size> parsePlistSize(std::string_view text);
std::optional<Rect> parsePlistRect(std::string_view text);

}  // namespace engine
