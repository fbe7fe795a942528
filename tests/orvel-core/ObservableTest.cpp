/*
 * Tests how Observable delivers events: at once when no hold is active, or queued and handed over
 * as one batch per observer when the last hold is released. Senders raise modifications, recording
 * observers log batches and single events and may act from a callback, and the tests compare those
 * logs with the events expected. Several tests destroy or unregister a sender or an observer while
 * events are queued or being delivered. The hold counter is static and so shared by the tests,
 * which means that each hold needs its release. The last test covers the event count and run start
 * that a sender keeps.
 */
#include "RecordingObserver.h"

#include <orvel/Observable.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using orv::Event;
using orv::Observable;

namespace {

class Sender : public Observable {
 public:
  // Raises modifications only. The DELETE events seen in the tests come from destroying a sender.
  void send(Event::Detail detail, unsigned int id = 0) {
    sendEvent(Event(*this, Event::MODIFICATION, detail, id));
  }
};

// Only overrides the per-event hook: the default treatEvents must reach it.
class PerEventObserver : public Observable {
 public:
  void treatEvent(const Event& event) override { received.push_back(event); }
  std::vector<Event> received;
};

// Builds the event that send() raises for the same arguments, so logs can be compared by value.
// The default id must stay the same in both.
Event modification(Sender& sender, Event::Detail detail, unsigned int id = 0) {
  return Event(sender, Event::MODIFICATION, detail, id);
}

class ObservableTest : public ::testing::Test {
 protected:
  // A hold left open would make later tests queue events that they expect at once.
  void TearDown() override { EXPECT_EQ(Observable::observersHoldCounter(), 0u); }
};

TEST_F(ObservableTest, UnheldEventsArriveAtOnceOneBatchPerEvent) {
  Sender sender;
  RecordingObserver recorder;
  PerEventObserver perEvent;
  sender.addObserver(&recorder);
  sender.addObserver(&perEvent);
  sender.addObserver(&recorder);  // a second registration changes nothing

  sender.send(Event::ADD_NODE, 1);
  // Checked before the second send, to show that the first event did not wait for anything.
  ASSERT_EQ(recorder.received.size(), 1u);
  sender.send(Event::DEL_NODE, 1);

  const std::vector<Event> expected{modification(sender, Event::ADD_NODE, 1),
                                    modification(sender, Event::DEL_NODE, 1)};
  EXPECT_EQ(recorder.received, expected);
  EXPECT_EQ(perEvent.received, expected);
  // One batch for each event. Had the repeated registration counted, the recorder would have four.
  EXPECT_EQ(recorder.batches.size(), 2u);
  EXPECT_EQ(sender.countObservers(), 2u);
}

TEST_F(ObservableTest, NestedHoldsDeliverAtTheLastReleaseInRaisedOrder) {
  Sender first, second;
  RecordingObserver both, onlySecond;
  first.addObserver(&both);
  second.addObserver(&both);
  second.addObserver(&onlySecond);

  Observable::holdObservers();
  first.send(Event::ADD_NODE, 1);
  Observable::holdObservers();
  second.send(Event::ADD_EDGE, 2);
  // The counter goes 1, 2 and back to 1 here, so this release must deliver nothing; only the one
  // that reaches 0 does.
  Observable::unholdObservers();
  first.send(Event::DEL_NODE, 1);
  EXPECT_EQ(Observable::observersHoldCounter(), 1u);
  EXPECT_TRUE(both.received.empty());
  EXPECT_TRUE(onlySecond.received.empty());
  Observable::unholdObservers();

  // Events of both senders share one batch in the order raised, not grouped by sender: first,
  // second, first.
  ASSERT_EQ(both.batches.size(), 1u);
  EXPECT_EQ(both.batches[0], (std::vector<Event>{modification(first, Event::ADD_NODE, 1),
                                                 modification(second, Event::ADD_EDGE, 2),
                                                 modification(first, Event::DEL_NODE, 1)}));
  ASSERT_EQ(onlySecond.batches.size(), 1u);
  EXPECT_EQ(onlySecond.batches[0], (std::vector<Event>{modification(second, Event::ADD_EDGE, 2)}));

  // With the counter at 0 again, an event makes a batch of its own at once.
  first.send(Event::ADD_NODE, 3);
  EXPECT_EQ(both.batches.size(), 2u);
}

TEST_F(ObservableTest, ReleaseWithoutHoldIsRefusedAndDoesNotUnderflow) {
  Observable::unholdObservers();
  EXPECT_EQ(Observable::observersHoldCounter(), 0u);
  Sender sender;
  RecordingObserver recorder;
  sender.addObserver(&recorder);
  // Had the extra release wrapped the unsigned counter round, it would look like an active hold
  // and this event would stay queued.
  sender.send(Event::ADD_NODE);
  EXPECT_EQ(recorder.received.size(), 1u);
}

TEST_F(ObservableTest, DeleteArrivesAtOnceWhileHeldAndDropsTheSendersQueuedEvents) {
  auto doomed = std::make_unique<Sender>();
  Sender survivor;
  RecordingObserver recorder;
  doomed->addObserver(&recorder);
  survivor.addObserver(&recorder);
  // Kept for comparison only; it must not be dereferenced once the sender is gone.
  const Observable* doomedAddress = doomed.get();

  Observable::holdObservers();
  doomed->send(Event::ADD_NODE, 1);
  survivor.send(Event::ADD_NODE, 2);
  // Destruction raises DELETE, which does not wait for the release, and discards the queued event
  // 1. The recorder thus ends with two events, DELETE and the survivor's event 2, not three.
  doomed.reset();
  ASSERT_EQ(recorder.received.size(), 1u);
  EXPECT_EQ(recorder.received[0].type(), Event::DELETE);
  EXPECT_EQ(recorder.received[0].sender(), doomedAddress);
  Observable::unholdObservers();

  ASSERT_EQ(recorder.received.size(), 2u);
  EXPECT_EQ(recorder.received[1], modification(survivor, Event::ADD_NODE, 2));
}

TEST_F(ObservableTest, DestroyedObserverIsUnregisteredEverywhereAndGetsNoQueuedEvents) {
  Sender first, second;
  auto observer = std::make_unique<RecordingObserver>();
  first.addObserver(observer.get());
  second.addObserver(observer.get());
  Observable::holdObservers();
  first.send(Event::ADD_NODE);
  // Destroyed with an event still queued for it, and while registered with two senders.
  observer.reset();
  EXPECT_EQ(first.countObservers(), 0u);
  EXPECT_EQ(second.countObservers(), 0u);
  Observable::unholdObservers();  // must not reach the destroyed observer
  // No expectation follows, since the failure looked for is a call into the destroyed observer,
  // here or at the release above.
  second.send(Event::ADD_NODE);
}

// The observer acting first changes the list while the event is being delivered.
TEST_F(ObservableTest, ObserverRemovedOrDestroyedDuringDeliveryGetsNothingMore) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "unheld");
    Sender sender;
    RecordingObserver actor, removed, added;
    auto destroyed = std::make_unique<RecordingObserver>();
    // The actor is registered first, so that its callback runs before the turn of the two
    // observers it takes out.
    sender.addObserver(&actor);
    sender.addObserver(&removed);
    sender.addObserver(destroyed.get());
    // Runs for each of the two events. The second time it removes an absent observer, resets an
    // empty pointer and adds a registered observer again, none of which may do harm.
    actor.onEvent = [&](const Event&) {
      sender.removeObserver(&removed);
      destroyed.reset();
      sender.addObserver(&added);
    };

    if (held)
      Observable::holdObservers();
    sender.send(Event::ADD_NODE, 1);
    sender.send(Event::ADD_NODE, 2);
    if (held)
      Observable::unholdObservers();

    EXPECT_TRUE(removed.received.empty());
    EXPECT_EQ(actor.received.size(), 2u);
    // Stops the callback, so that the third event meets a settled list.
    actor.onEvent = nullptr;
    sender.send(Event::ADD_NODE, 3);
    EXPECT_TRUE(removed.received.empty());
    // Only the last event is compared: whether an observer added during delivery also gets the
    // earlier ones is left open.
    EXPECT_EQ(added.received.back(), modification(sender, Event::ADD_NODE, 3));
  }
}

