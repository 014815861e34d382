// JsonValue: a small JSON document (objects keep their keys in insertion order) and its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrb::view {

class JsonValue {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  JsonValue() = default;
  JsonValue(bool value) : type_(Type::Bool), number_(value ? 1 : 0) {}
  JsonValue(int value) : type_(Type::Number), number_(value) {}
  JsonValue(int64_t value) : type_(Type::Number), number_(value) {}
  JsonValue(std::string value) : type_(Type::String), text_(std::move(value)) {}
  JsonValue(const char* value) : type_(Type::String), text_(value) {}

  static JsonValue array();
  static JsonValue object();

  Type type() const { return type_; }
  // Appends to an array.
  JsonValue& push(JsonValue value);
  // Sets a key of an object (a key set twice keeps its first place and takes the new value).
  JsonValue& set(std::string_view key, JsonValue value);
  // Sets every member of another object on this one, in its order.
  JsonValue& appendMembers(const JsonValue& other);
  // The member of an object, or nullptr.
  const JsonValue* find(std::string_view key) const;
  size_t size() const { return items_.size(); }

  // The document as JSON text, two blanks of indent per level, without a final line end.
  std::string dump() const;

 private:
  void write(std::string& out, int depth) const;

  Type type_ = Type::Null;
  int64_t number_ = 0;
  std::string text_;
  std::vector<std::string> keys_;  // objects only, parallel to items_
  std::vector<JsonValue> items_;
};

// A text as a JSON string literal, quotes included. Control characters are escaped;
// bytes that are not well-formed UTF-8 become U+FFFD, so the result is always valid JSON.
std::string jsonString(std::string_view text);

}  // namespace qrb::view
