// A valid shared library that registers nothing.
int libraryWithoutPluginAnswer() {
  return 42;
}
