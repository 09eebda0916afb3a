// A small JSON reader for test peers' output (the python programs that
// check interoperability print JSON). Numbers are doubles; text is UTF-8.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace testing_support {

class Json {
 public:
  using Array = std::vector<Json>;
  using Object = std::map<std::string, Json>;

  Json() = default;                          // null
  static Json parse(std::string_view text);  // throws std::runtime_error

  bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool isBool() const { return std::holds_alternative<bool>(data_); }
  bool isNumber() const { return std::holds_alternative<double>(data_); }
  bool isString() const { return std::holds_alternative<std::string>(data_); }
  bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(data_); }
  bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(data_); }

  // Each throws std::runtime_error when the value has another type or the
  // member is missing, so a malformed peer report fails the test loudly.
  bool boolean() const;
  double number() const;
  const std::string& string() const;
  const Array& array() const;
  const Object& object() const;
  const Json& operator[](const std::string& key) const;
  const Json& operator[](std::size_t index) const { return array().at(index); }
  std::size_t size() const { return isArray() ? array().size() : object().size(); }

  // Compact text form, for failure messages.
  std::string dump() const;

 private:
  friend class JsonParser;
  std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> data_;
};

}  // namespace testing_support
