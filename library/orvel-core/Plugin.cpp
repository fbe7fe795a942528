/*
 * Splits each release string at its first dot into a major and a minor part, and supplies a fixed
 * icon path and an id of 0.
 */
#include <orvel/Plugin.h>

namespace orv {

namespace {

std::string beforeFirstDot(const std::string& text) {
  return text.substr(0, text.find('.'));
}

// "2.10.3" gives "10.3"; without a dot the result is empty, whereas beforeFirstDot returns the
// whole text.
std::string afterFirstDot(const std::string& text) {
  const std::string::size_type dot = text.find('.');
  return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

}  // namespace

Plugin::~Plugin() = default;

std::string Plugin::icon() const {
  return ":/orvel/gui/icons/32/plugin_unknown.png";
}

std::string Plugin::major() const {
  return beforeFirstDot(release());
}

std::string Plugin::minor() const {
  return afterFirstDot(release());
}

std::string Plugin::orvelMajor() const {
  return beforeFirstDot(orvelRelease());
}

std::string Plugin::orvelMinor() const {
  return afterFirstDot(orvelRelease());
}

int Plugin::id() const {
  return 0;
}

}  // namespace orv
