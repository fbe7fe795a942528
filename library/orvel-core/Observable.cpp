#include <orvel/Observable.h>

#include <QDebug>

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace orv {

namespace {

bool isNodeValueSetting(Event::Detail detail) {
  return detail == Event::BEFORE_SET_NODE_VALUE || detail == Event::AFTER_SET_NODE_VALUE;
}

struct QueuedEvents {
  Observable* observer;  // null once delivered or destroyed
  std::vector<Event> events;
};

// A sender in the middle of delivering an event; destroyed is set when an observer deletes it.
struct ActiveSender {
  const Observable* sender;
  bool destroyed;
};

struct ObservationState {
  unsigned int holdCounter = 0;
  // Observers in the order of their first queued event, each with its events in raised order.
  std::vector<QueuedEvents> queue;
  std::unordered_map<const Observable*, std::size_t> queuePosition;
  // Held batches being delivered, innermost last, so that destructions can scrub them.
  std::vector<std::vector<QueuedEvents>*> deliveringBatches;
  std::vector<ActiveSender> activeSenders;
};

// Never destroyed: Observables with static storage may outlive any other static.
ObservationState& state() {
  static ObservationState* observation = new ObservationState;
  return *observation;
}

// Each list holds a value once. It is searched from its end: what is let go of is most often
// what was added last, as when a renderer drops its caches newest first.
bool eraseValue(std::vector<Observable*>& list, const Observable* value) {
  const auto found = std::find(list.rbegin(), list.rend(), value);
  if (found == list.rend())
    return false;
  list.erase(std::next(found).base());
  return true;
}

// Drops what a dying object would otherwise send or receive from queued events.
void scrubQueuedEvents(std::vector<QueuedEvents>& batch, const Observable* dying) {
  for (QueuedEvents& entry : batch) {
    if (entry.observer == dying) {
      entry.observer = nullptr;
      entry.events.clear();
      continue;
    }
    entry.events.erase(std::remove_if(entry.events.begin(), entry.events.end(),
                                      [dying](const Event& e) { return e.sender() == dying; }),
                       entry.events.end());
  }
}

template <typename T>
class PopOnExit {
 public:
  explicit PopOnExit(std::vector<T>& stack) : stack(stack) {}
  ~PopOnExit() { stack.pop_back(); }
  PopOnExit(const PopOnExit&) = delete;
  PopOnExit& operator=(const PopOnExit&) = delete;

 private:
  std::vector<T>& stack;
};

}  // namespace

Observable::Observable() = default;

Observable::Observable(const Observable&) {}

Observable& Observable::operator=(const Observable&) {
  // The assigned-to object changed in a way no event tells.
  ++raisedEvents;
  lastDetail = Event::NONE;
  lastElement = UINT_MAX;
  valueRunStart = raisedEvents;
  return *this;
}

Observable::~Observable() {
  if (!destructionNotified)
    notifyDestruction();
  for (Observable* observer : observers)
    eraseValue(observer->observed, this);
  for (Observable* sender : observed)
    eraseValue(sender->observers, this);
  observers.clear();
  observed.clear();

  ObservationState& st = state();
  scrubQueuedEvents(st.queue, this);
  st.queuePosition.erase(this);
  for (std::vector<QueuedEvents>* batch : st.deliveringBatches)
    scrubQueuedEvents(*batch, this);
  for (ActiveSender& active : st.activeSenders)
    if (active.sender == this)
      active.destroyed = true;
}

void Observable::treatEvents(const std::vector<Event>& events) {
  for (const Event& event : events)
    treatEvent(event);
}

void Observable::treatEvent(const Event&) {}

void Observable::addObserver(Observable* observer) {
  if (observer == nullptr) {
    qWarning() << "Observable::addObserver: null observer ignored";
    return;
  }
  if (hasObserver(observer))
    return;
  observers.push_back(observer);
  observer->observed.push_back(this);
}

void Observable::removeObserver(Observable* observer) {
  if (eraseValue(observers, observer))
    eraseValue(observer->observed, this);
}

bool Observable::hasObserver(const Observable* observer) const {
  return std::find(observers.begin(), observers.end(), observer) != observers.end();
}

unsigned int Observable::countObservers() const {
  return static_cast<unsigned int>(observers.size());
}

void Observable::holdObservers() {
  ++state().holdCounter;
}

void Observable::unholdObservers() {
  ObservationState& st = state();
  if (st.holdCounter == 0) {
    qWarning() << "Observable::unholdObservers: observers are not held";
    return;
  }
  if (--st.holdCounter == 0)
    deliverHeldEvents();
}

unsigned int Observable::observersHoldCounter() {
  return state().holdCounter;
}

void Observable::sendEvent(const Event& event) {
  const bool setsNodeValue = isNodeValueSetting(event.detail());
  if (!setsNodeValue || !isNodeValueSetting(lastDetail) || event.elementId() != lastElement)
    valueRunStart = setsNodeValue ? raisedEvents : raisedEvents + 1;
  ++raisedEvents;
  lastDetail = event.detail();
  lastElement = event.elementId();
  if (observers.empty())
    return;
  ObservationState& st = state();
  if (event.type() == Event::DELETE || st.holdCounter == 0) {
    deliverAtOnce(event);
    return;
  }
  for (Observable* observer : observers) {
    auto inserted = st.queuePosition.emplace(observer, st.queue.size());
    if (inserted.second)
      st.queue.push_back({observer, {}});
    st.queue[inserted.first->second].events.push_back(event);
  }
}

void Observable::notifyDestruction() {
  if (destructionNotified)
    return;
  destructionNotified = true;
  sendEvent(Event(*this, Event::DELETE));
}

void Observable::deliverAtOnce(const Event& event) {
  ObservationState& st = state();
  // A snapshot, since observers may change the list while they are notified.
  const std::vector<Observable*> recipients = observers;
  const std::size_t self = st.activeSenders.size();
  st.activeSenders.push_back({this, false});
  PopOnExit<ActiveSender> popSender(st.activeSenders);
  const std::vector<Event> events{event};
  for (Observable* observer : recipients) {
    if (st.activeSenders[self].destroyed)
      return;
    if (hasObserver(observer))
      observer->treatEvents(events);
  }
}

void Observable::deliverHeldEvents() {
  ObservationState& st = state();
  // Observers may raise, hold and release again while they are notified.
  while (st.holdCounter == 0 && !st.queue.empty()) {
    std::vector<QueuedEvents> batch;
    batch.swap(st.queue);
    st.queuePosition.clear();
    st.deliveringBatches.push_back(&batch);
    PopOnExit<std::vector<QueuedEvents>*> popBatch(st.deliveringBatches);
    for (QueuedEvents& entry : batch) {
      Observable* observer = entry.observer;
      if (observer == nullptr)
        continue;
      std::vector<Event> events;
      for (const Event& event : entry.events)
        if (event.sender()->hasObserver(observer))
          events.push_back(event);
      entry.observer = nullptr;
      entry.events.clear();
      if (!events.empty())
        observer->treatEvents(events);
    }
  }
}

}  // namespace orv
