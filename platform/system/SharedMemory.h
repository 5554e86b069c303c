#pragma once
// A named shared-memory block through which arrays reach the maker's
// libraries: a POSIX shared-memory object "/<name>" mapped read-write.
//
// A block lives for one exchange. The creating constructor makes a new
// object exclusively (a name already in use is refused, never shared) and
// the creator removes the name again when it is freed, so no block outlives
// its exchange. The opening constructor attaches to an existing block (the
// library's side). Move-only; the mapping is the object's own.
//
// Transfers copy from or to the start of the block. Each one answers false,
// copying nothing, when the block is not usable or when the data would run
// past the block's end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TSmTools {
 public:
  // Creates the block "/<p_smName>" of p_size bytes (zero-filled). On
  // failure (name in use, name holding "/", no memory) the block is not
  // usable and f_sm_name and f_sm_size are emptied.
  TSmTools(std::uint32_t p_size, const std::string& p_smName);
  // Opens the existing block "/<p_smName>" with its whole size; f_sm_size
  // stays 0. Not usable when there is no such block.
  explicit TSmTools(const std::string& p_smName);
  ~TSmTools();
  TSmTools(TSmTools&& other) noexcept;
  TSmTools& operator=(TSmTools&& other) noexcept;
  TSmTools(const TSmTools&) = delete;
  TSmTools& operator=(const TSmTools&) = delete;

  bool SM_is_Ok() const { return f_SM_is_Ok; }
  // True when this object created the block (and will remove its name).
  bool first_sm_alloc() const { return f_first_sm_alloc; }
  std::uint32_t sm_size() const { return f_sm_size; }
  const std::string& sm_name() const { return f_sm_name; }
  // Bytes mapped: the size asked for, or the existing block's size.
  std::size_t mappedSize() const { return mappedSize_; }

  // The characters of the text, without a terminating zero.
  bool SetPCharToSharedMem(const std::string& p_lpszBuf);
  // The first p_nbcar bytes as a text.
  bool GetPCharFromSharedMem(std::string& p_lpszBuf, int p_nbcar) const;
  bool GetCharArrayFromSharedMem(std::span<char> p_array) const;
  bool GetByteArrayFromSharedMem(std::span<std::uint8_t> p_array) const;
  bool SetByteArrayToSharedMem(std::span<const std::uint8_t> p_array);
  bool GetSingleArrayFromSharedMem(std::span<float> p_array) const;
  bool SetSingleArrayToSharedMem(std::span<const float> p_array);
  bool GetDoubleArrayFromSharedMem(std::span<double> p_array) const;
  bool SetDoubleArrayToSharedMem(std::span<const double> p_array);

 private:
  bool createBlock();
  bool openBlock();
  bool mapView(std::size_t size);
  bool copyOut(void* target, std::size_t bytes) const;
  bool copyIn(const void* source, std::size_t bytes);
  void release() noexcept;

  bool f_SM_is_Ok = false;
  bool f_first_sm_alloc = false;
  std::uint32_t f_sm_size = 0;
  std::string f_sm_name;
  int f_hMapObject = -1;  // the shared-memory object's descriptor
  void* f_lpvMem = nullptr;
  std::size_t mappedSize_ = 0;
};
