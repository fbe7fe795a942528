#include "layout/LayoutProcess.h"

// The child process of the viewer's layouts: DOT in, laid-out DOT out.
int main(int argc, char** argv) {
  return navigator::LayoutProcess::serve(argc, argv);
}
