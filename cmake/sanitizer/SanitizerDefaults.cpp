// Linked into every program of the sanitizer configuration: the runtime reads these options
// before ASAN_OPTIONS, which can still override them.
//
// intercept_tls_get_addr=0: up to GCC 13 the runtime works out the bounds of each dynamic TLS
// block (the thread-local storage of a library loaded with dlopen: Mesa's driver, Qt's
// plug-ins) from a header that glibc stopped writing in 2.25. A block that happens to start
// 16 bytes past a page boundary is taken to have one; the two words before it become a range,
// and the leak check at exit scans that range and crashes ("Tracer caught signal 11 ...
// LeakSanitizer has encountered a fatal error") after every test has passed, in a few runs of
// a hundred, more often under load. Without the interception the blocks are still scanned:
// they are heap blocks, reachable from each thread's TLS vector.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
