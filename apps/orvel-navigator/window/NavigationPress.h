#ifndef ORVEL_NAVIGATOR_NAVIGATIONPRESS_H
#define ORVEL_NAVIGATOR_NAVIGATIONPRESS_H

#include <orvel/Node.h>

class QMouseEvent;

namespace orv {
class GlMainWidget;
class Graph;
}  // namespace orv

namespace navigator {

class Hierarchy;

// What a press on the view starts once the metanode navigation gets it, told before it gets it:
// a left press whose modifiers are not exactly Ctrl enters the first metanode that the pick of
// the 3 x 3 pixels around the pointer meets; any other press leaves the level shown for the one
// holding its metanode.
struct NavigationPress {
  enum class Transition { None, Entering, Leaving };

  // press on widget, which shows a level of hierarchy (null: no levels are known, so nothing
  // can be left).
  static NavigationPress of(const QMouseEvent& press, orv::GlMainWidget* widget,
                            const Hierarchy* hierarchy);

  Transition transition = Transition::None;
  // The metanode entered, or the one left (that holds the level shown), and the graph that
  // holds it.
  orv::node metanode;
  orv::Graph* holder = nullptr;
};

}  // namespace navigator

#endif