TEST_F(ObservableTest, SenderDeletedByAnObserverStopsItsDelivery) {
  auto sender = std::make_unique<Sender>();
  RecordingObserver deleter, later;
  sender->addObserver(&deleter);
  sender->addObserver(&later);
  deleter.onEvent = [&](const Event& event) {
    // The reset raises a DELETE of its own, which must not start another deletion from here.
    if (event.type() == Event::MODIFICATION)
      sender.reset();
  };
  sender->send(Event::ADD_NODE);
  // The sender is gone before this observer's turn, so it gets the DELETE but never the ADD_NODE
  // being delivered.
  ASSERT_EQ(later.received.size(), 1u);
  EXPECT_EQ(later.received[0].type(), Event::DELETE);
}

TEST_F(ObservableTest, SenderDeletedDuringHeldDeliveryLosesItsRemainingEvents) {
  auto doomed = std::make_unique<Sender>();
  Sender survivor;
  RecordingObserver deleter, later;
  survivor.addObserver(&deleter);
  doomed->addObserver(&later);
  survivor.addObserver(&later);
  // Runs while the release is delivering, when the later observer still has events 1, 2 and 3
  // queued.
  deleter.onEvent = [&](const Event&) { doomed.reset(); };
  Observable::holdObservers();
  survivor.send(Event::ADD_NODE, 1);
  doomed->send(Event::ADD_NODE, 2);
  survivor.send(Event::ADD_NODE, 3);
  Observable::unholdObservers();
  // The first batch is the DELETE, which arrives at once. The second is the queue without the
  // doomed sender's event 2, leaving 1 and 3 in order.
  ASSERT_EQ(later.batches.size(), 2u);
  EXPECT_EQ(later.batches[0][0].type(), Event::DELETE);
  EXPECT_EQ(later.batches[1], (std::vector<Event>{modification(survivor, Event::ADD_NODE, 1),
                                                  modification(survivor, Event::ADD_NODE, 3)}));
}

