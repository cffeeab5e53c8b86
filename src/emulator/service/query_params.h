// The parameters of a URL query.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace cirrun::emulator {

/// Splits "a=1&b=x+y" into decoded names and values ("+" is a blank, "%XX"
/// a byte). A name given twice keeps its first value; a pair without "="
/// has an empty value.
std::map<std::string, std::string, std::less<>> ParseQuery(
    std::string_view query);

}  // namespace cirrun::emulator
