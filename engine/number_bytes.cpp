// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/number_bytes.h"

#include <algorithm>
#include <bit>

namespace kelvora {

void NumberBytes::assign(const uint8_t* first, const uint8_t* last) {
  const auto n = static_cast<size_t>(last - first);
  if (n > capacity_) {
    size_ = 0;  // nothing to keep: the new room is filled from `first`
    grow(n);
  }
  std::memmove(data_, first, n);
  size_ = n;
}

void NumberBytes::release() {
  heap_.reset();
  data_ = place_;
  size_ = 0;
  capacity_ = kInPlace;
}

void NumberBytes::grow(size_t n) {
  // 49 numbers outgrow the 48 in place: the larger of 49 and 96, rounded up to a power of two,
  // gives 128.
  const size_t room = std::bit_ceil(std::max(n, 2 * capacity_));
  auto heap = std::make_unique_for_overwrite<uint8_t[]>(room);
  // Copied before heap_ takes the new block, since data_ may point into the old one, which that
  // assignment frees.
  std::memcpy(heap.get(), data_, size_);
  heap_ = std::move(heap);
  data_ = heap_.get();
  capacity_ = room;
}

}  // namespace kelvora
