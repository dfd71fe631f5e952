// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a list of wheel numbers, a byte each, in the order of the list.
//
// A proposal, a pool or a sequence holds a few dozen numbers at most: they
// stay in place, and a copy from one such list to another moves the whole
// place in a few moves, whatever it holds. The numbers log, which grows by a
// line every spin for the whole session, moves to the heap once it outgrows
// the place, and grows there as a vector does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kelvora {

class NumberBytes {
 public:
  static constexpr size_t kInPlace = 48;

  NumberBytes() = default;
  NumberBytes(const NumberBytes&) = delete;
  NumberBytes& operator=(const NumberBytes& other) {
    if (inPlace() && other.inPlace()) {
      std::memmove(place_, other.place_, kInPlace);  // a list copied to itself as well
      size_ = other.size_;
    } else if (&other != this) {
      assign(other.begin(), other.end());
    }
    return *this;
  }

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }
  uint8_t* begin() { return data_; }
  uint8_t* end() { return data_ + size_; }
  uint8_t operator[](size_t i) const { return data_[i]; }

  void clear() { size_ = 0; }
  void push_back(uint8_t n) {
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = n;
  }
  void insert(size_t i, uint8_t n) {
    if (size_ == capacity_) grow(size_ + 1);
    std::memmove(data_ + i + 1, data_ + i, size_ - i);
    data_[i] = n;
    ++size_;
  }
  void erase(size_t i) {
    std::memmove(data_ + i, data_ + i + 1, size_ - i - 1);
    --size_;
  }
  // Drops the first n numbers (all of them, if there are fewer).
  void eraseFirst(size_t n) {
    if (n >= size_) {
      size_ = 0;
      return;
    }
    std::memmove(data_, data_ + n, size_ - n);
    size_ -= n;
  }
  // Keeps the first n numbers.
  void truncate(size_t n) {
    if (n < size_) size_ = n;
  }
  void reserve(size_t n) {
    if (n > capacity_) grow(n);
  }
  // Empties the list and gives its heap back.
  void release();
  // Holds the numbers from first to last (none of them its own).
  void assign(const uint8_t* first, const uint8_t* last);

 private:
  bool inPlace() const { return data_ == place_; }
  // Room for at least `n`, at least twice the room there is: a power of two.
  void grow(size_t n);

  uint8_t* data_ = place_;
  size_t size_ = 0;
  size_t capacity_ = kInPlace;
  std::unique_ptr<uint8_t[]> heap_;
  uint8_t place_[kInPlace] = {};  // copied whole: every byte starts defined
};

}  // namespace kelvora
