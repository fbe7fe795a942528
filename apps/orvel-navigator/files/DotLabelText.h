#ifndef ORVEL_NAVIGATOR_DOTLABELTEXT_H
#define ORVEL_NAVIGATOR_DOTLABELTEXT_H

#include <string>

namespace navigator {

// The text a DOT label shows, with lines separated by '\n'.
class DotLabelText {
 public:
  // The names that the escapes \N (node), \G (graph), \T and \H (an edge's ends) and \E
  // (the edge) stand for; empty ones leave the escape out.
  struct Names {
    std::string node;
    std::string graph;
    std::string tail;
    std::string head;
  };

  // An ordinary label: \n, \l and \r end lines, the names are substituted, "\\" is one
  // backslash, any other escaped character stands for itself.
  static std::string plain(const std::string& label, const Names& names);
  // A record label ("<f0> left|{<f1> mid|right}"): each field's text on its own line, ports
  // and the field structure's punctuation removed, empty fields skipped.
  static std::string record(const std::string& label, const Names& names);
  // An HTML-like label: its text, a line per table row or <br/>, cells of a row apart by a
  // space; entities are resolved. Malformed markup keeps the text between the tags.
  static std::string html(const std::string& label);
};

}  // namespace navigator

#endif
