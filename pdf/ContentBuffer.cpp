#include "pdf/ContentBuffer.h"

#include <algorithm>

namespace talvern {

void ContentBuffer::Grow(std::size_t bytes) {
  // Doubling keeps the number of copies logarithmic in the page's size.
  const std::size_t capacity = std::max({capacity_ * 2, size_ + bytes, std::size_t{4096}});
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

}  // namespace talvern
