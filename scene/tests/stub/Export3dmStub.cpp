// A stand-in of the maker's 3DM export library for the tests, built in
// variants: STUB_VERSION is what iVersion answers (no iVersion without it),
// STUB_RESULT what the export answers (no export without it). The export
// writes what it received to the file named by SAIL_STUB_3DM_RECORD, one
// "key=value" line each: the block's name and size, the file, the three
// integers, the block's doubles, and both texts in hexadecimal.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>

#ifdef STUB_RESULT
namespace {

std::string hex(const char* text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    out += digits[*p >> 4];
    out += digits[*p & 15];
  }
  return out;
}

std::string number(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

}  // namespace
#endif

extern "C" {

#ifdef STUB_VERSION
__attribute__((visibility("default"))) int iVersion(int) { return STUB_VERSION; }
#endif

#ifdef STUB_RESULT
__attribute__((visibility("default"))) int ExportListePolygonesTo3dmFile(const char* block, const char* file,
                                                                         int three, int m, int total,
                                                                         const char* secondNames,
                                                                         const char* firstNames) {
  const char* record = std::getenv("SAIL_STUB_3DM_RECORD");
  if (record == nullptr) return 9;
  std::ofstream out(record, std::ios::binary);
  out << "block=" << block << "\n";
  out << "file=" << file << "\n";
  out << "args=" << three << " " << m << " " << total << "\n";
  const int fd = ::shm_open((std::string("/") + block).c_str(), O_RDONLY, 0);
  struct stat status {};
  if (fd >= 0 && ::fstat(fd, &status) == 0 && status.st_size > 0) {
    out << "size=" << status.st_size << "\n";
    void* view = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      const double* values = static_cast<const double*>(view);
      out << "doubles=";
      for (long k = 0; k < 3L * total + 2L * m && (k + 1) * 8 <= status.st_size; ++k) {
        out << (k > 0 ? " " : "") << number(values[k]);
      }
      out << "\n";
      ::munmap(view, static_cast<std::size_t>(status.st_size));
    }
  }
  if (fd >= 0) ::close(fd);
  out << "second=" << hex(secondNames) << "\n";
  out << "first=" << hex(firstNames) << "\n";
  return STUB_RESULT;
}
#endif

}  // extern "C"
