/*
 * Drives an interactor composite through recording components and compares their shared log with
 * an exact sequence, so the order of calls is checked as well as their presence. A test fills the
 * composite, installs it on a widget, clears the log and sends synthetic Qt events to see which
 * components receive them. Ownership is checked through the count of living components. The last
 * test looks at how the composite describes itself.
 */
#include "RecordingComponent.h"
#include "WarningCatcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using Log = std::vector<std::string>;

namespace {

// sendEvent delivers synchronously, so the log is complete when this returns.
void sendPress(QWidget& target) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &press);
}

class Composite : public ::testing::Test {
 protected:
  // Three recording components a, b, c, added in that order; c consumes the events of type
  // consumedByC.
  void addComponents(QEvent::Type consumedByC = QEvent::None) {
    composite->push_back(new RecordingComponent("a", log));
    composite->push_back(new RecordingComponent("b", log));
    composite->push_back(new RecordingComponent("c", log, consumedByC));
    // Drops whatever adding the components logged, so that a test starts from an empty log.
    log.clear();
  }

  std::unique_ptr<orv::NodeLinkDiagramComponent> view =
      std::make_unique<orv::NodeLinkDiagramComponent>();
  // Declared before the composite and so destroyed after it: the components still write "deleted"
  // here from their destructors.
  Log log;
  std::unique_ptr<TestComposite> composite = std::make_unique<TestComposite>("Test text");
  // Declared last, so it is destroyed first, possibly while the composite is still installed on
  // it.
  QWidget target;
};

TEST_F(Composite, KeepsItsComponentsInOrderAndDeletesThemWithItself) {
  // The counter is shared by the whole process, so only the difference from this value counts.
  int aliveBefore = RecordingComponent::alive;
  addComponents();
  ASSERT_EQ(composite->components().size(), 3u);
  std::vector<std::string> names;
  for (orv::InteractorComponent* component : composite->components())
    names.push_back(static_cast<RecordingComponent*>(component)->componentName());
  EXPECT_EQ(names, (Log{"a", "b", "c"}));
  EXPECT_EQ(RecordingComponent::alive, aliveBefore + 3);

  composite.reset();
  EXPECT_EQ(RecordingComponent::alive, aliveBefore);
  EXPECT_EQ(log, (Log{"a deleted", "b deleted", "c deleted"}));
}

TEST_F(Composite, InstallTellsEachComponentTheViewThenFiltersInReverseOrder) {
  addComponents(QEvent::MouseButtonPress);
  composite->setView(view.get());
  EXPECT_EQ(log, (Log{"a view", "b view", "c view"}));
  log.clear();

  composite->install(&target);
  // Installing tells each component the view again, right before its init, although setView has
  // already done so.
  EXPECT_EQ(log, (Log{"a view", "a init", "b view", "b init", "c view", "c init"}));
  for (orv::InteractorComponent* component : composite->components())
    EXPECT_EQ(static_cast<RecordingComponent*>(component)->lastView, view.get());

  // Qt calls the filter installed last first; c consumes presses, so a and b never see them.
  log.clear();
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &release);
  sendPress(target);
  EXPECT_EQ(log, (Log{"c release", "b release", "a release", "c press"}));

  log.clear();
  composite->undoIsDone();
  // Each component is initialised again after an undo, without being told the view a second time.
  EXPECT_EQ(log, (Log{"a init", "b init", "c init"}));

  log.clear();
  composite->uninstall();
  EXPECT_EQ(log, (Log{"a clear", "b clear", "c clear"}));
  log.clear();
  sendPress(target);
  EXPECT_TRUE(log.empty());
}

TEST_F(Composite, InstallingOnAnotherTargetMovesEveryComponent) {
  addComponents();
  composite->install(&target);
  QWidget second;
  composite->install(&second);
  log.clear();
  sendPress(target);
  EXPECT_TRUE(log.empty());
  sendPress(second);
  EXPECT_EQ(log, (Log{"c press", "b press", "a press"}));
}

TEST_F(Composite, ComponentAddedWhileInstalledIsInstalledAtOnce) {
  addComponents();
  composite->setView(view.get());
  composite->install(&target);
  log.clear();
  auto* late = new RecordingComponent("late", log);
  composite->push_back(late);
  // The late component gets the same view and init pair as those present at install. Its filter is
  // the newest, so below it sees the press before c.
  EXPECT_EQ(log, (Log{"late view", "late init"}));
  EXPECT_EQ(late->lastView, view.get());
  log.clear();
  sendPress(target);
  EXPECT_EQ(log, (Log{"late press", "c press", "b press", "a press"}));
}

TEST_F(Composite, RefusesNullAndRepeatedComponentsWithAWarning) {
  int aliveBefore = RecordingComponent::alive;
  auto* component = new RecordingComponent("a", log);
  {
    WarningCatcher catcher;
    composite->push_back(component);
    composite->push_back(component);
    composite->push_back(nullptr);
    // One warning for the repeated pointer and one for the null; the first push_back gives none.
    EXPECT_EQ(catcher.messages().size(), 2u);
  }
  EXPECT_EQ(composite->components(), (std::vector<orv::InteractorComponent*>{component}));
  // Held once, so deleted once.
  composite.reset();
  EXPECT_EQ(RecordingComponent::alive, aliveBefore);
}

TEST_F(Composite, TargetDeletedWhileInstalledIsNotTouchedAgain) {
  addComponents();
  auto doomed = std::make_unique<QWidget>();
  composite->install(doomed.get());
  doomed.reset();
  log.clear();
  composite->uninstall();
  composite->install(&target);
  sendPress(target);
  // The log starts with "a view": uninstalling after the target's deletion called no component's
  // clear.
  EXPECT_EQ(log, (Log{"a view", "a init", "b view", "b init", "c view", "c init", "c press",
                      "b press", "a press"}));
}

TEST(Interactor, DescribesItselfWithTheHostsIconActionAndArrowCursor) {
  TestComposite composite("Navigate");
  EXPECT_EQ(composite.category(), "Interactor");
  EXPECT_EQ(composite.icon(), ":/orvel/gui/icons/32/plugin_interactor.png");
  QImage picture(QString::fromStdString(composite.icon()));
  // A path that does not resolve would give a null image of size 0 x 0, so this also proves that
  // the icon is in the resources.
  EXPECT_EQ(picture.size(), QSize(32, 32));
  EXPECT_EQ(composite.action()->text(), "Navigate");
  EXPECT_FALSE(composite.action()->icon().isNull());
  // As a child of the composite, the action is deleted together with it.
  EXPECT_EQ(composite.action()->parent(), &composite);
  EXPECT_EQ(composite.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
