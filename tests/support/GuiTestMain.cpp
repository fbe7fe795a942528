#include <QApplication>

#include <gtest/gtest.h>

// GUI tests need a QApplication on a real X server (Xvfb); GoogleTest runs inside it.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
