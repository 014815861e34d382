/*
 * Builds a JSON tree and writes it as indented text. Arrays and objects share items_, and an
 * object also keeps keys_ in step with it, one key for each item. dump starts the recursive write
 * at depth 0, and keys and texts pass through jsonString on the way out.
 */
#include "view/json_value.h"

#include <cstdio>

#include "platform/clean_text.h"
#include "platform/utf8.h"

namespace qrb::view {

JsonValue JsonValue::array() {
  JsonValue v;
  v.type_ = Type::Array;
  return v;
}

JsonValue JsonValue::object() {
  JsonValue v;
  v.type_ = Type::Object;
  return v;
}

// For arrays only: type_ is not checked, and on an object the extra item would have no key, though
// write reads keys_[i] for each item.
JsonValue& JsonValue::push(JsonValue value) {
  items_.push_back(std::move(value));
  return *this;
}

// Does not turn a null value into an object, so start from object(); otherwise dump still writes
// "null". The search is linear.
JsonValue& JsonValue::set(std::string_view key, JsonValue value) {
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) {
      items_[i] = std::move(value);
      return *this;
    }
  }
  keys_.emplace_back(key);
  items_.push_back(std::move(value));
  return *this;
}

// On a shared key the other object's value wins but the place here stays: {a:1, b:2} with {b:3,
// c:4} gives a:1, b:3, c:4.
JsonValue& JsonValue::appendMembers(const JsonValue& other) {
  for (size_t i = 0; i < other.keys_.size(); ++i) set(other.keys_[i], other.items_[i]);
  return *this;
}

// The pointer leads into items_, so a later set or push may leave it dangling.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) return &items_[i];
  }
  return nullptr;
}

std::string JsonValue::dump() const {
  std::string out;
  write(out, 0);
  return out;
}

void JsonValue::write(std::string& out, int depth) const {
  switch (type_) {
    case Type::Null:
      out += "null";
      return;
    case Type::Bool:
      out += number_ != 0 ? "true" : "false";
      return;
    case Type::Number:
      out += std::to_string(number_);
      return;
    case Type::String:
      out += jsonString(text_);
      return;
    case Type::Array:
    case Type::Object:
      break;
  }
  bool isObject = type_ == Type::Object;
  if (items_.empty()) {
    out += isObject ? "{}" : "[]";
    return;
  }
  // Members sit one level deeper than the closing bracket. The opening one gets no indent, as it
  // follows the key or the indent the caller wrote.
  std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
  out += isObject ? "{\n" : "[\n";
  for (size_t i = 0; i < items_.size(); ++i) {
    out += inner;
    if (isObject) out += jsonString(keys_[i]) + ": ";
    items_[i].write(out, depth + 1);
    out += i + 1 < items_.size() ? ",\n" : "\n";
  }
  out += std::string(static_cast<size_t>(depth) * 2, ' ');
  out += isObject ? "}" : "]";
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    // Each continue here moves on the while loop, past the decoding below.
    switch (b) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      default: break;
    }
    if (isControlByte(b)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", b);
      out += buf;
      ++i;
      continue;
    }
    size_t length;
    // The loop advances by the length set here, for bytes that do not decode too, so it must be at
    // least 1.
    const auto c = decodeUtf8(text, i, length);
    if (c == kNotUtf8) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
    } else if (c >= 0x80 && c < 0xA0) {
      // A C1 control (CSI among them) is escaped like C0: a document printed on a
      // terminal shows it, never obeys it.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  out += "\"";
  return out;
}

}  // namespace qrb::view
