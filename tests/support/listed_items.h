// A list given as records, turned into what a list reply's decoder gives:
// the items written as JSON and left in that text, read one at a time.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "api/datas/json.h"
#include "common/record.h"

namespace cirrun::testing {

template <class Item>
class ListedFrom {
 public:
  explicit ListedFrom(std::vector<Item> items) {
    const Holder written{std::move(items)};
    body_ = datas::ToJson(written);
    Holder read;
    const Error error = datas::DecodeJsonLeavingList(
        body_, document_, read,
        [](Holder& holder) -> Slice<Item>& { return holder.Items; }, items_);
    static_cast<void>(error);  // written by the encoder, so it decodes
  }
  ListedFrom(const ListedFrom&) = delete;
  ListedFrom& operator=(const ListedFrom&) = delete;

  datas::ListedItems<Item>& items() { return items_; }

 private:
  struct Holder {
    Slice<Item> Items;
    static constexpr auto Fields() {
      return std::make_tuple(Field("Items", &Holder::Items));
    }
  };

  std::string body_;
  datas::json_detail::JsonDocument document_;
  datas::ListedItems<Item> items_;
};

}  // namespace cirrun::testing