TEST_F(ObservableTest, EventsRaisedDuringHeldDeliveryAreDeliveredToo) {
  Sender first, second;
  RecordingObserver relay, recorder;
  first.addObserver(&relay);
  second.addObserver(&recorder);
  relay.onEvent = [&](const Event&) {
    // This hold and release happen inside the delivery started by the outer release, and the event
    // raised between them must neither be lost nor arrive twice.
    Observable::holdObservers();
    second.send(Event::ADD_EDGE, 7);
    Observable::unholdObservers();
  };
  Observable::holdObservers();
  first.send(Event::ADD_NODE);
  Observable::unholdObservers();
  EXPECT_EQ(recorder.received, (std::vector<Event>{modification(second, Event::ADD_EDGE, 7)}));
}

// The run of settings of one node's value that ends with the last event starts where the events
// stop being settings of that node: a reader that kept a count at least there knows that only
// that node's value changed since.
TEST_F(ObservableTest, TheRunOfSettingsOfOneNodeStartsAfterTheLastOtherEvent) {
  using Sent = std::pair<Event::Detail, unsigned int>;
  // runStart is a position in the sender's sequence of events, counted from 0. In the third case
  // events 0 and 1 concern node 4 and the rest node 3, so the run starts at 2. An edge with the
  // same id breaks the run, giving 4. When the last event is no node setting the run is empty and
  // starts at the event count, 3.
  const struct {
    const char* name;
    std::vector<Sent> events;
    unsigned long long runStart;
  } cases[] = {
      {"nothing raised", {}, 0},
      {"one setting", {{Event::BEFORE_SET_NODE_VALUE, 3}, {Event::AFTER_SET_NODE_VALUE, 3}}, 0},
      {"three settings of one node after another's",
       {{Event::BEFORE_SET_NODE_VALUE, 4},
        {Event::AFTER_SET_NODE_VALUE, 4},
        {Event::BEFORE_SET_NODE_VALUE, 3},
        {Event::AFTER_SET_NODE_VALUE, 3},
        {Event::BEFORE_SET_NODE_VALUE, 3},
        {Event::AFTER_SET_NODE_VALUE, 3},
        {Event::BEFORE_SET_NODE_VALUE, 3},
        {Event::AFTER_SET_NODE_VALUE, 3}},
       2},
      {"an edge of the same id between",
       {{Event::BEFORE_SET_NODE_VALUE, 3},
        {Event::AFTER_SET_NODE_VALUE, 3},
        {Event::BEFORE_SET_EDGE_VALUE, 3},
        {Event::AFTER_SET_EDGE_VALUE, 3},
        {Event::BEFORE_SET_NODE_VALUE, 3},
        {Event::AFTER_SET_NODE_VALUE, 3}},
       4},
      {"ending with another change",
       {{Event::BEFORE_SET_NODE_VALUE, 3}, {Event::AFTER_SET_NODE_VALUE, 3}, {Event::ADD_NODE, 3}},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sender for each case, so that its count starts at 0.
    Sender sender;
    // Held or not, the run is told from what is raised.
    Observable::holdObservers();
    for (const Sent& event : c.events)
      sender.send(event.first, event.second);
    Observable::unholdObservers();
    EXPECT_EQ(sender.nodeValueRunStart(), c.runStart);
    EXPECT_EQ(sender.eventCount(), c.events.size());
  }
}

}  // namespace
