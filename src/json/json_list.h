// A long list of a reply read one item at a time from the reply's own text:
// a list of any length then costs its text and one item, not a record per
// item beside the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/error.h"
#include "common/record.h"
#include "json/json_cursor.h"
#include "json/json_reader.h"

namespace cirrun::json {

/// The items of a checked JSON array, decoded when asked for. It reads the
/// text of a reply, so it is neither copied nor moved: the reader that
/// makes one (ReadRecordLeavingList) lends it to a callback while it holds
/// the text, and a list cannot be kept past that call.
template <class Item>
class ListedItems {
 public:
  /// The `count` items of the array at `array` (no items without one),
  /// whose items have been checked to decode as `Item`.
  ListedItems(std::optional<detail::JsonCursor> array, std::size_t count)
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
    static_cast<void>(detail::ReadJsonValue(cursor_, item_, nullptr));
    ++next_;
    return item_;
  }

 private:
  std::optional<detail::JsonCursor> array_;
  std::size_t count_ = 0;
  detail::JsonCursor cursor_{{}};
  // Items read so far in the current pass; item_ holds the last of them.
  std::size_t next_ = 0;
  Item item_{};
};

/// ReadRecord, except for `list` (a list field of `out` or of a record
/// within it, not within a list): its items are checked as ReadRecord would
/// read them, with the same messages, but not kept, and the field stays
/// empty. On success calls `use(items)`, `items` reading the list from
/// `body` when asked; the items exist only during that call, while `body`
/// and what the check noted about it can be read. On failure returns
/// ReadRecord's message and does not call `use`.
template <Record R, class Item, class Use>
Error ReadRecordLeavingList(std::string_view body, R& out, Slice<Item>& list,
                            const Use& use) {
  detail::JsonDocument document;
  detail::ReadContext context{.list_to_leave = &list};
  if (Error error = detail::CheckAndRead(body, document, out, &context);
      !error.ok()) {
    return error;
  }
  ListedItems<Item> items(context.left_array, context.left_count);
  use(items);
  return Error();
}

}  // namespace cirrun::json
