/*
 * Keeps a list of observed sources and a map from each source to its index in that list. A frame
 * calls startFrame(), then add(), addGraph() or adopt() for what it reads, then takeCounts(),
 * which drops what was not read again. After that, changed() and nodeValueSetAlone() compare live
 * event counts with the stored ones, while treatEvent() removes deleted sources.
 */
#include "render/FrameSources.h"

#include <orvel/Graph.h>

#include <algorithm>
#include <string>

namespace orv {

FrameSources::~FrameSources() {
  for (auto source = read.rbegin(); source != read.rend(); ++source)
    source->object->removeObserver(this);
}

void FrameSources::startFrame() {
  ++frame;
  countsTaken = false;
  gone = false;
}

void FrameSources::add(Observable* object) {
  if (!object)
    return;
  // read.size() is the index that the push_back below fills; a source already known only gets the
  // new frame's stamp.
  const auto [found, added] = positions.try_emplace(object, read.size());
  if (added) {
    object->addObserver(this);
    read.push_back({object, 0, frame});
  } else {
    read[found->second].frame = frame;
  }
}

void FrameSources::addGraph(Graph* graph) {
  for (Graph* ancestor = graph; ancestor; ancestor = ancestor->getSuperGraph()) {
    const auto found = positions.find(ancestor);
    if (found != positions.end() && read[found->second].frame == frame)
      return;
    add(ancestor);
    for (const std::string& name : ancestor->getLocalPropertyNames())
      add(ancestor->getProperty(name));
  }
}

void FrameSources::adopt(const FrameSources& other) {
  // Sources that other still holds from an earlier frame carry an older stamp and are passed over.
  for (const Source& source : other.read)
    if (source.frame == other.frame)
      add(source.object);
}

void FrameSources::takeCounts() {
  for (std::size_t i = 0; i < read.size();) {
    if (read[i].frame == frame) {
      read[i].count = read[i].object->eventCount();
      ++i;
      continue;
    }
    read[i].object->removeObserver(this);
    // i stays put, since drop() may have moved an unvisited source into this place.
    drop(i);
  }
  countsTaken = true;
}

bool FrameSources::changed() const {
  return gone || !countsTaken || read.empty() ||
         std::any_of(read.begin(), read.end(), [](const Source& source) {
           return source.object->eventCount() != source.count;
         });
}

std::pair<const Observable*, node> FrameSources::nodeValueSetAlone() const {
  const Observable* changedSource = nullptr;
  if (gone || !countsTaken)
    return {nullptr, node()};
  for (const Source& source : read) {
    const unsigned long long raised = source.object->eventCount() - source.count;
    if (raised == 0)
      continue;
    // A stored count of 7 and a live one of 9 pass; a second changed source or any other
    // difference gives null.
    if (changedSource || raised != 2 ||
        source.object->lastEventDetail() != Event::AFTER_SET_NODE_VALUE)
      return {nullptr, node()};
    changedSource = source.object;
  }
  return {changedSource, changedSource ? node(changedSource->lastEventElement()) : node()};
}

void FrameSources::treatEvent(const Event& event) {
  if (event.type() != Event::DELETE)
    return;
  // The sender is half destroyed: drop it without calling it.
  const auto found = positions.find(event.sender());
  if (found != positions.end())
    drop(found->second);
  gone = true;
}

void FrameSources::drop(std::size_t i) {
  positions.erase(read[i].object);
  // Dropping index 1 of 4 moves index 3 there. For the last index the move is skipped, as it would
  // put the erased key back.
  if (i + 1 != read.size()) {
    read[i] = read.back();
    positions[read[i].object] = i;
  }
  read.pop_back();
}

}  // namespace orv
