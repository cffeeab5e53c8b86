// A long list of a reply read one item at a time from the reply's own text:
// a list of any length then costs its text and one item, not a record per
// item beside the text.
#pragma once

#include <cstddef>
#include <optional>

#include "json/json_cursor.h"
#include "json/json_reader.h"

namespace cirrun::datas {

/// The items of a checked JSON array, decoded when asked for. It reads the
/// text of a reply, so it is neither copied nor moved: the decoder that
/// makes one (DecodeJsonLeavingList) lends it to a callback while it holds
/// the text, and a list cannot be kept past that call.
template <class Item>
class ListedItems {
 public:
  /// The `count` items of the array at `array` (no items without one),
  /// whose items have been checked to decode as `Item`.
  ListedItems(std::optional<json_detail::JsonCursor> array, std::size_t count)
      : array_(array), count_(array ? count : 0) {}
  ListedItems(const ListedItems&) = delete;
  ListedItems& operator=(const ListedItems&) = delete;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  /// Item `i` (below size()) in a record of the list's own, which the next
  /// call replaces. Asked for in order, each item is read once; asking for
  /// an earlier one reads again from the first.
  const Item& operator[](std::size_t i) {
    if (i + 1 == next_) {
      return item_;
    }
    if (i < next_ || next_ == 0) {
      cursor_ = *array_;
      cursor_.Enter();
      next_ = 0;
    }
    for (; next_ < i; ++next_) {
      cursor_.Next();
      cursor_.Skip();
    }
    cursor_.Next();
    // What one item has and the next lacks must not be carried over.
    ClearKeepingRoom(item_);
    // The items were checked when the list was left in the text, so the
    // read cannot fail.
    static_cast<void>(json_detail::ReadJsonValue(cursor_, item_, nullptr));
    ++next_;
    return item_;
  }

 private:
  std::optional<json_detail::JsonCursor> array_;
  std::size_t count_ = 0;
  json_detail::JsonCursor cursor_{{}};
  // Items read so far in the current pass; item_ holds the last of them.
  std::size_t next_ = 0;
  Item item_{};
};

}  // namespace cirrun::datas
