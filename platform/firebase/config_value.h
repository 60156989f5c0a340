#pragma once

#include <string>

namespace firebase {

// One remote value as its raw text, read in the form the caller asks for.
class ConfigValue {
  public:
    ConfigValue() = default;
    explicit ConfigValue(std::string text) : text_(std::move(text)) {}

    const std::string& StringValue() const { return text_; }
    // "true", "1", "yes", "on", "y", "t" are true and "false", "0", "no", "off", "n", "f", ""
    // false, in any case; any other text throws EngineError.
    bool BooleanValue() const;
    // The text read with '.' as decimal point whatever the locale ("nan" and "inf" included);
    // text that is not a number throws EngineError.
    double DoubleValue() const;

  private:
    std::string text_;
};

}  // namespace firebase
