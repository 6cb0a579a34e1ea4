// A growable byte buffer whose new bytes are not cleared: records are built in place and input is
// read straight into it, so no byte is written twice.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kolven::record::detail {

// Ends the run through the fatal path when memory runs out (defined with the streams).
[[noreturn]] void out_of_memory();

class Buffer {
 public:
  Buffer() = default;
  ~Buffer() { std::free(data_); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_, size_}; }

  void clear() { size_ = 0; }

  // Makes room for at least `n` bytes; what the buffer holds is kept.
  void reserve(std::size_t n) {
    if (n > capacity_) grow(n);
  }

  // Sets the size; bytes beyond the old size are left as they are (the caller fills them).
  void resize(std::size_t n) {
    reserve(n);
    size_ = n;
  }

  void append(const char* p, std::size_t n) {
    reserve(size_ + n);
    if (n != 0) std::memcpy(data_ + size_, p, n);
    size_ += n;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  void append(std::size_t n, char c) {
    reserve(size_ + n);
    std::memset(data_ + size_, c, n);
    size_ += n;
  }
  void push_back(char c) {
    reserve(size_ + 1);
    data_[size_++] = c;
  }

  // Drops the first `n` bytes.
  void erase_front(std::size_t n) {
    std::memmove(data_, data_ + n, size_ - n);
    size_ -= n;
  }

 private:
  // The bytes move to a new block, which replaces the old one in a single store before the old one
  // is freed: a signal handler that reads the buffer meanwhile finds every byte held, in one block
  // or the other.
  void grow(std::size_t n) {
    std::size_t c = capacity_ < 256 ? 256 : capacity_;
    while (c < n) {
      if (c > SIZE_MAX / 2) out_of_memory();
      c *= 2;
    }
    char* const p = static_cast<char*>(std::malloc(c));
    if (p == nullptr) out_of_memory();
    if (size_ != 0) std::memcpy(p, data_, size_);
    char* const old = data_;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    data_ = p;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    capacity_ = c;
    std::free(old);
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace kolven::record::detail
