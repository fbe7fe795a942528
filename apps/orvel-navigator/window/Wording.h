#ifndef ORVEL_NAVIGATOR_WORDING_H
#define ORVEL_NAVIGATOR_WORDING_H

#include <QString>

namespace navigator {

// The viewer's words for what it counts and for the tools it offers.
class Wording {
 public:
  // The count with the noun in the form it takes: "1 node", "0 nodes", "2 nodes".
  static QString count(unsigned long long n, const QString& singular, const QString& plural);
  // A tool's name as a user reads it, from the interactor's own text: words run together in
  // capitals are set apart, the first keeping its capital ("MetaNodeNavigation" reads "Meta node
  // navigation"); a text with spaces is taken as it is.
  static QString toolName(const QString& text);
};

}  // namespace navigator

#endif
