// PlistValue: construction and the typed, never-failing accessors.
#include "engine/plist.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
// Each value carries a type tag; the make functions set the tag and the one member that goes with
// it, and the accessors test the tag before they read that member. A failed lookup returns a
// reference to a shared static empty object, so a chain such as root["a"]["b"] passes through
// missing keys without a null check. Other references and pointers lead into the tree and hold
// only while it lives unchanged.
const PlistValue& noneValue() {
    static const PlistValue none;
    return none;
}
const PlistValue::Dict& emptyDict() {
    static const PlistValue::Dict empty;
    return empty;
}
const PlistValue::Array& emptyArray() {
    static const PlistValue::Array empty;
    return empty;
}
}  // namespace

PlistValue PlistValue::makeDict(Dict entries) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::move(entries);
    return v;
}
PlistValue PlistValue::makeArray(Array items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(items);
    return v;
}
PlistValue PlistValue::makeString(std::string text) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(text);
    return v;
}
PlistValue PlistValue::makeInteger(int64_t value) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}
PlistValue PlistValue::makeReal(double value) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = value;
    return v;
}
PlistValue PlistValue::makeBool(bool value) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.boolean_ = value;
    return v;
}
// Data and dates share text_ with strings, which lets asString serve all three; the tag alone
// tells them apart.
PlistValue PlistValue::makeData(std::string bytes) {
    PlistValue v;
    v.type_ = Type::Data;
    v.text_ = std::move(bytes);
    return v;
}
PlistValue PlistValue::makeDate(std::string isoText) {
    PlistValue v;
    v.type_ = Type::Date;
    v.text_ = std::move(isoText);
    return v;
}

int64_t PlistValue::asInt(int64_t defaultValue) const {
    switch (type_) {
        case Type::Integer:
            return integer_;
        case Type::Bool:
            return boolean_ ? 1 : 0;
        case Type::Real:
            // Out-of-range and NaN reals have no integer value.
            if (!(std::fabs(real_) < 9.2e18)) return defaultValue;
            // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2. The bound above lies
            // just under 2^63 (about 9.22e18), because casting a double outside the int64_t range
            // is undefined.
            return static_cast<int64_t>(real_);
        default:
            return defaultValue;
    }
}

double PlistValue::asReal(double defaultValue) const {
    switch (type_) {
        case Type::Real:
            return real_;
        case Type::Integer:
            // Integers beyond 2^53 may be rounded here, as a double has 53 bits of precision.
            return static_cast<double>(integer_);
        case Type::Bool:
            return boolean_ ? 1 : 0;
        default:
            return defaultValue;
    }
}

float PlistValue::asFloat(float defaultValue) const {
    return static_cast<float>(asReal(defaultValue));
}

// Any nonzero integer is true, -1 included; the remaining types, reals among them, give the
// default.
bool PlistValue::asBool(bool defaultValue) const {
    switch (type_) {
        case Type::Bool:
            return boolean_;
        case Type::Integer:
            return integer_ != 0;
        default:
            return defaultValue;
    }
}

std::string PlistValue::asString(std::string_view defaultValue) const {
    switch (type_) {
        case Type::String:
        case Type::Data:
        case Type::Date:
            return text_;
        default:
            return std::string(defaultValue);
    }
}

// Scans the entries in order, so the cost grows with the size of the dictionary and the first
// match wins. The pointer leads into dict_.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (type_ != Type::Dict) return nullptr;
    for (const auto& [k, v] : dict_) {
        if (k == key) return &v;
    }
    return nullptr;
}

const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? *v : noneValue();
}

const PlistValue& PlistValue::operator[](size_t index) const {
    // A negative index converts to a huge size_t and therefore ends here too.
    if (type_ != Type::Array || index >= array_.size()) return noneValue();
    return array_[index];
}

const PlistValue::Dict& PlistValue::entries() const {
    return type_ == Type::Dict ? dict_ : emptyDict();
}

const PlistValue::Array& PlistValue::items() const {
    return type_ == Type::Array ? array_ : emptyArray();
}

// Counts children only: a string or data value gives 0 whatever its length.
size_t PlistValue::size() const {
    if (type_ == Type::Dict) return dict_.size();
    if (type_ == Type::Array) return array_.size();
    return 0;
}

}  // namespace engine
