#include <QApplication>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <QByteArray>
#include <QDir>
#include <QStringList>

// Mesa unloads its driver when the last OpenGL context goes, so leak reports at exit would show
// its allocations as "<unknown module>" and no suppression could name them. Keeping the driver
// loaded lets tests/lsan.supp suppress the driver's own leaks by module name.
static void keepOpenGLDriverLoaded() {
  QStringList folders = QString::fromLocal8Bit(qgetenv("LIBGL_DRIVERS_PATH")).split(':');
  folders << "/usr/lib/x86_64-linux-gnu/dri" << "/usr/lib/dri";
  for (const QString& folder : folders) {
    const QString driver = QDir(folder).filePath("swrast_dri.so");
    if (!folder.isEmpty() && dlopen(driver.toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE))
      return;
  }
}
#endif

// GUI tests need a QApplication on a real X server (Xvfb); GoogleTest runs inside it.
int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
  keepOpenGLDriverLoaded();
#endif
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
