// Linked into every executable of an AddressSanitizer build.
//
// GCC 12's sanitizers take a block of dynamic TLS that happens to begin 16 bytes
// into a page for one carrying a glibc 2.19 header, read a bogus range from the
// two words before it, and LeakSanitizer's tracer then dies at exit ("Tracer caught
// signal 11"). The module's thread-local data, loaded with the module, is such a
// block, so a sound run failed now and then. Without the interceptor dynamic TLS
// is not searched for pointers: that can only add leak reports, never hide one.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
