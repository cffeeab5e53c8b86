// A list given as records, turned into what a list reply's decoder gives:
// the items written as JSON and left in that text, read one at a time.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "api/datas/json.h"
#include "common/record.h"

namespace cirrun::testing {

/// Calls `use(listed)` with `items` as a reply's decoder lends them.
template <class Item, class Use>
void UseListed(std::vector<Item> items, const Use& use) {
  struct Holder {
    Slice<Item> Items;
    static constexpr auto Fields() {
      return std::make_tuple(Field("Items", &Holder::Items));
    }
  };
  const std::string body = datas::ToJson(Holder{std::move(items)});
  Holder read;
  const Error error = datas::DecodeJsonLeavingList(
      body, read, [](Holder& holder) -> Slice<Item>& { return holder.Items; },
      use);
  static_cast<void>(error);  // written by the encoder, so it decodes
}

}  // namespace cirrun::testing
