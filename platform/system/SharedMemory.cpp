/*
 * Moves raw bytes between the caller's arrays and a named POSIX shared-memory block. Both
 * constructors reach mapView(), the one place that marks a block usable, and on failure they call
 * release() to undo whatever was done so far. The typed Set and Get methods end in copyIn() and
 * copyOut(), which check the byte count against the mapped size. A move hands over the descriptor,
 * the mapping and the duty to remove the name.
 */
#include "platform/system/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace {

// A POSIX object name is one "/" and a name without further "/".
bool validName(const std::string& name) { return !name.empty() && name.find('/') == std::string::npos; }

std::string objectName(const std::string& name) { return "/" + name; }

}  // namespace

TSmTools::TSmTools(std::uint32_t p_size, const std::string& p_smName) : f_sm_size(p_size), f_sm_name(p_smName) {
  if (!createBlock()) {
    // Must run before the name is cleared: release() needs f_sm_name to unlink an object that was
    // created but could not be sized or mapped.
    release();
    f_sm_name.clear();
    f_sm_size = 0;
  }
}

TSmTools::TSmTools(const std::string& p_smName) : f_sm_name(p_smName) {
  if (!openBlock()) {
    release();
    f_sm_name.clear();
  }
}

bool TSmTools::createBlock() {
  // mmap refuses an empty mapping; such a block holds nothing to transfer.
  if (!validName(f_sm_name) || f_sm_size == 0) return false;
  f_hMapObject = ::shm_open(objectName(f_sm_name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (f_hMapObject < 0) return false;
  // Set only once the exclusive create has succeeded, so that release() never unlinks a name that
  // was refused because another owner has it; set before sizing, so that a failed ftruncate still
  // gets the new name removed.
  f_first_sm_alloc = true;
  return ::ftruncate(f_hMapObject, static_cast<off_t>(f_sm_size)) == 0 && mapView(f_sm_size);
}

bool TSmTools::openBlock() {
  if (!validName(f_sm_name)) return false;
  f_hMapObject = ::shm_open(objectName(f_sm_name).c_str(), O_RDWR | O_CLOEXEC, 0);
  if (f_hMapObject < 0) return false;
  struct stat status {};
  return ::fstat(f_hMapObject, &status) == 0 && status.st_size > 0 && mapView(static_cast<std::size_t>(status.st_size));
}

bool TSmTools::mapView(std::size_t size) {
  void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, f_hMapObject, 0);
  // mmap reports failure as MAP_FAILED, not null. Storing the address only after this test lets
  // release() read null as "nothing mapped".
  if (view == MAP_FAILED) return false;
  f_lpvMem = view;
  mappedSize_ = size;
  f_SM_is_Ok = true;
  return true;
}

TSmTools::~TSmTools() { release(); }

TSmTools::TSmTools(TSmTools&& other) noexcept
    : f_SM_is_Ok(std::exchange(other.f_SM_is_Ok, false)),
      f_first_sm_alloc(std::exchange(other.f_first_sm_alloc, false)),
      f_sm_size(std::exchange(other.f_sm_size, 0)),
      f_sm_name(std::move(other.f_sm_name)),
      f_hMapObject(std::exchange(other.f_hMapObject, -1)),
      f_lpvMem(std::exchange(other.f_lpvMem, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)) {
  // A moved-from string holds an unspecified value, so it is emptied explicitly, like the other
  // fields.
  other.f_sm_name.clear();
}

TSmTools& TSmTools::operator=(TSmTools&& other) noexcept {
  if (this != &other) {
    release();
    f_SM_is_Ok = std::exchange(other.f_SM_is_Ok, false);
    f_first_sm_alloc = std::exchange(other.f_first_sm_alloc, false);
    f_sm_size = std::exchange(other.f_sm_size, 0);
    f_sm_name = std::move(other.f_sm_name);
    other.f_sm_name.clear();
    f_hMapObject = std::exchange(other.f_hMapObject, -1);
    f_lpvMem = std::exchange(other.f_lpvMem, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
  }
  return *this;
}

// Each step tests its own field, so a half-built block is undone correctly and a second call does
// nothing. Unlinking removes only the name; mappings that others already hold stay valid.
void TSmTools::release() noexcept {
  if (f_lpvMem != nullptr) ::munmap(f_lpvMem, mappedSize_);
  if (f_hMapObject >= 0) ::close(f_hMapObject);
  if (f_first_sm_alloc) ::shm_unlink(objectName(f_sm_name).c_str());
  f_lpvMem = nullptr;
  f_hMapObject = -1;
  f_first_sm_alloc = false;
  f_SM_is_Ok = false;
  mappedSize_ = 0;
}

bool TSmTools::copyOut(void* target, std::size_t bytes) const {
  if (!f_SM_is_Ok || bytes > mappedSize_) return false;
  // An empty span may carry a null pointer, which memcpy need not accept even for zero bytes.
  if (bytes > 0) std::memcpy(target, f_lpvMem, bytes);
  return true;
}

bool TSmTools::copyIn(const void* source, std::size_t bytes) {
  if (!f_SM_is_Ok || bytes > mappedSize_) return false;
  if (bytes > 0) std::memcpy(f_lpvMem, source, bytes);
  return true;
}

bool TSmTools::SetPCharToSharedMem(const std::string& p_lpszBuf) {
  return copyIn(p_lpszBuf.data(), p_lpszBuf.size());
}

bool TSmTools::GetPCharFromSharedMem(std::string& p_lpszBuf, int p_nbcar) const {
  // Checked before the text is allocated, so an oversized count costs no memory. The caller's
  // string is replaced only after the copy succeeded.
  if (p_nbcar < 0 || !f_SM_is_Ok || static_cast<std::size_t>(p_nbcar) > mappedSize_) return false;
  std::string text(static_cast<std::size_t>(p_nbcar), '\0');
  if (!copyOut(text.data(), text.size())) return false;
  p_lpszBuf = std::move(text);
  return true;
}

bool TSmTools::GetCharArrayFromSharedMem(std::span<char> p_array) const {
  return copyOut(p_array.data(), p_array.size_bytes());
}

bool TSmTools::GetByteArrayFromSharedMem(std::span<std::uint8_t> p_array) const {
  return copyOut(p_array.data(), p_array.size_bytes());
}

bool TSmTools::SetByteArrayToSharedMem(std::span<const std::uint8_t> p_array) {
  return copyIn(p_array.data(), p_array.size_bytes());
}

bool TSmTools::GetSingleArrayFromSharedMem(std::span<float> p_array) const {
  // The limit is in bytes, not elements: 10 floats need 40 mapped bytes.
  return copyOut(p_array.data(), p_array.size_bytes());
}

bool TSmTools::SetSingleArrayToSharedMem(std::span<const float> p_array) {
  return copyIn(p_array.data(), p_array.size_bytes());
}

bool TSmTools::GetDoubleArrayFromSharedMem(std::span<double> p_array) const {
  return copyOut(p_array.data(), p_array.size_bytes());
}

bool TSmTools::SetDoubleArrayToSharedMem(std::span<const double> p_array) {
  return copyIn(p_array.data(), p_array.size_bytes());
}
